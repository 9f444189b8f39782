#include "cli/log_listing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/companion_file.h"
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
char* Fields(char* Out, uint8_t Attr, uint32_t P, int64_t Size) {
    *Out++ = '\t';
    Out = Hex2(Out, Attr);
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
// is kept in the form it is written in, so each name is converted once, for its own
// line, and stays in the path for the lines below it when its directory is entered.
class TLogLister final : public TLogVisitor {
public:
    TLogLister(TFdWriter& AOut, const TEntryFilter* AFilter, bool ALong, TCompanionPlaces* ANames)
        : Out(AOut), Filter(AFilter), Long(ALong), Names(ANames) {}

    void Head(std::string_view Label, std::string_view Drive, std::string_view Name) override {
        char* P = Out.Room(Utf8.RoomFor(Label) + Utf8.RoomFor(Drive) + Utf8.RoomFor(Name) + 3);
        P = Utf8.Convert(Label, P, TListed::Text);
        *P++ = '\t';
        P = Utf8.Convert(Drive, P, TListed::Text);
        *P++ = '\t';
        P = Utf8.Convert(Name, P, TListed::Text);
        *P++ = '\n';
        Out.Commit(P);
        if (Long) {
            Path = Cp437ToUtf8(Drive);
        } else {
            Path.clear();
            AppendName(Drive);
        }
        Enter();
    }

    void Entry(const TWalkedEntry& E) override {
        Path.resize(Directories.back());
        int64_t Size = E.Size;
        if (Long) {
            TRealNames::TFacts F;
            if (Names != nullptr) Names->Next(F);
            AppendEscaped(Path, TRealNames::Apply(F.Form, E.Name, F.Text));
            if (F.FullSize) Size = int64_t(*F.FullSize);
        } else {
            AppendName(E.Name);
        }
        // An entry left out still has its name in the path, for the entries below it.
        if (Filter != nullptr && !Filter->Accepts(E.Attr, E.Time, Size)) return;
        char* P = Out.Room(Path.size() + FieldsRoom + Utf8.RoomFor(E.Note) + 2);
        std::memcpy(P, Path.data(), Path.size());
        P = Fields(P + Path.size(), E.Attr, E.Time, Size);
        if (!E.Note.empty()) {
            *P++ = '\t';
            P = Utf8.Convert(E.Note, P, TListed::Text);
        }
        *P++ = '\n';
        Out.Commit(P);
    }

    // Path ends with the name of the entry whose directory opens (the drive, for the
    // root).
    void Enter() override {
        Path += Long ? '/' : '\\';
        Directories.push_back(Path.size());
    }
    void Leave() override { Directories.pop_back(); }
    bool WantsMore() const override { return !Out.Failed(); }

private:
    void AppendName(std::string_view Name) {
        const size_t At = Path.size();
        Path.resize(At + Utf8.RoomFor(Name));
        Path.resize(size_t(Utf8.Convert(Name, Path.data() + At, TListed::Name) - Path.data()));
    }

    TFdWriter& Out;
    const TEntryFilter* Filter;
    const bool Long;
    // With Long: the real names, place by place; none: the 8.3 names.
    TCompanionPlaces* Names;
    const TUtf8Table Utf8;
    // The written path of the entry last listed: its directory's path, with the
    // closing separator, then its name. With Long, real names escaped (name_escape.h).
    std::string Path;
    std::vector<size_t> Directories;  // by depth: the length of each open directory's path
};

}  // namespace

std::unique_ptr<TLogVisitor> LogListing(TFdWriter& Out, const TEntryFilter* Filter, bool Long,
                                        TCompanionPlaces* Names) {
    return std::make_unique<TLogLister>(Out, Filter, Long, Names);
}
