#include "host/dos_names.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "host/code_page.h"

namespace {
// Lower-case letters of code page 437 and their capitals.
struct CasePair { uint8_t Lower, Upper; };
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

// A set of names kept as views of strings that outlive it and stay put: open
// addressing in one block, as a directory's names are added one after the other.
class TNameSet {
public:
    explicit TNameSet(size_t Expected) : Slots_(Capacity(Expected)) {}
    // False when the name is in already.
    bool Insert(std::string_view Name) {
        if ((Used_ + 1) * 2 > Slots_.size()) Grow();
        if (!Place(Slots_, Name)) return false;
        ++Used_;
        return true;
    }

private:
    static size_t Capacity(size_t Expected) {
        size_t cap = 16;
        while (cap < Expected * 2) cap *= 2;
        return cap;
    }
    static bool Place(std::vector<std::string_view>& Slots, std::string_view Name) {
        const size_t mask = Slots.size() - 1;
        for (size_t i = std::hash<std::string_view>{}(Name) & mask;; i = (i + 1) & mask) {
            if (Slots[i].data() == nullptr) {
                Slots[i] = Name;
                return true;
            }
            if (Slots[i] == Name) return false;
        }
    }
    void Grow() {
        std::vector<std::string_view> bigger(Slots_.size() * 2);
        for (auto s : Slots_)
            if (s.data()) Place(bigger, s);
        Slots_.swap(bigger);
    }
    std::vector<std::string_view> Slots_;  // a null view marks a free slot
    size_t Used_ = 0;
};

std::string WithTail(const std::string& primary, const std::string& ext, unsigned n) {
    const std::string tail = "~" + std::to_string(n);
    std::string name = primary.substr(0, 8 - tail.size()) + tail;
    if (!ext.empty()) name += "." + ext;
    return name;
}
}  // namespace

bool IsDosLower(uint8_t b) {
    if (b >= 'a' && b <= 'z') return true;
    for (auto p : kAccented)
        if (p.Lower == b) return true;
    return false;
}

uint8_t DosUpcase(uint8_t b) {
    if (b >= 'a' && b <= 'z') return uint8_t(b - 0x20);
    for (auto p : kAccented)
        if (p.Lower == b) return p.Upper;
    return b;
}

std::string DosUpcase(std::string_view Text) {
    std::string out(Text);
    for (auto& c : out) c = char(DosUpcase(uint8_t(c)));
    return out;
}

bool IsShortNameChar(uint8_t b) {
    if (b >= 0x80) return b != 0xE5 && b != 0xFF;  // E5 marks deleted entries, FF is blank
    if (b >= 'A' && b <= 'Z') return true;
    if (b >= '0' && b <= '9') return true;
    switch (b) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '`': case '{': case '}': case '~':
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

TBasisName MakeBasisName(std::string_view HostName) {
    // Each character to its short form, '_' where there is none; spaces dropped.
    std::string chars;
    TBasisName result;
    for (size_t pos = 0; pos < HostName.size();) {
        auto cp = DecodeUtf8(HostName, pos);
        if (!cp) {  // a byte that is not UTF-8
            ++pos;
            chars += '_';
            result.Lossy = true;
            continue;
        }
        if (*cp == ' ') continue;
        if (*cp == '.') { chars += '.'; continue; }
        uint8_t b;
        if (ShortFormOf(*cp, b)) {
            chars += char(b);
        } else {
            chars += '_';
            result.Lossy = true;
        }
    }
    const size_t first = chars.find_first_not_of('.');
    chars = first == std::string::npos ? std::string{} : chars.substr(first);
    const size_t lastDot = chars.rfind('.');
    for (char c : chars) {
        if (c == '.' || result.Primary.size() == 8) break;
        result.Primary += c;
    }
    if (lastDot != std::string::npos) {
        for (size_t i = lastDot + 1; i < chars.size() && result.Ext.size() < 3; ++i) result.Ext += chars[i];
    }
    if (result.Primary.empty()) result.Primary = "_";
    return result;
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& HostNames) {
    const std::vector<std::string_view> views(HostNames.begin(), HostNames.end());
    return AssignShortNames(std::span<const std::string_view>(views));
}

std::vector<std::string> AssignShortNames(std::span<const std::string_view> HostNames) {
    // Called for every directory listed, so the common names (plain ASCII, short) take
    // no allocation: an alias fits the string's own buffer, and taken names are views
    // of the aliases already given (alias is never resized, so they stay put).
    const size_t count = HostNames.size();
    std::vector<std::string> alias(count);
    TNameSet taken(count);
    enum class Kind : uint8_t { Exact, CaseOnly, Tail };
    std::vector<Kind> kind(count, Kind::Tail);

    for (size_t i = 0; i < count; ++i) {
        const std::string_view host = HostNames[i];
        std::string cp;
        if (std::all_of(host.begin(), host.end(), [](char c) { return uint8_t(c) < 0x80; })) {
            if (host.size() > 12) continue;  // too long for any short name
            cp = host;
        } else {
            auto converted = Utf8ToCp437(host);
            if (!converted || converted->size() > 12) continue;
            cp = std::move(*converted);
        }
        if (IsValidShortName(cp)) {
            kind[i] = Kind::Exact;
            alias[i] = std::move(cp);
            taken.Insert(alias[i]);
        } else {
            for (auto& c : cp) c = char(DosUpcase(uint8_t(c)));
            if (IsValidShortName(cp)) {
                kind[i] = Kind::CaseOnly;
                alias[i] = std::move(cp);  // held here until the pass below decides
            }
        }
    }
    // Names that differ from a short name only by case keep it unless an exact name or
    // an earlier name (byte order) already has it.
    std::vector<std::string> upper(count);
    for (size_t i = 0; i < count; ++i) {
        if (kind[i] != Kind::CaseOnly) continue;
        if (!taken.Insert(alias[i])) {
            kind[i] = Kind::Tail;
            upper[i] = std::move(alias[i]);
            alias[i].clear();
        }
    }
    // The rest get numeric tails, in byte order of their names.
    std::unordered_map<std::string, unsigned> nextTail;
    for (size_t i = 0; i < count; ++i) {
        if (kind[i] != Kind::Tail) continue;
        TBasisName basis;
        if (!upper[i].empty()) {
            const size_t dot = upper[i].find('.');
            basis.Primary = upper[i].substr(0, dot);
            if (dot != std::string::npos) basis.Ext = upper[i].substr(dot + 1);
        } else {
            basis = MakeBasisName(HostNames[i]);
        }
        // Every name whose primary part starts alike gives the same candidates, so one
        // counter per such start gives the first free tail without probing from 1 again.
        unsigned& n = nextTail.try_emplace(basis.Primary.substr(0, 6) + "." + basis.Ext, 1u).first->second;
        for (; n <= 999999; ++n) {
            alias[i] = WithTail(basis.Primary, basis.Ext, n);
            if (taken.Insert(alias[i])) {
                ++n;
                break;
            }
            alias[i].clear();
        }
    }
    return alias;
}
