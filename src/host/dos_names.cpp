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
bool ShortFormOf(char32_t cp, uint8_t& out) {
    if (cp >= 'a' && cp <= 'z') cp -= 0x20;
    auto b = UnicodeToCp437(cp);
    if (!b) {
        // Capitals outside the code page may still have a lower-case form in it
        // (there is no such case in 437, but keep the rule general): give up.
        return false;
    }
    out = DosUpcase(*b);
    return IsShortNameChar(out);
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
    TBasis result;
    std::array<char, 8> all{};  // the first 8 characters that are not periods
    uint8_t allLength = 0;
    bool started = false, sawDot = false;
    for (size_t pos = 0; pos < HostName.size();) {
        char c;
        if (auto cp = DecodeUtf8(HostName, pos)) {
            if (*cp == ' ') continue;
            uint8_t b;
            c = *cp == '.' ? '.' : ShortFormOf(*cp, b) ? char(b) : '_';
        } else {  // a byte that is not UTF-8
            ++pos;
            c = '_';
        }
        if (c == '.') {
            if (!started) continue;
            sawDot = true;
            result.Primary = all;
            result.PrimaryLength = allLength;
            result.ExtLength = 0;
            continue;
        }
        started = true;
        if (allLength < 8) all[allLength++] = c;
        if (sawDot && result.ExtLength < 3) result.Ext[result.ExtLength++] = c;
    }
    if (!sawDot) {
        result.Primary = all;
        result.PrimaryLength = allLength;
    }
    if (result.PrimaryLength == 0) {
        result.Primary[0] = '_';
        result.PrimaryLength = 1;
    }
    return result;
}

// Primary part cut to leave room for "~N", the tail, "." and the extension.
void WithTail(const TBasis& Basis, uint32_t N, TShortName& Out) {
    char digits[8];
    int count = 0;
    for (uint32_t v = N; v > 0 || count == 0; v /= 10) digits[count++] = char('0' + v % 10);
    const int keep = std::min<int>(Basis.PrimaryLength, 8 - 1 - count);
    size_t o = 0;
    for (int k = 0; k < keep; ++k) Out.Text[o++] = Basis.Primary[size_t(k)];
    Out.Text[o++] = '~';
    while (count > 0) Out.Text[o++] = digits[--count];
    if (Basis.ExtLength > 0) {
        Out.Text[o++] = '.';
        for (size_t k = 0; k < Basis.ExtLength; ++k) Out.Text[o++] = Basis.Ext[k];
    }
    Out.Length = uint8_t(o);
}

// A host name in code page 437 when every character has a byte and there are at most 12.
bool AsShortCandidate(std::string_view Host, TShortName& Out) {
    size_t o = 0;
    for (size_t pos = 0; pos < Host.size();) {
        if (o == Out.Text.size()) return false;
        const uint8_t b0 = uint8_t(Host[pos]);
        if (b0 < 0x80) {
            Out.Text[o++] = char(b0);
            ++pos;
            continue;
        }
        auto cp = DecodeUtf8(Host, pos);
        if (!cp) return false;
        auto b = UnicodeToCp437(*cp);
        if (!b) return false;
        Out.Text[o++] = char(*b);
    }
    Out.Length = uint8_t(o);
    return true;
}

size_t TableSize(size_t Expected) {
    size_t cap = 16;
    while (cap < Expected * 2) cap *= 2;
    return cap;
}

enum : uint8_t { kExact, kCaseOnly, kTail, kTailFromUpper };
}  // namespace

namespace {
// Every byte's other case, by the one table: the names of a scan, what the user types
// and what is shown in lower case all go by it.
struct TCaseTables {
    std::array<uint8_t, 256> Upper{}, Lower{};
    constexpr TCaseTables() {
        for (int b = 0; b < 256; ++b) Upper[size_t(b)] = Lower[size_t(b)] = uint8_t(b);
        for (int b = 'a'; b <= 'z'; ++b) {
            Upper[size_t(b)] = uint8_t(b - 0x20);
            Lower[size_t(b - 0x20)] = uint8_t(b);
        }
        for (auto p : kAccented) {
            Upper[p.Lower] = p.Upper;
            Lower[p.Upper] = p.Lower;
        }
    }
};
constexpr TCaseTables kCase;
}  // namespace

bool IsDosLower(uint8_t b) { return kCase.Upper[b] != b; }

uint8_t DosUpcase(uint8_t b) { return kCase.Upper[b]; }

std::string DosUpcase(std::string_view Text) {
    std::string out(Text);
    for (auto& c : out) c = char(kCase.Upper[uint8_t(c)]);
    return out;
}

uint8_t DosLowcase(uint8_t b) { return kCase.Lower[b]; }

std::string DosLowcase(std::string_view Text) {
    std::string out(Text);
    for (auto& c : out) c = char(kCase.Lower[uint8_t(c)]);
    return out;
}

