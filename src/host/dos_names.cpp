#include "host/dos_names.h"

#include <algorithm>
#include <functional>
#include <string>

#include "host/code_page.h"

namespace {
// Lower-case letters of code page 437 and their capitals.
struct CasePair {
    uint8_t Lower, Upper;
};
constexpr CasePair kAccented[] = {{0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                                  {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};

// The short form of one character of a long name: its DOS capital in code page 437,
// or none when the code page has no byte for it or DOS refuses it in a short name.
bool ShortFormOf(char32_t Cp, uint8_t& Out) {
    if (Cp >= 'a' && Cp <= 'z') Cp -= 0x20;
    auto B = UnicodeToCp437(Cp);
    if (!B) {
        // Capitals outside the code page may still have a lower-case form in it
        // (there is no such case in 437, but keep the rule general): give up.
        return false;
    }
    Out = DosUpcase(*B);
    return IsShortNameChar(Out);
}

// The basis name of a host name by the FAT rules: characters in their short form ("_"
// where there is none), spaces and leading periods dropped, the primary part from the
// characters before the last period (the periods among them dropped), at most 8, the
// extension from those after it, at most 3.
struct TBasis {
    std::array<char, 8> Primary{};
    uint8_t PrimaryLength = 0;
    std::array<char, 3> Ext{};
    uint8_t ExtLength = 0;
};

TBasis MakeBasis(std::string_view HostName) {
    TBasis Result;
    std::array<char, 8> All{};  // the first 8 characters that are not periods
    uint8_t AllLength = 0;
    bool Started = false, SawDot = false;
    for (size_t Pos = 0; Pos < HostName.size();) {
        char C;
        if (auto Cp = DecodeUtf8(HostName, Pos)) {
            if (*Cp == ' ') continue;
            uint8_t B;
            C = *Cp == '.' ? '.' : ShortFormOf(*Cp, B) ? char(B) : '_';
        } else {  // a byte that is not UTF-8
            ++Pos;
            C = '_';
        }
        if (C == '.') {
            if (!Started) continue;
            SawDot = true;
            Result.Primary = All;
            Result.PrimaryLength = AllLength;
            Result.ExtLength = 0;
            continue;
        }
        Started = true;
        if (AllLength < 8) All[AllLength++] = C;
        if (SawDot && Result.ExtLength < 3) Result.Ext[Result.ExtLength++] = C;
    }
    if (!SawDot) {
        Result.Primary = All;
        Result.PrimaryLength = AllLength;
    }
    if (Result.PrimaryLength == 0) {
        Result.Primary[0] = '_';
        Result.PrimaryLength = 1;
    }
    return Result;
}

// Primary part cut to leave room for "~N", the tail, "." and the extension.
void WithTail(const TBasis& Basis, uint32_t N, TShortName& Out) {
    char Digits[8];
    int Count = 0;
    for (uint32_t V = N; V > 0 || Count == 0; V /= 10) Digits[Count++] = char('0' + V % 10);
    const int Keep = std::min<int>(Basis.PrimaryLength, 8 - 1 - Count);
    size_t O = 0;
    for (int K = 0; K < Keep; ++K) Out.Text[O++] = Basis.Primary[size_t(K)];
    Out.Text[O++] = '~';
    while (Count > 0) Out.Text[O++] = Digits[--Count];
    if (Basis.ExtLength > 0) {
        Out.Text[O++] = '.';
        for (size_t K = 0; K < Basis.ExtLength; ++K) Out.Text[O++] = Basis.Ext[K];
    }
    Out.Length = uint8_t(O);
}

// A host name in code page 437 when every character has a byte and there are at most 12.
bool AsShortCandidate(std::string_view Host, TShortName& Out) {
    size_t O = 0;
    for (size_t Pos = 0; Pos < Host.size();) {
        if (O == Out.Text.size()) return false;
        const uint8_t B0 = uint8_t(Host[Pos]);
        if (B0 < 0x80) {
            Out.Text[O++] = char(B0);
            ++Pos;
            continue;
        }
        auto Cp = DecodeUtf8(Host, Pos);
        if (!Cp) return false;
        auto B = UnicodeToCp437(*Cp);
        if (!B) return false;
        Out.Text[O++] = char(*B);
    }
    Out.Length = uint8_t(O);
    return true;
}

size_t TableSize(size_t Expected) {
    size_t Cap = 16;
    while (Cap < Expected * 2) Cap *= 2;
    return Cap;
}

enum : uint8_t { kExact, kCaseOnly, kTail, kTailFromUpper };
}  // namespace

namespace {
// Every byte's other case, by the one table: the names of a scan, what the user types
// and what is shown in lower case all go by it.
struct TCaseTables {
    std::array<uint8_t, 256> Upper{}, Lower{};
    constexpr TCaseTables() {
        for (int B = 0; B < 256; ++B) Upper[size_t(B)] = Lower[size_t(B)] = uint8_t(B);
        for (int B = 'a'; B <= 'z'; ++B) {
            Upper[size_t(B)] = uint8_t(B - 0x20);
            Lower[size_t(B - 0x20)] = uint8_t(B);
        }
        for (auto P : kAccented) {
            Upper[P.Lower] = P.Upper;
            Lower[P.Upper] = P.Lower;
        }
    }
};
constexpr TCaseTables kCase;
}  // namespace

bool IsDosLower(uint8_t B) { return kCase.Upper[B] != B; }

uint8_t DosUpcase(uint8_t B) { return kCase.Upper[B]; }

std::string DosUpcase(std::string_view Text) {
    std::string Out(Text);
    for (auto& C : Out) C = char(kCase.Upper[uint8_t(C)]);
    return Out;
}

uint8_t DosLowcase(uint8_t B) { return kCase.Lower[B]; }

std::string DosLowcase(std::string_view Text) {
    std::string Out(Text);
    for (auto& C : Out) C = char(kCase.Lower[uint8_t(C)]);
    return Out;
}

bool IsShortNameChar(uint8_t B) {
    if (B >= 0x80) return B != 0xE5 && B != 0xFF;  // E5 marks deleted entries, FF is blank
    if (B >= 'A' && B <= 'Z') return true;
    if (B >= '0' && B <= '9') return true;
    switch (B) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '-':
        case '@':
        case '^':
        case '_':
        case '`':
        case '{':
        case '}':
        case '~':
            return true;
        default:
            return false;
    }
}

bool IsValidShortName(std::string_view Name) {
    const size_t Dot = Name.find('.');
    const std::string_view Base = Name.substr(0, Dot);
    const std::string_view Ext = Dot == std::string_view::npos ? std::string_view{} : Name.substr(Dot + 1);
    if (Base.empty() || Base.size() > 8 || Ext.size() > 3) return false;
    if (Dot != std::string_view::npos && Ext.empty()) return false;
    for (char C : Base)
        if (!IsShortNameChar(uint8_t(C))) return false;
    for (char C : Ext)
        if (!IsShortNameChar(uint8_t(C))) return false;
    return true;
}

bool TShortNamer::InsertTaken(std::string_view Name) {
    const size_t Mask = Taken.size() - 1;
    for (size_t I = std::hash<std::string_view>{}(Name)&Mask;; I = (I + 1) & Mask) {
        if (Taken[I].data() == nullptr) {
            Taken[I] = Name;
            ++TakenCount;
            return true;
        }
        if (Taken[I] == Name) return false;
    }
}

uint32_t& TShortNamer::TailCounter(std::string_view Key) {
    if ((TailCount + 1) * 2 > Tails.size()) {  // grow: rehash the counters kept so far
        std::vector<TTailSlot> Old(TableSize(TailCount + 1));
        Old.swap(Tails);
        const size_t Mask = Tails.size() - 1;
        for (const TTailSlot& S : Old) {
            if (S.Length == 0) continue;
            size_t I = std::hash<std::string_view>{}(std::string_view(S.Key.data(), S.Length)) & Mask;
            while (Tails[I].Length != 0) I = (I + 1) & Mask;
            Tails[I] = S;
        }
    }
    const size_t Mask = Tails.size() - 1;
    for (size_t I = std::hash<std::string_view>{}(Key)&Mask;; I = (I + 1) & Mask) {
        TTailSlot& S = Tails[I];
        if (S.Length == 0) {
            std::copy(Key.begin(), Key.end(), S.Key.begin());
            S.Length = uint8_t(Key.size());
            S.Next = 1;
            ++TailCount;
            return S.Next;
        }
        if (std::string_view(S.Key.data(), S.Length) == Key) return S.Next;
    }
}

void TShortNamer::Assign(std::span<const std::string_view> HostNames, std::span<TShortName> Aliases) {
    const size_t Count = HostNames.size();
    Taken.assign(TableSize(Count), std::string_view{});
    TakenCount = 0;
    Tails.assign(16, TTailSlot{});
    TailCount = 0;
    Kind.assign(Count, kTail);

    for (size_t I = 0; I < Count; ++I) {
        TShortName& Alias = Aliases[I];
        Alias.Length = 0;
        if (!AsShortCandidate(HostNames[I], Alias)) {
            Alias.Length = 0;
            continue;
        }
        if (IsValidShortName(Alias.View())) {
            Kind[I] = kExact;
            InsertTaken(Alias.View());
            continue;
        }
        for (size_t K = 0; K < Alias.Length; ++K) Alias.Text[K] = char(DosUpcase(uint8_t(Alias.Text[K])));
        if (IsValidShortName(Alias.View()))
            Kind[I] = kCaseOnly;  // held until the pass below decides
        else
            Alias.Length = 0;
    }
    // Names that differ from a short name only by case keep it unless an exact name or
    // an earlier name (byte order) already has it.
    for (size_t I = 0; I < Count; ++I)
        if (Kind[I] == kCaseOnly && !InsertTaken(Aliases[I].View())) Kind[I] = kTailFromUpper;
    // The rest get numeric tails, in byte order of their names.
    for (size_t I = 0; I < Count; ++I) {
        if (Kind[I] != kTail && Kind[I] != kTailFromUpper) continue;
        TShortName& Alias = Aliases[I];
        TBasis Basis;
        if (Kind[I] == kTailFromUpper) {
            const std::string_view Upper = Alias.View();
            const size_t Dot = Upper.find('.');
            const std::string_view Primary = Upper.substr(0, Dot);
            std::copy(Primary.begin(), Primary.end(), Basis.Primary.begin());
            Basis.PrimaryLength = uint8_t(Primary.size());
            if (Dot != std::string_view::npos) {
                const std::string_view Ext = Upper.substr(Dot + 1);
                std::copy(Ext.begin(), Ext.end(), Basis.Ext.begin());
                Basis.ExtLength = uint8_t(Ext.size());
            }
        } else {
            Basis = MakeBasis(HostNames[I]);
        }
        // Every name whose primary part starts alike gives the same candidates, so one
        // counter per such start gives the first free tail without probing from 1 again.
        std::array<char, 10> Key{};
        size_t K = 0;
        for (size_t P = 0; P < std::min<size_t>(Basis.PrimaryLength, 6); ++P) Key[K++] = Basis.Primary[P];
        Key[K++] = '.';
        for (size_t P = 0; P < Basis.ExtLength; ++P) Key[K++] = Basis.Ext[P];
        uint32_t& N = TailCounter(std::string_view(Key.data(), K));
        Alias.Length = 0;
        for (; N <= 999999; ++N) {
            WithTail(Basis, N, Alias);
            if (InsertTaken(Alias.View())) {
                ++N;
                break;
            }
            Alias.Length = 0;
        }
    }
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& HostNames) {
    const std::vector<std::string_view> Views(HostNames.begin(), HostNames.end());
    return AssignShortNames(std::span<const std::string_view>(Views));
}

std::vector<std::string> AssignShortNames(std::span<const std::string_view> HostNames) {
    std::vector<TShortName> Aliases(HostNames.size());
    TShortNamer().Assign(HostNames, Aliases);
    std::vector<std::string> Result;
    Result.reserve(Aliases.size());
    for (const TShortName& A : Aliases) Result.emplace_back(A.View());
    return Result;
}
