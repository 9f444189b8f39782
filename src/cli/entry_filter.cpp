/*
 * Turns the texts of the filter options into bounds and attribute masks, then tests entries
 * against them. A setter returns an empty string on success, else the usage message, and changes
 * the filter only on success. Dates from the command line and from entries both go through
 * DateKey, so they compare as plain integers. A bound that was not given excludes nothing.
 */
#include "cli/entry_filter.h"

#include <cctype>

#include "cli/date_time_text.h"

namespace {

// A date and time as one number that sorts as they do.
uint64_t DateKey(unsigned Year, unsigned Month, unsigned Day, unsigned Hour, unsigned Min, unsigned Sec) {
    // Each multiplier is larger than the greatest value of the field added after it, so no field
    // spills into the next: one minute counts 64, above the 59 of the last second before it. Keys
    // serve for comparing only; their differences are not seconds.
    return ((((uint64_t(Year) * 16 + Month) * 32 + Day) * 32 + Hour) * 64 + Min) * 64 + Sec;
}

// Checks the length itself, so callers may ask beyond the end of the text. On failure Value may
// hold a partial number.
bool Digits(std::string_view Text, size_t At, size_t N, unsigned& Value) {
    if (At + N > Text.size()) return false;
    Value = 0;
    for (size_t I = At; I < At + N; ++I) {
        if (!std::isdigit(static_cast<unsigned char>(Text[I]))) return false;
        Value = Value * 10 + unsigned(Text[I] - '0');
    }
    return true;
}

// YYYY-MM-DD, then optionally T or a space and HH:MM or HH:MM:SS.
std::optional<uint64_t> ParseDate(std::string_view Text) {
    unsigned Y, Mo, D, H = 0, Mi = 0, S = 0;
    // The length test must precede the look at Text[4] and Text[7].
    if (!Digits(Text, 0, 4, Y) || Text.size() < 10 || Text[4] != '-' || !Digits(Text, 5, 2, Mo) || Text[7] != '-' ||
        !Digits(Text, 8, 2, D))
        return std::nullopt;
    // A date alone stands for midnight, so --newer takes in that whole day and --older leaves it
    // out.
    if (Text.size() > 10) {
        if ((Text[10] != 'T' && Text[10] != ' ') || !Digits(Text, 11, 2, H) || Text.size() < 16 || Text[13] != ':' ||
            !Digits(Text, 14, 2, Mi))
            return std::nullopt;
        if (Text.size() > 16 && (Text.size() != 19 || Text[16] != ':' || !Digits(Text, 17, 2, S))) return std::nullopt;
    }
    static constexpr unsigned Days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Mo < 1 || Mo > 12 || D < 1 || D > Days[Mo - 1] || H > 23 || Mi > 59 || S > 59) return std::nullopt;
    // The table allows 29 February in any year; this refuses it for 1900 but not for 2000.
    if (Mo == 2 && D == 29 && !((Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0)) return std::nullopt;
    return DateKey(Y, Mo, D, H, Mi, S);
}

// The field's type picks the overload: int64_t is parsed as a size, uint64_t as a date.
std::string SetOnce(std::optional<int64_t>& Field, std::string_view Arg, const char* Option) {
    if (Field) return std::string(Option) + " given twice";
    const auto Size = ParseSize(Arg);
    if (!Size) return std::string(Option) + " takes a number of bytes, with K, M or G after it: " + std::string(Arg);
    Field = *Size;
    return {};
}

std::string SetOnce(std::optional<uint64_t>& Field, std::string_view Arg, const char* Option) {
    if (Field) return std::string(Option) + " given twice";
    const auto Date = ParseDate(Arg);
    if (!Date)
        return std::string(Option) + " takes a date, YYYY-MM-DD with an optional HH:MM[:SS]: " + std::string(Arg);
    Field = *Date;
    return {};
}

}  // namespace

// "2K" gives 2 shifted left by 10, 2048. A sign, or a unit letter without digits, gives none.
std::optional<int64_t> ParseSize(std::string_view Text) {
    int Shift = 0;
    if (!Text.empty()) {
        switch (std::toupper(static_cast<unsigned char>(Text.back()))) {
            case 'K':
                Shift = 10;
                break;
            case 'M':
                Shift = 20;
                break;
            case 'G':
                Shift = 30;
                break;
        }
        if (Shift != 0) Text.remove_suffix(1);
    }
    if (Text.empty()) return std::nullopt;
    int64_t Value = 0;
    for (const char C : Text) {
        if (!std::isdigit(static_cast<unsigned char>(C))) return std::nullopt;
        if (Value > (INT64_MAX >> Shift) / 10) return std::nullopt;
        Value = Value * 10 + (C - '0');
    }
    if (Value > (INT64_MAX >> Shift)) return std::nullopt;
    return Value << Shift;
}

std::string TEntryFilter::SetMinSize(std::string_view Arg) { return SetOnce(MinSize, Arg, "--min-size"); }
std::string TEntryFilter::SetMaxSize(std::string_view Arg) { return SetOnce(MaxSize, Arg, "--max-size"); }
std::string TEntryFilter::SetNewer(std::string_view Arg) { return SetOnce(Newer, Arg, "--newer"); }
std::string TEntryFilter::SetOlder(std::string_view Arg) { return SetOnce(Older, Arg, "--older"); }

std::string TEntryFilter::AddAttr(std::string_view Arg) {
    const std::string Problem =
        "--attr takes the letters r h s v d a, each with \"-\" before it for not set: " + std::string(Arg);
    if (Arg.empty()) return Problem;
    // Gathered apart, so that a bad letter later in the argument leaves the filter as it was.
    uint8_t Set = 0, Clear = 0;
    for (size_t I = 0; I < Arg.size(); ++I) {
        const bool Not = Arg[I] == '-';
        if ((Not || Arg[I] == '+') && ++I == Arg.size()) return Problem;
        // The letter's position is its bit: "h-a" puts 0x02 in Set and 0x20 in Clear.
        const size_t Bit = AttrLetters.find(char(std::tolower(static_cast<unsigned char>(Arg[I]))));
        if (Bit == std::string_view::npos) return Problem;
        (Not ? Clear : Set) |= uint8_t(1u << Bit);
    }
    // Repeated options add up; a letter asked for both ways, as in "r-r", lets no entry pass.
    AttrSet |= Set;
    AttrClear |= Clear;
    return {};
}

bool TEntryFilter::Accepts(uint8_t Attr, uint32_t Time, int64_t Size) const {
    if ((Attr & AttrSet) != AttrSet || (Attr & AttrClear) != 0) return false;
    if ((MinSize && Size < *MinSize) || (MaxSize && Size > *MaxSize)) return false;
    if (Newer || Older) {
        const auto T = RealDateTime(Time);
        if (!T) return false;
        const uint64_t Key = DateKey(T->Year, T->Month, T->Day, T->Hour, T->Min, T->Sec);
        if ((Newer && Key < *Newer) || (Older && Key >= *Older)) return false;
    }
    return true;
}
