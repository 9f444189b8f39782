#include "cli/log_listing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/date_time_text.h"
#include "cli/entry_filter.h"
#include "cli/fd_writer.h"
#include "cli/name_escape.h"
#include "cli/text_escape.h"
#include "host/code_page.h"

namespace {

// How a text of the log stands in a field of the listing.
enum class TListed {
    Text,  // a field of its own: a note, a label
    Name,  // a name joined to others by "\" into a path
};

// Converts the code-page texts of the log to UTF-8, each byte by a table taken once
// from Cp437ToUtf8 so that the listing converts exactly as the rest of the program does
// (a control byte as the PC's graphic for it). A text that holds a byte the table alone
// cannot write (NUL, "%", or in a name "\") goes through the escapes that every TSV of
// beltrix-log uses (text_escape.h), as UTF-8.
class TUtf8Table {
public:
    static constexpr size_t MaxBytes = 3;  // code page 437 lies in the first 64K code points; "%HH"

    TUtf8Table() {
        for (size_t B = 0; B < Forms.size(); ++B) {
            const std::string U = Cp437ToUtf8(std::string(1, char(B)));
            Forms[B].Length = uint8_t(U.size());
            std::memcpy(Forms[B].Bytes.data(), U.data(), U.size());
            if (B == 0 || B == '%') Forms[B].Escapes = EscapesIn(TListed::Text) | EscapesIn(TListed::Name);
            if (B == '\\') Forms[B].Escapes = EscapesIn(TListed::Name);
        }
    }

    // Writes the listed form of Text at Out and gives its end. Writes up to one byte
    // beyond the end, so Out needs room for MaxBytes * size + 1.
    char* Convert(std::string_view Text, char* Out, TListed As) const {
        char* const Start = Out;
        const uint8_t Mask = EscapesIn(As);
        for (const char C : Text) {
            const TForm& F = Forms[uint8_t(C)];
            if (F.Escapes & Mask) return Escaped(Text, Start, As);
            std::memcpy(Out, F.Bytes.data(), F.Bytes.size());
            Out += F.Length;
        }
        return Out;
    }

    static size_t RoomFor(std::string_view Text) { return MaxBytes * Text.size() + 1; }

private:
    // Each byte escaped or converted takes at most MaxBytes.
    char* Escaped(std::string_view Text, char* Out, TListed As) const {
        std::string Form;
        if (As == TListed::Name)
            AppendPathName(Form, Cp437ToUtf8(Text), true);
        else
            AppendTsvText(Form, Cp437ToUtf8(Text));
        std::memcpy(Out, Form.data(), Form.size());
        return Out + Form.size();
    }

    static constexpr uint8_t EscapesIn(TListed As) { return As == TListed::Name ? 2 : 1; }

