#include "host/detail/fat_long_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using TEntry = std::array<uint8_t, 32>;

TEntry ShortEntry(const char* Name11, uint8_t CaseBits = 0) {
    TEntry E{};
    std::memcpy(E.data(), Name11, 11);
    E[11] = 0x20;
    E[12] = CaseBits;
    return E;
}

// The long-name entries of Units for Short, in on-disk order (the last part first).
std::vector<TEntry> LongEntries(const std::u16string& Units, const TEntry& Short) {
    std::u16string Padded = Units;
    if (Padded.size() % 13) Padded.push_back(0);
    while (Padded.size() % 13) Padded.push_back(0xFFFF);
    const int Parts = int(Padded.size() / 13);
    static constexpr int Offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    std::vector<TEntry> Out;
    for (int Seq = Parts; Seq >= 1; --Seq) {
        TEntry E{};
        E[0] = uint8_t(Seq | (Seq == Parts ? 0x40 : 0));
        E[11] = 0x0F;
        E[13] = ShortNameChecksum(Short.data());
        for (int I = 0; I < 13; ++I) {
            const char16_t C = Padded[size_t((Seq - 1) * 13 + I)];
            E[size_t(Offsets[I])] = uint8_t(C & 0xFF);
            E[size_t(Offsets[I]) + 1] = uint8_t(C >> 8);
        }
        Out.push_back(E);
    }
    return Out;
}

std::string NameAfter(const std::vector<TEntry>& Longs, const TEntry& Short) {
    TLongNameChain Chain;
    for (const TEntry& E : Longs) Chain.Take(E.data());
    return Chain.NameFor(Short.data());
}

}  // namespace

TEST(FatLongName, ChecksumIsTheOneWindowsWrites) {
    // The short name of "A long name.txt" as mtools and Windows make it.
    EXPECT_EQ(ShortNameChecksum(reinterpret_cast<const uint8_t*>("ALONGN~1TXT")), 0x42);
    EXPECT_EQ(ShortNameChecksum(reinterpret_cast<const uint8_t*>("MIXED   TXT")), 0x46);
}

TEST(FatLongName, WholeChainsGiveTheirNames) {
    const TEntry Short = ShortEntry("RSUM~1  DOC");
    const struct {
        std::u16string Units;
        std::string Utf8;
    } Cases[] = {
        {u"a", "a"},
        {u"exactly13char", "exactly13char"},                                  // fills a part, no 0 after
        {u"r\u00e9sum\u00e9 final.docx", "r\xc3\xa9sum\xc3\xa9 final.docx"},  // two parts
        {u"\U0001F600 smile", "\xf0\x9f\x98\x80 smile"},                      // a surrogate pair
        {std::u16string(255, u'x'), std::string(255, 'x')},                   // the longest, 20 parts
    };
    for (const auto& C : Cases) EXPECT_EQ(NameAfter(LongEntries(C.Units, Short), Short), C.Utf8);
}

TEST(FatLongName, ChainsThatDoNotFitGiveNoName) {
    const TEntry Short = ShortEntry("ALONGN~1TXT");
    const std::vector<TEntry> Good = LongEntries(u"A long name for a test file.txt", Short);  // 3 parts
    ASSERT_EQ(NameAfter(Good, Short), "A long name for a test file.txt");
    const std::vector<std::function<void(std::vector<TEntry>&)>> Damage = {
        [](auto& L) { L[1][13] ^= 1; },           // a checksum that differs
        [](auto& L) { std::swap(L[1], L[2]); },   // parts out of order
        [](auto& L) { L.erase(L.begin()); },      // the first (last-marked) part lost
        [](auto& L) { L.erase(L.begin() + 1); },  // a part in the middle lost
        [](auto& L) { L[0][0] &= 0x1F; },         // no part marked last
        [](auto& L) { L[2][26] = 5; },            // a cluster in a long-name entry
        [](auto& L) {
            L[2][1] = '/';
            L[2][2] = 0;
        },  // a character no name holds
        [](auto& L) {
            L[2][1] = 0;
            L[2][2] = 0xD8;
        },  // a surrogate without its pair
        [](auto& L) {
            L[0][30] = 'x';
            L[0][31] = 0;
        },  // text after the terminating 0
    };
    for (size_t I = 0; I < Damage.size(); ++I) {
        std::vector<TEntry> L = Good;
        Damage[I](L);
        EXPECT_EQ(NameAfter(L, Short), "") << "damage " << I;
    }
    // The right chain for another short entry fits none but its own.
    EXPECT_EQ(NameAfter(Good, ShortEntry("OTHER   TXT")), "");
}

TEST(FatLongName, ADeletedEntryOrTheShortEntryEndsAChain) {
    const TEntry Short = ShortEntry("ALONGN~1TXT");
    TLongNameChain Chain;
    for (const TEntry& E : LongEntries(u"A long name.txt", Short)) Chain.Take(E.data());
    Chain.Reset();
    EXPECT_EQ(Chain.NameFor(Short.data()), "");
    for (const TEntry& E : LongEntries(u"A long name.txt", Short)) Chain.Take(E.data());
    EXPECT_EQ(Chain.NameFor(Short.data()), "A long name.txt");
    EXPECT_EQ(Chain.NameFor(Short.data()), "") << "a chain belongs to one short entry";
}

TEST(FatLongName, CaseBitsGiveTheNameWithoutAChain) {
    TLongNameChain Chain;
    const struct {
        const char* Name11;
        uint8_t Bits;
        std::string Name;
    } Cases[] = {
        {"LOWER   TXT", 0x18, "lower.txt"}, {"LOWER   TXT", 0x08, "lower.TXT"}, {"LOWER   TXT", 0x10, "LOWER.txt"},
        {"README     ", 0x08, "readme"},    {"README  TXT", 0x00, ""},
    };
    for (const auto& C : Cases) EXPECT_EQ(Chain.NameFor(ShortEntry(C.Name11, C.Bits).data()), C.Name) << C.Name11;
}
