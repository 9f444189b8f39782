#include "listing/file_line.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/dos_names.h"
#include "host/dos_types.h"

namespace {

constexpr int SizeWidth = 7;

// The texts of a line are put into a character buffer by these, each giving the
// position after what it put.

// The last two decimal digits of V.
char* PutTwoDigits(char* P, unsigned V) {
    static constexpr auto Pairs = [] {
        std::array<char, 200> A{};
        for (int I = 0; I < 100; ++I) A[size_t(2 * I)] = char('0' + I / 10), A[size_t(2 * I + 1)] = char('0' + I % 10);
        return A;
    }();
    std::memcpy(P, &Pairs[2 * (V % 100)], 2);
    return P + 2;
}

// Copies Text, lower-cased by the DOS case table when Lower.
char* PutCased(char* P, std::string_view Text, bool Lower) {
    for (char C : Text) *P++ = Lower ? char(DosLowcase(uint8_t(C))) : C;
    return P;
}

char* PutDateTime(char* P, uint32_t Time, int Mode) {
    const DateTime T = UnpackTime(Time);
    char* const Start = P;
    if (Mode & 0x01) {
        if (T.Month < 10) {
            *P++ = ' ';
            *P++ = char('0' + T.Month);
        } else {
            P = PutTwoDigits(P, T.Month);
        }
        *P++ = '-';
        P = PutTwoDigits(P, T.Day);
        *P++ = '-';
        P = PutTwoDigits(P, T.Year % 100);
    }
    if (Mode & 0x02) {
        if (P != Start) *P++ = ' ';
        P = PutTwoDigits(P, T.Hour);
        *P++ = ':';
        P = PutTwoDigits(P, T.Min);
        *P++ = ':';
        P = PutTwoDigits(P, T.Sec);
    }
    return P;
}
constexpr size_t DateTimeMax = 17;

char* PutAttr(char* P, uint8_t Attr, bool Lower) {
    static constexpr std::array<std::pair<uint8_t, char>, 4> Columns{
        {{faArchive, 'A'}, {faReadOnly, 'R'}, {faSysFile, 'S'}, {faHidden, 'H'}}};
    for (auto [Bit, Letter] : Columns) *P++ = (Attr & Bit) ? char(Lower ? Letter - 'A' + 'a' : Letter) : AttrUnsetChar;
    return P;
}

int DecimalDigits(uint64_t V) {
    int N = 1;
    while (V >= 10) V /= 10, ++N;
    return N;
}

// Whole units of the magnitude, so that a negative size shows the same figure as its
// positive counterpart with a sign before it. At most SizeTextMax characters.
char* PutSize(char* P, int64_t Size) {
    if (Size >= 0 && Size <= 9999999) {
        // The common case, from the right: the digits, then spaces.
        std::memcpy(P, "       ", SizeWidth);
        char* Q = P + SizeWidth;
        auto V = uint32_t(Size);
        do {
            *--Q = char('0' + V % 10);
            V /= 10;
        } while (V != 0);
        return P + SizeWidth;
    }
    static constexpr std::string_view Units = "KMG";
    const bool Negative = Size < 0;
    uint64_t Shown = Negative ? uint64_t(0) - uint64_t(Size) : uint64_t(Size);
    int Unit = -1;
    const auto Width = [&] { return DecimalDigits(Shown) + int(Negative) + int(Unit >= 0); };
    while (Width() > SizeWidth && Unit + 1 < int(Units.size())) {
        Shown /= 1024;
        ++Unit;
    }
    for (int Pad = SizeWidth - Width(); Pad > 0; --Pad) *P++ = ' ';
    char Digits[20];
    int N = 0;
    do {
        Digits[N++] = char('0' + Shown % 10);
        Shown /= 10;
    } while (Shown != 0);
    if (Negative) *P++ = '-';
    while (N > 0) *P++ = Digits[--N];
    if (Unit >= 0) *P++ = Units[size_t(Unit)];
    return P;
}
constexpr size_t SizeTextMax = 22;  // sign, 20 digits, unit

}  // namespace

std::string DateTimeText(uint32_t Time, int Mode) {
    char Text[DateTimeMax];
    return std::string(Text, PutDateTime(Text, Time, Mode));
}

std::string AttrText(uint8_t Attr) {
    char Text[4];
    return std::string(Text, PutAttr(Text, Attr, false));
}

std::string LowerText(std::string_view Text) { return DosLowcase(Text); }

std::string SizeText(int64_t Size) {
    char Text[SizeTextMax];
    return std::string(Text, PutSize(Text, Size));
}

void AppendFileLine(std::string& Out, const TLogEntry& Entry, const TDisplaySettings& Settings) {
    const uint16_t Columns = Settings.ColumnFlags;
    // Lower case, when asked for, is for the name and the attribute letters: the unit
    // letter of a scaled size stays K, M or G.
    const bool Lower = !Settings.UpperCase;
    char Line[MaxFileLine];
    // " %-8s %-4s" of the base name and the extension (Entry.GetBaseName, GetExt): the
    // name without its first "." and the three characters after it, cut or filled to 8;
    // those three characters filled to 3, and a space.
    const std::string_view Name = Entry.Name.Text();
    const size_t Dot = Name.find('.');
    const std::string_view Before = Name.substr(0, Dot);
    const std::string_view Ext = Dot == std::string_view::npos ? std::string_view() : Name.substr(Dot + 1, 3);
    const std::string_view After =
        Dot == std::string_view::npos ? std::string_view() : Name.substr(std::min(Name.size(), Dot + 4));
    std::memcpy(Line, "              ", 14);
    if (Entry.HasNote()) Line[0] = NoteMarkChar;
    const size_t BaseFirst = std::min<size_t>(Before.size(), 8);
    PutCased(PutCased(Line + 1, Before.substr(0, BaseFirst), Lower),
             After.substr(0, std::min(After.size(), 8 - BaseFirst)), Lower);
    PutCased(Line + 10, Ext, Lower);
    char* P = Line + 14;
    if (Columns & colSize) {
        *P++ = ' ';
        P = PutSize(P, Entry.Size);
    }
    const int Mode = (Columns & (colDate | colTime)) >> 1;
    if (Mode != 0) {
        *P++ = ' ';
        P = PutDateTime(P, Entry.Time, Mode);
    }
    if (Columns & colAttr) {
        *P++ = ' ';
        P = PutAttr(P, Entry.Attr, Lower);
    }
    Out.append(Line, size_t(P - Line));
}

std::string FormatFileLine(const TLogEntry& Entry, const TDisplaySettings& Settings) {
    std::string S;
    AppendFileLine(S, Entry, Settings);
    return S;
}

std::string FormatFileLine(const TLogEntry& Entry) { return FormatFileLine(Entry, DisplaySettings); }
