/*
 * Turns Unix seconds into packed DOS local times from a table of UTC offsets, so that the library
 * is not asked on every call. The covered span is cut into stretches of 2^25 seconds, and
 * PackedTime has Find fill a stretch the first time a time falls into it. Times outside the span,
 * and stretches where the library's clock is not simply UTC plus an offset, go to PackHostTime
 * instead.
 */
#include "host/local_time.h"

#include <algorithm>
#include <ctime>

#include "host/dos_types.h"

namespace {

constexpr int64_t kDay = 86400;
constexpr int kStretchBits = 25;  // 2^25 seconds, some 388 days
constexpr int64_t kStretch = int64_t(1) << kStretchBits;
// The stretches cover every UTC time whose local time may be packed (1980 to 2107), with
// a day to spare at either end for the largest offsets.
constexpr int64_t kOrigin = 315'532'800 - 2 * kDay;  // 1979-12-30 00:00:00 UTC
constexpr int64_t kEnd = 4'354'819'200 + 2 * kDay;   // 2108-01-03 00:00:00 UTC
// Rounded up, so that the last, partly used stretch has a slot too: 4'039'632'000 seconds make 121
// stretches.
constexpr size_t kStretches = size_t((kEnd - kOrigin + kStretch - 1) / kStretch);

// The civil date of a count of days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    // Days are counted from 0000-03-01, so that a leap day ends its year. Day 0 becomes 719'468:
    // era 4, year 369 of the era, day 306 of a year begun in March, hence 1970-01-01.
    z += 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// The library's offset at t; false when its local time is not t plus that offset.
bool LibraryOffset(int64_t t, int32_t& offset) {
    const time_t when = time_t(t);
    struct tm tm {};
    if (!localtime_r(&when, &tm)) return false;
    offset = int32_t(tm.tm_gmtoff);
    const int64_t local = t + offset;
    int64_t days = local / kDay, secs = local % kDay;
    // Division truncates toward zero, so a time before 1970 borrows a day to keep the seconds in 0
    // to 86'399.
    if (secs < 0) secs += kDay, --days;
    int year, month, day;
    CivilFromDays(days, year, month, day);
    // Fails for a zone that counts leap seconds, whose clock drifts from t plus the offset.
    return year == tm.tm_year + 1900 && month == tm.tm_mon + 1 && day == tm.tm_mday &&
           secs == tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

}  // namespace

TLocalTimeTable::TLocalTimeTable() : Stretches_(std::make_unique<TStretch[]>(kStretches)) {}

TLocalTimeTable::~TLocalTimeTable() = default;

// Fills the stretch only at the end: any failure returns early and leaves it untabled.
void TLocalTimeTable::Find(TStretch& stretch, int64_t start) const {
    const int64_t end = start + kStretch;
    int32_t offset = 0;
    if (!LibraryOffset(start, offset)) return;
    std::vector<std::pair<int64_t, int32_t>> offsets{{start, offset}};
    for (int64_t t = start; t < end;) {
        const int64_t next = std::min(t + kDay, end);
        int32_t there = 0;
        if (!LibraryOffset(next, there)) return;
        if (there == offset) {
            t = next;
            continue;
        }
        // The first second after t of another offset; the search goes on from there.
        int64_t lo = t, hi = next;
        // The offset at lo is always the old one and at hi another, so hi ends as the first second
        // of the change, after at most 17 halvings of a day.
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            int32_t at = 0;
            if (!LibraryOffset(mid, at)) return;
            (at == offset ? lo : hi) = mid;
        }
        // Read again at hi, since a second change before next would make its offset differ from
        // the one found there.
        if (!LibraryOffset(hi, offset)) return;
        offsets.emplace_back(hi, offset);
        t = hi;
    }
    stretch.Offsets = std::move(offsets);
    stretch.Tabled = true;
}

uint32_t TLocalTimeTable::PackedTime(int64_t unixSeconds) const {
    if (unixSeconds < kOrigin || unixSeconds >= kEnd) return PackHostTime(unixSeconds);
    const size_t index = size_t((unixSeconds - kOrigin) >> kStretchBits);
    TStretch& stretch = Stretches_[index];
    // Concurrent callers wait here until the first has filled the stretch.
    std::call_once(stretch.Found, [&] { Find(stretch, kOrigin + int64_t(index) * kStretch); });
    if (!stretch.Tabled) return PackHostTime(unixSeconds);
    int32_t offset = stretch.Offsets.front().second;
    // The entries ascend by start, so the last one not after the time holds its offset.
    for (const auto& [from, value] : stretch.Offsets) {
        if (from > unixSeconds) break;
        offset = value;
    }
    const int64_t local = unixSeconds + offset;
    const int64_t days = local / kDay, secs = local % kDay;  // local is past 1979 here
    int year, month, day;
    CivilFromDays(days, year, month, day);
    constexpr uint32_t kFirst = (0u << 9 | 1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
    constexpr uint32_t kLast = (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    // The spare days and the offset can lead outside the years DOS can hold: 1980-01-01 00:00 UTC
    // is still 1979 west of Greenwich.
    if (year < 1980) return kFirst;
    if (year > 2107) return kLast;
    DateTime d;
    d.Year = uint16_t(year);
    d.Month = uint16_t(month);
    d.Day = uint16_t(day);
    d.Hour = uint16_t(secs / 3600);
    d.Min = uint16_t(secs / 60 % 60);
    d.Sec = uint16_t(secs % 60);
    return PackTime(d);
}
