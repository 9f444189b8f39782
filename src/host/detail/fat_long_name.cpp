/*
 * Rebuilds the long name of a FAT entry from the 13-character pieces that stand before it. Take
 * fills Units from the back, as the last piece comes first on disk, while Next counts down to the
 * piece expected. NameFor uses the text only when Next has reached -1 and the checksum fits, and
 * otherwise falls back on the case bits of the short entry.
 */
#include "host/detail/fat_long_name.h"

#include <string_view>

#include "host/code_page.h"

// Rotates the sum right by one bit, then adds the next byte, all in 8 bits: a sum of 0x01 becomes
// 0x80 before the addition.
uint8_t ShortNameChecksum(const uint8_t* Name11) {
    uint8_t Sum = 0;
    for (int I = 0; I < 11; ++I) Sum = uint8_t(((Sum & 1) << 7) + (Sum >> 1) + Name11[I]);
    return Sum;
}

void TLongNameChain::Take(const uint8_t* E) {
    const int Seq = E[0] & 0x1F;
    const bool First = E[0] & 0x40;
    // The type byte is 0 and the cluster field 0 in every long-name entry.
    const bool Shaped = Seq >= 1 && Seq <= MaxParts && !(E[0] & 0x80) && E[12] == 0 && E[26] == 0 && E[27] == 0;
    if (!Shaped) {
        Next = 0;
        return;
    }
    if (First) {
        Parts = Seq;
        Checksum = E[13];
    } else if (Next == 0 || Seq != Next || E[13] != Checksum) {
        // After a complete chain Next is -1, which no sequence number equals, so a further piece
        // not marked first drops that chain too.
        Next = 0;
        return;
    }
    // Characters 1-5 at byte 1, 6-11 at byte 14, 12-13 at byte 28.
    static constexpr int Offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    // Piece 2 fills units 13 to 25; with Seq at most 20 the last unit written is 259, the end of
    // the array.
    char16_t* Out = Units.data() + (Seq - 1) * 13;
    for (int I = 0; I < 13; ++I) Out[I] = char16_t(E[Offsets[I]] | E[Offsets[I] + 1] << 8);
    Next = Seq - 1;
    if (Next == 0) Next = -1;  // complete: only the short entry may follow
}

namespace {

// The chain's text in UTF-8; empty when it is not well formed.
std::string Utf16Name(const char16_t* Units, size_t Count) {
    size_t Length = Count;
    for (size_t I = 0; I < Count; ++I)
        if (Units[I] == 0) {
            Length = I;
            for (size_t J = I + 1; J < Count; ++J)
                if (Units[J] != 0xFFFF) return {};
            break;
        }
    std::string Out;
    for (size_t I = 0; I < Length; ++I) {
        char32_t C = Units[I];
        if (C >= 0xD800 && C <= 0xDBFF) {
            if (I + 1 >= Length || Units[I + 1] < 0xDC00 || Units[I + 1] > 0xDFFF) return {};
            C = 0x10000 + ((C - 0xD800) << 10) + (Units[++I] - 0xDC00);
        } else if (C >= 0xDC00 && C <= 0xDFFF) {
            return {};
        }
        if (C < 0x20 || C == 0x7F || C == '/' || C == '\\') return {};
        AppendUtf8(Out, C);
    }
    return Out;
}

// The short name with the parts its case bits mark in lower case; empty without them.
std::string CaseBitsName(const uint8_t* E) {
    const bool LowBase = E[12] & 0x08, LowExt = E[12] & 0x10;
    if (!LowBase && !LowExt) return {};
    std::string Base(reinterpret_cast<const char*>(E), 8), Ext(reinterpret_cast<const char*>(E + 8), 3);
    // A first byte of 0xE5 would mark the entry as deleted, so the disk keeps 0x05 in its place.
    if (Base[0] == 0x05) Base[0] = char(0xE5);
    while (!Base.empty() && Base.back() == ' ') Base.pop_back();
    while (!Ext.empty() && Ext.back() == ' ') Ext.pop_back();
    const auto Lower = [](std::string& S) {
        for (char& C : S)
            if (C >= 'A' && C <= 'Z') C = char(C + 32);
    };
    if (LowBase) Lower(Base);
    if (LowExt) Lower(Ext);
    std::string Name = Ext.empty() ? Base : Base + "." + Ext;
    for (const char C : Name)
        if (C == '/' || C == '\\' || uint8_t(C) < 0x20) return {};
    return Cp437ToUtf8(Name);
}

}  // namespace

std::string TLongNameChain::NameFor(const uint8_t* ShortEntry) {
    const bool Complete = Next == -1 && Checksum == ShortNameChecksum(ShortEntry);
    Next = 0;
    if (Complete) {
        std::string Name = Utf16Name(Units.data(), size_t(Parts) * 13);
        if (!Name.empty()) return Name;
    }
    return CaseBitsName(ShortEntry);
}
