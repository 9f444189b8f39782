/*
 * Writes a packed DOS date and time as text. RealDateTime unpacks the value and checks its fields,
 * and both public writers rely on it to choose between the readable form and the raw hex digits,
 * so the two formats agree on what counts as a date.
 */
#include "cli/date_time_text.h"

namespace {

bool LeapYear(unsigned Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

unsigned DaysInMonth(unsigned Y, unsigned M) {
    static constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // M must be 1 to 12, as it indexes the table; RealDateTime tests the month before it calls
    // this.
    return M == 2 && LeapYear(Y) ? 29 : Days[M - 1];
}

// Value in Width decimal digits, with leading zeros.
void AppendDigits(std::string& Out, unsigned Value, int Width) {
    // Width may be at most 8, and digits beyond it are lost from the front.
    char Text[8];
    for (int I = Width - 1; I >= 0; --I, Value /= 10) Text[I] = char('0' + Value % 10);
    Out.append(Text, size_t(Width));
}

void AppendHex(std::string& Out, uint32_t Value, int Digits) {
    Out += "0x";
    for (int Shift = 4 * (Digits - 1); Shift >= 0; Shift -= 4) Out += "0123456789ABCDEF"[(Value >> Shift) & 15];
}

void AppendDateAndTime(std::string& Out, const DateTime& T, char Between) {
    AppendDigits(Out, T.Year, 4);
    Out += '-';
    AppendDigits(Out, T.Month, 2);
    Out += '-';
    AppendDigits(Out, T.Day, 2);
    Out += Between;
    AppendDigits(Out, T.Hour, 2);
    Out += ':';
    AppendDigits(Out, T.Min, 2);
    Out += ':';
    AppendDigits(Out, T.Sec, 2);
}

}  // namespace

std::optional<DateTime> RealDateTime(uint32_t Packed) {
    const DateTime T = UnpackTime(Packed);
    if (T.Month < 1 || T.Month > 12 || T.Day < 1 || T.Day > DaysInMonth(T.Year, T.Month)) return std::nullopt;
    if (T.Hour > 23 || T.Min > 59 || T.Sec > 59) return std::nullopt;
    return T;
}

void AppendIsoDateTime(std::string& Out, uint32_t Packed) {
    if (const auto T = RealDateTime(Packed))
        AppendDateAndTime(Out, *T, 'T');
    else
        AppendHex(Out, Packed, 8);
}

void AppendTsvDateTime(std::string& Out, uint32_t Packed) {
    if (const auto T = RealDateTime(Packed)) {
        AppendDateAndTime(Out, *T, '\t');
        return;
    }
    // The date is the high word and the time the low one. A packed 0 has month 0, so it gives
    // 0x0000 in both fields.
    AppendHex(Out, Packed >> 16, 4);
    Out += '\t';
    AppendHex(Out, Packed & 0xFFFF, 4);
}
