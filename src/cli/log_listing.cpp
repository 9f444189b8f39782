#include "cli/log_listing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/fd_writer.h"
#include "cli/name_escape.h"
#include "host/code_page.h"
#include "host/dos_types.h"

namespace {

// The UTF-8 form of each code-page byte, taken once from Cp437ToUtf8 so that the
// listing converts exactly as the rest of the program does.
class TUtf8Table {
public:
    static constexpr size_t MaxBytes = 3;  // code page 437 lies in the first 64K code points

    TUtf8Table() {
        for (size_t B = 0; B < Forms.size(); ++B) {
            const std::string U = Cp437ToUtf8(std::string(1, char(B)));
            Forms[B].Length = uint8_t(U.size());
            std::memcpy(Forms[B].Bytes.data(), U.data(), U.size());
        }
    }

    // Writes the UTF-8 form of Text at Out and gives its end. Writes up to one byte
    // beyond the end, so Out needs room for MaxBytes * size + 1.
    char* Convert(std::string_view Text, char* Out) const {
        for (const char C : Text) {
            const TForm& F = Forms[uint8_t(C)];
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

// TAB attribute TAB date TAB time TAB size: at most 1+2 + 1+10 + 1+8 + 1+20 bytes.
constexpr size_t FieldsRoom = 48;

char* Fields(char* Out, const TLogEntry& E, int64_t Size) {
    const DateTime T = UnpackTime(E.Time);
    *Out++ = '\t';
    Out = Hex2(Out, E.Attr);
    *Out++ = '\t';
    Out = FourDigits(Out, T.Year);
    *Out++ = '-';
    Out = TwoDigits(Out, T.Month);
    *Out++ = '-';
    Out = TwoDigits(Out, T.Day);
    *Out++ = '\t';
    Out = TwoDigits(Out, T.Hour);
    *Out++ = ':';
    Out = TwoDigits(Out, T.Min);
    *Out++ = ':';
    Out = TwoDigits(Out, T.Sec);
    *Out++ = '\t';
    return Decimal(Out, Size);
}

// Lines go straight into the writer's buffer. The path of the directory being listed
// is kept converted, so each name is converted once, for its own line, and joins the
// path from there when its directory is entered.
class TLogLister {
public:
    explicit TLogLister(TFdWriter& AOut) : Out(AOut) {}

    void List(const TDiskLog& Disk) {
        if (Long) {
            ListLong(Disk);
            return;
        }
        const std::string_view Label = Disk.VolumeLabel.Text(), Drive = Disk.Drive.Text(), Name = Disk.LogName.Text();
        char* P = Out.Room(Utf8.RoomFor(Label) + Utf8.RoomFor(Drive) + Utf8.RoomFor(Name) + 3);
        P = Utf8.Convert(Label, P);
        *P++ = '\t';
        P = Utf8.Convert(Drive, P);
        *P++ = '\t';
        P = Utf8.Convert(Name, P);
        *P++ = '\n';
        Out.Commit(P);

        std::string Path(Utf8.RoomFor(Drive), '\0');
        Path.resize(size_t(Utf8.Convert(Drive, Path.data()) - Path.data()));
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
            char* const NameEnd = Utf8.Convert(Name, NameStart);
            P = Fields(NameEnd, E, E.Size);
            if (E.HasNote()) {
                *P++ = '\t';
                P = Utf8.Convert(Note, P);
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

public:
    bool Long = false;

private:
    void Head(const TDiskLog& Disk) {
        const std::string_view Label = Disk.VolumeLabel.Text(), Drive = Disk.Drive.Text(), Name = Disk.LogName.Text();
        char* P = Out.Room(Utf8.RoomFor(Label) + Utf8.RoomFor(Drive) + Utf8.RoomFor(Name) + 3);
        P = Utf8.Convert(Label, P);
        *P++ = '\t';
        P = Utf8.Convert(Drive, P);
        *P++ = '\t';
        P = Utf8.Convert(Name, P);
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
            const std::string_view Note = E.Note();
            char* P = Out.Room(Path.size() + FieldsRoom + Utf8.RoomFor(Note) + 2);
            std::memcpy(P, Path.data(), Path.size());
            P = Fields(P + Path.size(), E, F.FullSize ? int64_t(*F.FullSize) : E.Size);
            if (E.HasNote()) {
                *P++ = '\t';
                P = Utf8.Convert(Note, P);
            }
            *P++ = '\n';
            Out.Commit(P);
            if (E.SubDir != nullptr) {
                Path += '/';
                LongDirectory(E.SubDir, Names, Path);
            }
            Path.resize(Keep);
        }
    }

    TFdWriter& Out;
    const TUtf8Table Utf8;
};

}  // namespace

int WriteLogListing(const TDiskLog& Disk, int Fd, bool Long) {
    TFdWriter Out(Fd);
    TLogLister Lister(Out);
    Lister.Long = Long;
    Lister.List(Disk);
    Out.Flush();
    return Out.Error();
}
