#pragma once
// The long name of a FAT directory entry, as the disk has it.
//
// 1. The long-name entries (attribute 0x0F) that stand before a short entry are handed
//    to Take in on-disk order; Reset forgets them (a deleted entry breaks a chain).
// 2. NameFor(short entry) gives the long name in UTF-8 when those entries form one whole
//    chain for it: the first marked last (0x40) with its count N, then N-1 down to 1,
//    each directly after the other, every one with the checksum of the short entry's
//    11 name bytes, and UTF-16 text that is well formed (surrogates in pairs; no 0, no
//    control character, "/" or "\" inside; a 0 ends it early, filling 0xFFFF after).
//    A chain that fits in none of these ways gives no name: it is ignored, never put
//    on the entry.
// 3. Without a chain, the case bits of the short entry (byte 12: 0x08 lower-case base
//    name, 0x10 lower-case extension, as Windows NT keeps an all-lower-case part) give
//    the name with those parts in lower case; else the name is empty.
// The chain is forgotten after NameFor, whatever it gave.
#include <array>
#include <cstdint>
#include <string>

// The checksum a long-name entry carries of the 11 name bytes of its short entry.
uint8_t ShortNameChecksum(const uint8_t* Name11);

class TLongNameChain {
public:
    void Reset() { Next = 0; }
    void Take(const uint8_t* Entry);
    std::string NameFor(const uint8_t* ShortEntry);

private:
    static constexpr int MaxParts = 20;  // 20 x 13 characters hold the longest name, 255
    std::array<char16_t, MaxParts * 13> Units{};
    int Parts = 0;  // in the chain being taken
    int Next = 0;   // the sequence number the next entry must carry; 0: no chain
    uint8_t Checksum = 0;
};