bool IsShortNameChar(uint8_t b) {
    if (b >= 0x80) return b != 0xE5 && b != 0xFF;  // E5 marks deleted entries, FF is blank
    if (b >= 'A' && b <= 'Z') return true;
    if (b >= '0' && b <= '9') return true;
    switch (b) {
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
    const size_t dot = Name.find('.');
    const std::string_view base = Name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : Name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (char c : base)
        if (!IsShortNameChar(uint8_t(c))) return false;
    for (char c : ext)
        if (!IsShortNameChar(uint8_t(c))) return false;
    return true;
}

bool TShortNamer::InsertTaken(std::string_view Name) {
    const size_t mask = Taken_.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(Name)&mask;; i = (i + 1) & mask) {
        if (Taken_[i].data() == nullptr) {
            Taken_[i] = Name;
            ++TakenCount_;
            return true;
        }
        if (Taken_[i] == Name) return false;
    }
}

uint32_t& TShortNamer::TailCounter(std::string_view Key) {
    if ((TailCount_ + 1) * 2 > Tails_.size()) {  // grow: rehash the counters kept so far
        std::vector<TTailSlot> old(TableSize(TailCount_ + 1));
        old.swap(Tails_);
        const size_t mask = Tails_.size() - 1;
        for (const TTailSlot& s : old) {
            if (s.Length == 0) continue;
            size_t i = std::hash<std::string_view>{}(std::string_view(s.Key.data(), s.Length)) & mask;
            while (Tails_[i].Length != 0) i = (i + 1) & mask;
            Tails_[i] = s;
        }
    }
    const size_t mask = Tails_.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(Key)&mask;; i = (i + 1) & mask) {
        TTailSlot& s = Tails_[i];
        if (s.Length == 0) {
            std::copy(Key.begin(), Key.end(), s.Key.begin());
            s.Length = uint8_t(Key.size());
            s.Next = 1;
            ++TailCount_;
            return s.Next;
        }
        if (std::string_view(s.Key.data(), s.Length) == Key) return s.Next;
    }
}

void TShortNamer::Assign(std::span<const std::string_view> HostNames, std::span<TShortName> Aliases) {
    const size_t count = HostNames.size();
    Taken_.assign(TableSize(count), std::string_view{});
    TakenCount_ = 0;
    Tails_.assign(16, TTailSlot{});
    TailCount_ = 0;
    Kind_.assign(count, kTail);

    for (size_t i = 0; i < count; ++i) {
        TShortName& alias = Aliases[i];
        alias.Length = 0;
        if (!AsShortCandidate(HostNames[i], alias)) {
            alias.Length = 0;
            continue;
        }
        if (IsValidShortName(alias.View())) {
            Kind_[i] = kExact;
            InsertTaken(alias.View());
            continue;
        }
        for (size_t k = 0; k < alias.Length; ++k) alias.Text[k] = char(DosUpcase(uint8_t(alias.Text[k])));
        if (IsValidShortName(alias.View()))
            Kind_[i] = kCaseOnly;  // held until the pass below decides
        else
            alias.Length = 0;
    }
    // Names that differ from a short name only by case keep it unless an exact name or
    // an earlier name (byte order) already has it.
    for (size_t i = 0; i < count; ++i)
        if (Kind_[i] == kCaseOnly && !InsertTaken(Aliases[i].View())) Kind_[i] = kTailFromUpper;
    // The rest get numeric tails, in byte order of their names.
    for (size_t i = 0; i < count; ++i) {
        if (Kind_[i] != kTail && Kind_[i] != kTailFromUpper) continue;
        TShortName& alias = Aliases[i];
        TBasis basis;
        if (Kind_[i] == kTailFromUpper) {
            const std::string_view upper = alias.View();
            const size_t dot = upper.find('.');
            const std::string_view primary = upper.substr(0, dot);
            std::copy(primary.begin(), primary.end(), basis.Primary.begin());
            basis.PrimaryLength = uint8_t(primary.size());
            if (dot != std::string_view::npos) {
                const std::string_view ext = upper.substr(dot + 1);
                std::copy(ext.begin(), ext.end(), basis.Ext.begin());
                basis.ExtLength = uint8_t(ext.size());
            }
        } else {
            basis = MakeBasis(HostNames[i]);
        }
        // Every name whose primary part starts alike gives the same candidates, so one
        // counter per such start gives the first free tail without probing from 1 again.
        std::array<char, 10> key{};
        size_t k = 0;
        for (size_t p = 0; p < std::min<size_t>(basis.PrimaryLength, 6); ++p) key[k++] = basis.Primary[p];
        key[k++] = '.';
        for (size_t p = 0; p < basis.ExtLength; ++p) key[k++] = basis.Ext[p];
        uint32_t& n = TailCounter(std::string_view(key.data(), k));
        alias.Length = 0;
        for (; n <= 999999; ++n) {
            WithTail(basis, n, alias);
            if (InsertTaken(alias.View())) {
                ++n;
                break;
            }
            alias.Length = 0;
        }
    }
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& HostNames) {
    const std::vector<std::string_view> views(HostNames.begin(), HostNames.end());
    return AssignShortNames(std::span<const std::string_view>(views));
}

std::vector<std::string> AssignShortNames(std::span<const std::string_view> HostNames) {
    std::vector<TShortName> aliases(HostNames.size());
    TShortNamer().Assign(HostNames, aliases);
    std::vector<std::string> result;
    result.reserve(aliases.size());
    for (const TShortName& a : aliases) result.emplace_back(a.View());
    return result;
}
