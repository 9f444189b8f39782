/*
 * Turns a catalogue entry into one line of text, column by column. FormatFileLine starts with name
 * and extension, then appends size, date and time, and attributes as the column flags ask, leaving
 * the text of these to the helpers above it. The settings come in as an argument; the shorter
 * overload passes the program-wide DisplaySettings.
 */
#include "browser/file_line.h"

#include <array>
#include <cstdlib>

#include "host/dos_types.h"
#include "platform/core/format_str.h"

namespace {

constexpr int SizeWidth = 7;

void AppendTwoDigits(std::string& S, unsigned V) {
    S += char('0' + (V / 10) % 10);
    S += char('0' + V % 10);
}

}  // namespace

// Mode bit 0x01 asks for the date and 0x02 for the time. With both, 5 March 1994 at 14:07:09 gives
// " 3-05-94 14:07:09".
std::string DateTimeText(uint32_t Time, int Mode) {
    const DateTime T = UnpackTime(Time);
    std::string S;
    if (Mode & 0x01) {
        if (T.Month < 10)
            S += ' ', S += char('0' + T.Month);
        else
            AppendTwoDigits(S, T.Month);
        S += '-';
        AppendTwoDigits(S, T.Day);
        S += '-';
        AppendTwoDigits(S, T.Year % 100);
    }
    if (Mode & 0x02) {
        if (!S.empty()) S += ' ';
        AppendTwoDigits(S, T.Hour);
        S += ':';
        AppendTwoDigits(S, T.Min);
        S += ':';
        AppendTwoDigits(S, T.Sec);
    }
    return S;
}

std::string AttrText(uint8_t Attr) {
    static constexpr std::array<std::pair<uint8_t, char>, 4> Columns{{
        {faArchive, 'A'}, {faReadOnly, 'R'}, {faSysFile, 'S'}, {faHidden, 'H'}}};
    std::string S;
    for (auto [Bit, Letter] : Columns) S += (Attr & Bit) ? Letter : AttrUnsetChar;
    return S;
}

std::string LowerText(std::string_view Text) {
    std::string S(Text);
    for (char& C : S)
        if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
    return S;
}

std::string SizeText(int64_t Size) {
    std::string Digits = std::to_string(Size);
    // Whole units of the magnitude, so that a negative size shows the same figure as
    // its positive counterpart with a sign before it.
    static constexpr std::string_view Units = "KMG";
    // Negated as unsigned, since -Size would overflow for the lowest int64_t value.
    const uint64_t Magnitude = Size < 0 ? uint64_t(0) - uint64_t(Size) : uint64_t(Size);
    uint64_t Scaled = Magnitude;
    // Divides until the text fits seven characters or the units run out. 12345678 has eight
    // digits, so it becomes 12056K and is padded to seven; 9999999 fits and stays in bytes.
    for (size_t U = 0; Digits.size() > SizeWidth && U < Units.size(); ++U) {
        Scaled /= 1024;
        Digits = (Size < 0 ? "-" : "") + std::to_string(Scaled) + Units[U];
    }
    if (Digits.size() < SizeWidth) Digits.insert(0, SizeWidth - Digits.size(), ' ');
    return Digits;
}

std::string FormatFileLine(const TLogEntry& Entry, const TDisplaySettings& Settings) {
    const uint16_t Columns = Settings.ColumnFlags;
    // Lower case, when asked for, is for the name and the attribute letters: the unit
    // letter of a scaled size stays K, M or G.
    const auto Cased = [&](std::string T) { return Settings.UpperCase ? T : LowerText(T); };
    std::string S = Cased(FormatStr(" %-8s %-4s", Entry.GetBaseName(), Entry.GetExt()));
    if (Columns & colSize) {
        S += ' ';
        S += SizeText(Entry.Size);
    }
    // The mark replaces the leading blank, so the columns keep their places.
    if (Entry.HasNote()) S[0] = NoteMarkChar;
    // The shift brings the date and time flags down to the bits DateTimeText tests.
    const int Mode = (Columns & (colDate | colTime)) >> 1;
    if (Mode != 0) {
        S += ' ';
        S += DateTimeText(Entry.Time, Mode);
    }
    if (Columns & colAttr) {
        S += ' ';
        S += Cased(AttrText(Entry.Attr));
    }
    return S;
}

std::string FormatFileLine(const TLogEntry& Entry) { return FormatFileLine(Entry, DisplaySettings); }
