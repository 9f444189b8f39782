#include "cli/log_listing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/fd_writer.h"
#include "host/code_page.h"
#include "host/dos_types.h"
#include "listing/field_escape.h"

namespace {

// The form of each code-page byte in the listing, taken once: its UTF-8 form from
// Cp437ToUtf8, so that the listing converts exactly as the rest of the program does
// (a control byte as the PC's graphic for it), escaped by EscapeField where the field
// needs it (field_escape.h: NUL, "%", and "\" in a name).
class TUtf8Table {
public:
    static constexpr size_t MaxBytes = 3;  // code page 437 lies in the first 64K code points; "%XX"

    TUtf8Table() {
        for (size_t B = 0; B < 256; ++B)
            for (const TFieldKind Kind : {TFieldKind::Text, TFieldKind::Name}) {
                const std::string Form = EscapeField(Cp437ToUtf8(std::string(1, char(B))), Kind);
                TForm& F = Forms[size_t(Kind)][B];
                F.Length = uint8_t(Form.size());
                std::memcpy(F.Bytes.data(), Form.data(), Form.size());
            }
    }

    // Writes the listed form of Text at Out and gives its end. Writes up to one byte
    // beyond the end, so Out needs room for MaxBytes * size + 1.
    char* Convert(std::string_view Text, char* Out, TFieldKind Kind) const {
        const auto& Table = Forms[size_t(Kind)];
        for (const char C : Text) {
            const TForm& F = Table[uint8_t(C)];
            std::memcpy(Out, F.Bytes.data(), F.Bytes.size());
            Out += F.Length;
        }
        return Out;
    }

