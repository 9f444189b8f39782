/*
 * Matches file masks against long and short names without regard to case. The constructor folds
 * the mask once into code points; FitsText and FitsShort turn a name into code points folded the
 * same way, and Fits compares the two. A mask such as "*.jpeg" skips all that: the header's
 * EndsInExt compares the name's last bytes.
 */
#include "catalog/long_name_match.h"

#include <algorithm>
#include <array>

#include "catalog/real_names.h"
#include "host/code_page.h"

char32_t FoldCase(char32_t C) {
    if (C < 0x80) return C >= 'A' && C <= 'Z' ? C + 32 : C;
    // 0xD7 is the multiplication sign, standing among the capitals without a lower case. É, 0xC9,
    // becomes 0xE9.
    if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 32;
    if (C >= 0x100 && C <= 0x17F) {
        if (C == 0x178) return 0xFF;
        // Latin Extended-A pairs capitals with the next code point; from 0x139 to 0x148
        // and from 0x179 on the capitals stand at odd places.
        const bool OddCapitals = (C >= 0x139 && C <= 0x148) || C >= 0x179;
        // These have no partner next to them in the block, and the parity rule below would turn
        // them into unrelated letters.
        if (C == 0x130 || C == 0x131 || C == 0x138 || C == 0x149 || C == 0x17F) return C;
        // For example 0x139 is odd and becomes 0x13A, while in the even ranges 0x100 becomes
        // 0x101.
        if (OddCapitals) return (C & 1) ? C + 1 : C;
        return (C & 1) ? C : C + 1;
    }
    if ((C >= 0x391 && C <= 0x3A9 && C != 0x3A2) || (C >= 0x410 && C <= 0x42F)) return C + 32;
    if (C >= 0x400 && C <= 0x40F) return C + 80;
    return C;
}

std::string FoldedName(std::string_view Name) {
    std::string Out;
    Out.reserve(Name.size());
    for (size_t Pos = 0; Pos < Name.size();) {
        const uint8_t B = uint8_t(Name[Pos]);
        if (B < 0x80) {
            Out += char(B >= 'A' && B <= 'Z' ? B + 32 : B);
            ++Pos;
        } else if (auto C = DecodeUtf8(Name, Pos)) {
            AppendUtf8(Out, FoldCase(*C));
        } else {
            Out += char(B);
            ++Pos;
        }
    }
    return Out;
}

TLongNamePattern::TLongNamePattern(std::string_view Cp437Mask) {
    for (const char B : Cp437Mask) {
        const char32_t C = B == '*' || B == '?' ? char32_t(B) : FoldCase(Cp437ToUnicode(uint8_t(B)));
        // Runs of "*" are one "*".
        if (C == '*' && !Mask.empty() && Mask.back() == '*') continue;
        Mask.push_back(C);
    }
    Empty = Mask.empty();
    // "*.TAR.GZ" qualifies too, with Ext ".tar.gz". "*.*" does not, because of its second star,
    // nor does "*.", which is too short; both go through Fits.
    if (Mask.size() > 2 && Mask[0] == '*' && Mask[1] == '.' &&
        std::all_of(Mask.begin() + 2, Mask.end(), [](char32_t C) { return C < 0x80 && C != '*' && C != '?'; })) {
        PlainExt = true;
        for (size_t I = 1; I < Mask.size(); ++I) Ext.push_back(char(Mask[I]));
    }
}

// With mask "*ab" and name "aab", the star first takes nothing, "a" fits and "b" fails on the
// second "a". The walk returns to just after the star with Mark 1, and "ab" then fits to the end.
// Earlier stars need no retry, since the last one can take up whatever they would.
bool TLongNamePattern::Fits(const char32_t* Name, size_t N) const {
    // The classic walk with one point to come back to: the last "*" and the name
    // position it last took.
    size_t I = 0, J = 0, Star = SIZE_MAX, Mark = 0;
    const size_t M = Mask.size();
    while (J < N) {
        if (I < M && Mask[I] == '*') {
            Star = I++;
            Mark = J;
        } else if (I < M && (Mask[I] == '?' || Mask[I] == Name[J])) {
            ++I;
            ++J;
        } else if (Star != SIZE_MAX) {
            I = Star + 1;
            J = ++Mark;
        } else {
            return false;
        }
    }
    while (I < M && Mask[I] == '*') ++I;
    return I == M;
}

bool TLongNamePattern::FitsText(std::string_view Name) const {
    if (Empty || Name.empty()) return false;
    // Each character uses at least one byte of the name, so a name of up to MaxRealNameBytes bytes
    // fits in whole.
    std::array<char32_t, MaxRealNameBytes> Text;
    size_t N = 0;
    for (size_t Pos = 0; Pos < Name.size() && N < Text.size();) {
        const uint8_t B = uint8_t(Name[Pos]);
        if (B < 0x80) {
            Text[N++] = B >= 'A' && B <= 'Z' ? char32_t(B + 32) : char32_t(B);
            ++Pos;
            continue;
        }
        if (auto C = DecodeUtf8(Name, Pos)) {
            Text[N++] = FoldCase(*C);
        } else {
            // One past the last Unicode code point, 0x10FFFF, so it equals no character of a mask.
            Text[N++] = 0x110000;  // no character: fits "?" and "*" only
            ++Pos;
        }
    }
    return Fits(Text.data(), N);
}

bool TLongNamePattern::FitsShort(std::string_view Name) const {
    if (Empty || Name.empty()) return false;
    std::array<char32_t, 256> Text;
    size_t N = 0;
    for (const char B : Name) {
        if (N == Text.size()) break;
        // The same conversion as the mask's: É (0x90) and é (0x82) in code page 437 both end as
        // 0xE9.
        Text[N++] = FoldCase(Cp437ToUnicode(uint8_t(B)));
    }
    return Fits(Text.data(), N);
}
