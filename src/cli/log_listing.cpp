#include "cli/log_listing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/fd_writer.h"
#include "host/code_page.h"
#include "host/dos_types.h"
#include "search/walk/log_file_walk.h"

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

// TAB attribute TAB date TAB time TAB size: at most 1+2 + 1+10 + 1+8 + 1+11 bytes.
constexpr size_t FieldsRoom = 40;

char* Fields(char* Out, const TWalkedEntry& E) {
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
    return Decimal(Out, E.Size);
}

// Lines go straight into the writer's buffer as the walk hands over the entries. The
// path of the directory being listed is kept converted, so each name is converted
// once, for its own line, and joins the path from there when its directory is entered.
class TLogLister : public TLogVisitor {
public:
    explicit TLogLister(TFdWriter& AOut) : Out(AOut) {}

    void Head(std::string_view Label, std::string_view Drive, std::string_view Name) override {
        char* P = Out.Room(Utf8.RoomFor(Label) + Utf8.RoomFor(Drive) + Utf8.RoomFor(Name) + 3);
        P = Utf8.Convert(Label, P);
        *P++ = '\t';
        P = Utf8.Convert(Drive, P);
        *P++ = '\t';
        P = Utf8.Convert(Name, P);
        *P++ = '\n';
        Out.Commit(P);

        Path.assign(Utf8.RoomFor(Drive), '\0');
        Path.resize(size_t(Utf8.Convert(Drive, Path.data()) - Path.data()));
        Path += '\\';
    }

    void Entry(const TWalkedEntry& E) override {
        char* P = Out.Room(Path.size() + Utf8.RoomFor(E.Name) + FieldsRoom + Utf8.RoomFor(E.Note) + 2);
        std::memcpy(P, Path.data(), Path.size());
        NameStart = P + Path.size();
        NameEnd = Utf8.Convert(E.Name, NameStart);
        P = Fields(NameEnd, E);
        if (!E.Note.empty()) {
            *P++ = '\t';
            P = Utf8.Convert(E.Note, P);
        }
        *P++ = '\n';
        Out.Commit(P);
    }

    // The converted name of the entry just listed is still in the buffer: nothing has
    // been written since.
    void Enter() override {
        Opened.push_back(Path.size());
        Path.append(NameStart, size_t(NameEnd - NameStart));
        Path += '\\';
    }
    void Leave() override {
        Path.resize(Opened.back());
        Opened.pop_back();
    }

    bool WantsMore() const override { return !Out.Failed(); }

private:
    TFdWriter& Out;
    const TUtf8Table Utf8;
    std::string Path;            // converted, with its closing "\"
    std::vector<size_t> Opened;  // by depth: the length of Path before each directory
    char* NameStart = nullptr;
    char* NameEnd = nullptr;
};

}  // namespace

TLogListing ListLogFile(const std::string& Path, int Fd) {
    TLogListing Result;
    TLogFileWalk Walk;
    // A first walk judges the file, so that nothing is written for one that is no
    // sound log; the second lists it.
    TLogVisitor Judge;
    Result.Read = Walk.Walk(Path, Judge);
    if (Result.Read == LogReadResult::Ok) {
        TFdWriter Out(Fd);
        TLogLister Lister(Out);
        Result.Read = Walk.Walk(Path, Lister);
        Out.Flush();
        Result.WriteError = Out.Error();
    }
    Result.OpenError = Walk.OpenError;
    return Result;
}