    static size_t RoomFor(std::string_view Text) { return MaxBytes * Text.size() + 1; }

private:
    struct TForm {
        std::array<char, MaxBytes + 1> Bytes{};
        uint8_t Length = 0;
    };
    std::array<std::array<TForm, 256>, 2> Forms;
};

// Fixed-width number fields. The packed date and time never need more digits than
// these fields have: years 1980-2107, every other part below 100.
char* TwoDigits(char* Out, unsigned V) {
    Out[0] = char('0' + V / 10);
    Out[1] = char('0' + V % 10);
    return Out + 2;
}

char* FourDigits(char* Out, unsigned V) { return TwoDigits(TwoDigits(Out, V / 100), V % 100); }

char* Hex2(char* Out, uint8_t V) {
    constexpr const char* Digits = "0123456789ABCDEF";
    Out[0] = Digits[V >> 4];
    Out[1] = Digits[V & 15];
    return Out + 2;
}

char* Decimal(char* Out, int32_t V) {
    uint32_t Magnitude = uint32_t(V);
    if (V < 0) {
        *Out++ = '-';
        Magnitude = 0u - Magnitude;
    }
    char Digits[10];
    size_t N = 0;
    do {
        Digits[N++] = char('0' + Magnitude % 10);
        Magnitude /= 10;
    } while (Magnitude != 0);
    while (N > 0) *Out++ = Digits[--N];
    return Out;
}

char* HexWord(char* Out, uint16_t V) {
    *Out++ = '0';
    *Out++ = 'x';
    return Hex2(Hex2(Out, uint8_t(V >> 8)), uint8_t(V & 0xFF));
}

bool IsLeapYear(unsigned Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// A packed date that names a day of the calendar: month 1 to 12, a day that month has.
bool IsRealDate(const DateTime& T) {
    constexpr uint8_t Days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (T.Month < 1 || T.Month > 12 || T.Day < 1 || T.Day > Days[T.Month - 1]) return false;
    return T.Month != 2 || T.Day < 29 || IsLeapYear(T.Year);
}

// A packed time of a real clock: hours below 24, minutes and seconds below 60.
bool IsRealTime(const DateTime& T) { return T.Hour < 24 && T.Min < 60 && T.Sec < 60; }

// TAB attribute TAB date TAB time TAB size: at most 1+2 + 1+10 + 1+8 + 1+11 bytes.
constexpr size_t FieldsRoom = 40;

// A date or time word that names no real day or time (a zero date word, month 13,
// 25 o'clock) is written as the word itself in hex, 0x0000, which no reader takes for
// a date or a time.
char* Fields(char* Out, const TLogEntry& E) {
    const DateTime T = UnpackTime(E.Time);
    *Out++ = '\t';
    Out = Hex2(Out, E.Attr);
    *Out++ = '\t';
    if (IsRealDate(T)) {
        Out = FourDigits(Out, T.Year);
        *Out++ = '-';
        Out = TwoDigits(Out, T.Month);
        *Out++ = '-';
        Out = TwoDigits(Out, T.Day);
    } else {
        Out = HexWord(Out, uint16_t(E.Time >> 16));
    }
    *Out++ = '\t';
    if (IsRealTime(T)) {
        Out = TwoDigits(Out, T.Hour);
        *Out++ = ':';
        Out = TwoDigits(Out, T.Min);
        *Out++ = ':';
        Out = TwoDigits(Out, T.Sec);
    } else {
        Out = HexWord(Out, uint16_t(E.Time & 0xFFFF));
    }
    *Out++ = '\t';
    return Decimal(Out, E.Size);
}

// Lines go straight into the writer's buffer. The path of the directory being listed
// is kept converted, so each name is converted once, for its own line, and joins the
// path from there when its directory is entered.
class TLogLister {
public:
    explicit TLogLister(TFdWriter& AOut) : Out(AOut) {}

    void List(const TDiskLog& Disk) {
        const std::string_view Label = Disk.VolumeLabel.Text(), Drive = Disk.Drive.Text(), Name = Disk.LogName.Text();
        char* P = Out.Room(Utf8.RoomFor(Label) + Utf8.RoomFor(Drive) + Utf8.RoomFor(Name) + 3);
        P = Utf8.Convert(Label, P, TFieldKind::Text);
        *P++ = '\t';
        P = Utf8.Convert(Drive, P, TFieldKind::Text);
        *P++ = '\t';
        P = Utf8.Convert(Name, P, TFieldKind::Text);
        *P++ = '\n';
        Out.Commit(P);

        std::string Path(Utf8.RoomFor(Drive), '\0');
        Path.resize(size_t(Utf8.Convert(Drive, Path.data(), TFieldKind::Name) - Path.data()));
        Path += '\\';
        Directory(Disk.Root, Path);
    }

private:
    // Path: the converted path of the directory with its closing "\".
    void Directory(const TEntryCollection* C, std::string& Path) {
        if (C == nullptr) return;
        for (const TLogEntry& E : *C) {
            if (Out.Failed()) return;
            const std::string_view Name = E.Name.Text();
            const std::string_view Note = E.Note();
            char* P = Out.Room(Path.size() + Utf8.RoomFor(Name) + FieldsRoom + Utf8.RoomFor(Note) + 2);
            std::memcpy(P, Path.data(), Path.size());
            char* const NameStart = P + Path.size();
            char* const NameEnd = Utf8.Convert(Name, NameStart, TFieldKind::Name);
            P = Fields(NameEnd, E);
            if (E.HasNote()) {
                *P++ = '\t';
                P = Utf8.Convert(Note, P, TFieldKind::Text);
            }
            *P++ = '\n';
            Out.Commit(P);
            if (E.SubDir != nullptr) {
                // The converted name is still in the buffer: nothing has been written since.
                const size_t Keep = Path.size();
                Path.append(NameStart, size_t(NameEnd - NameStart));
                Path += '\\';
                Directory(E.SubDir, Path);
                Path.resize(Keep);
            }
        }
    }

    TFdWriter& Out;
    const TUtf8Table Utf8;
};

}  // namespace

int WriteLogListing(const TDiskLog& Disk, int Fd) {
    TFdWriter Out(Fd);
    TLogLister(Out).List(Disk);
    Out.Flush();
    return Out.Error();
}
