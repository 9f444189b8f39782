/*
 * Turns UTC seconds into packed local times from remembered zone offsets. PackedTime picks the
 * stretch that holds the time, has Find fill it on first use, takes the last offset that starts at
 * or before the time and does the calendar arithmetic itself. Find checks the library's answers
 * through LibraryOffset; a stretch with an answer that does not fit stays untabled, and its times
 * go to PackHostTime.
 */
#include "host/detail/local_time.h"

#include <algorithm>
#include <ctime>

#include "host/dos_types.h"

namespace {

constexpr int64_t Day = 86400;
constexpr int StretchBits = 25;  // 2^25 seconds, some 388 days
constexpr int64_t Stretch = int64_t(1) << StretchBits;
// The stretches cover every UTC time whose local time may be packed (1980 to 2107), with
// a day to spare at either end for the largest offsets.
constexpr int64_t Origin = 315'532'800 - 2 * Day;  // 1979-12-30 00:00:00 UTC
constexpr int64_t End = 4'354'819'200 + 2 * Day;   // 2108-01-03 00:00:00 UTC
// Rounded up, so the last stretch runs past End: 4,039,632,000 seconds make 121 stretches.
constexpr size_t Stretches = size_t((End - Origin + Stretch - 1) / Stretch);

// The civil date of a count of days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t Z, int& Year, int& Month, int& MonthDay) {
    // Counts from 0000-03-01, so that a leap day ends its year and the month lengths follow one
    // fixed pattern. Day 0 gives Era 4, Yoe 369, Doy 306 and Mp 10: January 1 of 1969 + 1, as
    // January and February belong to the next civil year.
    Z += 719'468;
    const int64_t Era = (Z >= 0 ? Z : Z - 146'096) / 146'097;
    const int64_t Doe = Z - Era * 146'097;
    const int64_t Yoe = (Doe - Doe / 1460 + Doe / 36'524 - Doe / 146'096) / 365;
    const int64_t Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    const int64_t Mp = (5 * Doy + 2) / 153;
    MonthDay = int(Doy - (153 * Mp + 2) / 5 + 1);
    Month = int(Mp < 10 ? Mp + 3 : Mp - 9);
    Year = int(Yoe + Era * 400 + (Month <= 2));
}

// The library's offset at T; false when its local time is not T plus that offset.
bool LibraryOffset(int64_t T, int32_t& Offset) {
    const time_t When = time_t(T);
    struct tm Tm {};
    if (!localtime_r(&When, &Tm)) return false;
    Offset = int32_t(Tm.tm_gmtoff);
    const int64_t Local = T + Offset;
    int64_t Days = Local / Day, Secs = Local % Day;
    if (Secs < 0) Secs += Day, --Days;
    int Year, Month, MonthDay;
    CivilFromDays(Days, Year, Month, MonthDay);
    return Year == Tm.tm_year + 1900 && Month == Tm.tm_mon + 1 && MonthDay == Tm.tm_mday &&
           Secs == Tm.tm_hour * 3600 + Tm.tm_min * 60 + Tm.tm_sec;
}

}  // namespace

TLocalTimeTable::TLocalTimeTable() : Pieces(std::make_unique<TStretch[]>(Stretches)) {}

TLocalTimeTable::~TLocalTimeTable() = default;

void TLocalTimeTable::Find(TStretch& Piece, int64_t From) const {
    const int64_t To = From + Stretch;
    int32_t Offset = 0;
    if (!LibraryOffset(From, Offset)) return;
    std::vector<std::pair<int64_t, int32_t>> Offsets{{From, Offset}};
    for (int64_t T = From; T < To;) {
        const int64_t Next = std::min(T + Day, To);
        int32_t There = 0;
        if (!LibraryOffset(Next, There)) return;
        if (There == Offset) {
            T = Next;
            continue;
        }
        // The first second after T of another offset; the search goes on from there.
        int64_t Lo = T, Hi = Next;
        // Lo keeps the old offset and Hi a different one, so a day narrows to the second of the
        // change in at most 17 steps.
        while (Hi - Lo > 1) {
            const int64_t Mid = Lo + (Hi - Lo) / 2;
            int32_t At = 0;
            if (!LibraryOffset(Mid, At)) return;
            (At == Offset ? Lo : Hi) = Mid;
        }
        // Asked again at Hi, as the offset there need not be the one seen at Next.
        if (!LibraryOffset(Hi, Offset)) return;
        Offsets.emplace_back(Hi, Offset);
        T = Hi;
    }
    // Stored only once the whole stretch is searched; an early return leaves Tabled false.
    Piece.Offsets = std::move(Offsets);
    Piece.Tabled = true;
}

uint32_t TLocalTimeTable::PackedTime(int64_t UnixSeconds) const {
    if (UnixSeconds < Origin || UnixSeconds >= End) return PackHostTime(UnixSeconds);
    const size_t Index = size_t((UnixSeconds - Origin) >> StretchBits);
    TStretch& Piece = Pieces[Index];
    // A search that gave up is not repeated: call_once counts its normal return as done.
    std::call_once(Piece.Found, [&] { Find(Piece, Origin + int64_t(Index) * Stretch); });
    if (!Piece.Tabled) return PackHostTime(UnixSeconds);
    int32_t Offset = Piece.Offsets.front().second;
    for (const auto& [Start, Value] : Piece.Offsets) {
        if (Start > UnixSeconds) break;
        Offset = Value;
    }
    const int64_t Local = UnixSeconds + Offset;
    const int64_t Days = Local / Day, Secs = Local % Day;  // past 1979 here
    int Year, Month, MonthDay;
    CivilFromDays(Days, Year, Month, MonthDay);
    constexpr uint32_t First = (0u << 9 | 1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
    // The seconds field counts in twos, so 29 means 58 seconds.
    constexpr uint32_t Last = (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    if (Year < 1980) return First;
    if (Year > 2107) return Last;
    DateTime D;
    D.Year = uint16_t(Year);
    D.Month = uint16_t(Month);
    D.Day = uint16_t(MonthDay);
    D.Hour = uint16_t(Secs / 3600);
    D.Min = uint16_t(Secs / 60 % 60);
    D.Sec = uint16_t(Secs % 60);
    return PackTime(D);
}