    struct TForm {
        std::array<char, MaxBytes + 1> Bytes{};
        uint8_t Length = 0;
        uint8_t Escapes = 0;  // EscapesIn bits: where the byte may need an escape
    };
    std::array<TForm, 256> Forms;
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

char* Decimal(char* Out, int64_t V) {
    uint64_t Magnitude = uint64_t(V);
    if (V < 0) {
        *Out++ = '-';
        Magnitude = 0u - Magnitude;
    }
    char Digits[20];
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

// TAB attribute TAB date TAB time TAB size: at most 1+2 + 1+10 + 1+8 + 1+20 bytes.
constexpr size_t FieldsRoom = 48;

// A packed date and time that is plainly real, told from its bits at once: a month of
// the year, a day that every month has, a time of the clock. The other days ask
// RealDateTime.
bool PlainlyReal(uint32_t P) {
    const uint32_t Month = (P >> 21) & 15, Day = (P >> 16) & 31;
    return Month >= 1 && Month <= 12 && Day >= 1 && Day <= 28 && ((P >> 11) & 31) < 24 && ((P >> 5) & 63) < 60 &&
           (P & 31) < 30;
}

// A date and time that is no real one (a zero date word, month 13, 25 o'clock) is
// written as the two packed words in hex, 0x0000, which no reader takes for a date or
// a time, as every TSV of beltrix-log writes it (date_time_text.h). Size: the 32-bit
// one of the log, or the size in full.
char* Fields(char* Out, const TLogEntry& E, int64_t Size) {
    const uint32_t P = E.Time;
    *Out++ = '\t';
    Out = Hex2(Out, E.Attr);
    *Out++ = '\t';
    if (PlainlyReal(P) || RealDateTime(P)) {
        Out = FourDigits(Out, 1980 + (P >> 25));
        *Out++ = '-';
        Out = TwoDigits(Out, (P >> 21) & 15);
        *Out++ = '-';
        Out = TwoDigits(Out, (P >> 16) & 31);
        *Out++ = '\t';
        Out = TwoDigits(Out, (P >> 11) & 31);
        *Out++ = ':';
        Out = TwoDigits(Out, (P >> 5) & 63);
        *Out++ = ':';
        Out = TwoDigits(Out, (P & 31) * 2);
    } else {
        Out = HexWord(Out, uint16_t(P >> 16));
        *Out++ = '\t';
        Out = HexWord(Out, uint16_t(P & 0xFFFF));
    }
    *Out++ = '\t';
    return Decimal(Out, Size);
}

// Lines go straight into the writer's buffer. The path of the directory being listed
// is kept converted, so each name is converted once, for its own line, and joins the
// path from there when its directory is entered.
class TLogLister {
public:
    TLogLister(TFdWriter& AOut, const TEntryFilter* AFilter) : Out(AOut), Filter(AFilter) {}

    void List(const TDiskLog& Disk) {
        if (Long) {
            ListLong(Disk);
            return;
        }
        const std::string_view Label = Disk.VolumeLabel.Text(), Drive = Disk.Drive.Text(), Name = Disk.LogName.Text();
        char* P = Out.Room(Utf8.RoomFor(Label) + Utf8.RoomFor(Drive) + Utf8.RoomFor(Name) + 3);
        P = Utf8.Convert(Label, P, TListed::Text);
        *P++ = '\t';
        P = Utf8.Convert(Drive, P, TListed::Text);
        *P++ = '\t';
        P = Utf8.Convert(Name, P, TListed::Text);
        *P++ = '\n';
        Out.Commit(P);

        std::string Path(Utf8.RoomFor(Drive), '\0');
        Path.resize(size_t(Utf8.Convert(Drive, Path.data(), TListed::Name) - Path.data()));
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
            char* const NameEnd = Utf8.Convert(Name, NameStart, TListed::Name);
            // An entry left out still has its name converted, for the paths below it.
            if (Filter == nullptr || Filter->Accepts(E)) {
                P = Fields(NameEnd, E, E.Size);
                if (E.HasNote()) {
                    *P++ = '\t';
                    P = Utf8.Convert(Note, P, TListed::Text);
                }
                *P++ = '\n';
                Out.Commit(P);
            }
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

public:
    bool Long = false;

private:
    void Head(const TDiskLog& Disk) {
        const std::string_view Label = Disk.VolumeLabel.Text(), Drive = Disk.Drive.Text(), Name = Disk.LogName.Text();
        char* P = Out.Room(Utf8.RoomFor(Label) + Utf8.RoomFor(Drive) + Utf8.RoomFor(Name) + 3);
        P = Utf8.Convert(Label, P, TListed::Text);
        *P++ = '\t';
        P = Utf8.Convert(Drive, P, TListed::Text);
        *P++ = '\t';
        P = Utf8.Convert(Name, P, TListed::Text);
        *P++ = '\n';
        Out.Commit(P);
    }

    void ListLong(const TDiskLog& Disk) {
        Head(Disk);
        TRealNames::TCursor Names(Disk.RealNames);
        std::string Path = Cp437ToUtf8(Disk.Drive.Text()) + "/";
        LongDirectory(Disk.Root, Names, Path);
    }

    // Path: the escaped real path of the directory with its closing "/".
    void LongDirectory(const TEntryCollection* C, TRealNames::TCursor& Names, std::string& Path) {
        if (C == nullptr) return;
        for (const TLogEntry& E : *C) {
            if (Out.Failed()) return;
            const TRealNames::TFacts F = Names.Next();
            const size_t Keep = Path.size();
            AppendEscaped(Path, TRealNames::Apply(F.Form, E.Name.Text(), F.Text));
            if (Filter == nullptr || Filter->Accepts(E)) {
                const std::string_view Note = E.Note();
                char* P = Out.Room(Path.size() + FieldsRoom + Utf8.RoomFor(Note) + 2);
                std::memcpy(P, Path.data(), Path.size());
                P = Fields(P + Path.size(), E, F.FullSize ? int64_t(*F.FullSize) : E.Size);
                if (E.HasNote()) {
                    *P++ = '\t';
                    P = Utf8.Convert(Note, P, TListed::Text);
                }
                *P++ = '\n';
                Out.Commit(P);
            }
            if (E.SubDir != nullptr) {
                Path += '/';
                LongDirectory(E.SubDir, Names, Path);
            }
            Path.resize(Keep);
        }
    }

    TFdWriter& Out;
    const TEntryFilter* Filter;
    const TUtf8Table Utf8;
};

}  // namespace

int WriteLogListing(const TDiskLog& Disk, int Fd, const TEntryFilter* Filter, bool Long) {
    TFdWriter Out(Fd);
    TLogLister Lister(Out, Filter);
    Lister.Long = Long;
    Lister.List(Disk);
    Out.Flush();
    return Out.Error();
}
