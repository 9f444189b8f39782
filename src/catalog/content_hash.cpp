/*
 * Computes XXH64 with seed 0 over data that arrives in pieces of any length. Update runs whole
 * 32-byte stripes through four lanes and keeps the rest in Pending; Digest joins the lanes, mixes
 * in the total length and the rest, and scrambles the result. How the data is cut into pieces
 * makes no difference to the hash.
 */
#include "catalog/content_hash.h"

#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t P1 = 0x9E3779B185EBCA87ull, P2 = 0xC2B2AE3D27D4EB4Full, P3 = 0x165667B19E3779F9ull,
                   P4 = 0x85EBCA77C2B2AE63ull, P5 = 0x27D4EB2F165667C5ull;

uint64_t Rotl(uint64_t V, int R) { return V << R | V >> (64 - R); }

// The copy allows any alignment, and the swap on big-endian hosts keeps the hash the same
// everywhere.
uint64_t Read64(const uint8_t* P) {
    uint64_t V;
    std::memcpy(&V, P, 8);
    if constexpr (std::endian::native == std::endian::big) V = __builtin_bswap64(V);
    return V;
}

uint32_t Read32(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

uint64_t Round(uint64_t Acc, uint64_t Input) { return Rotl(Acc + Input * P2, 31) * P1; }

uint64_t Merge(uint64_t Acc, uint64_t Lane) { return (Acc ^ Round(0, Lane)) * P1 + P4; }

// Each lane takes 8 bytes of every 32-byte stripe, so P must hold Count * 32 bytes.
void Stripes(uint64_t* L, const uint8_t* P, size_t Count) {
    uint64_t A = L[0], B = L[1], C = L[2], D = L[3];
    for (size_t I = 0; I < Count; ++I, P += 32) {
        A = Round(A, Read64(P));
        B = Round(B, Read64(P + 8));
        C = Round(C, Read64(P + 16));
        D = Round(D, Read64(P + 24));
    }
    L[0] = A, L[1] = B, L[2] = C, L[3] = D;
}

}  // namespace

void TContentHash::Update(const void* Data, size_t Length) {
    const auto* P = static_cast<const uint8_t*>(Data);
    Total += Length;
    if (PendingLength > 0) {
        // Fills up the stripe left from before. With 20 bytes pending, 50 new ones give 12 to it,
        // then one whole stripe, and leave 6 pending.
        const size_t Take = Length < 32 - PendingLength ? Length : 32 - PendingLength;
        std::memcpy(Pending + PendingLength, P, Take);
        PendingLength += Take;
        P += Take;
        Length -= Take;
        if (PendingLength < 32) return;
        Stripes(Lanes, Pending, 1);
        PendingLength = 0;
    }
    Stripes(Lanes, P, Length / 32);
    P += Length / 32 * 32;
    PendingLength = Length % 32;
    if (PendingLength) std::memcpy(Pending, P, PendingLength);
}

// Changes nothing in the object, so more data may be added afterwards and a new digest taken.
uint64_t TContentHash::Digest() const {
    uint64_t H;
    if (Total >= 32) {
        H = Rotl(Lanes[0], 1) + Rotl(Lanes[1], 7) + Rotl(Lanes[2], 12) + Rotl(Lanes[3], 18);
        for (const uint64_t Lane : Lanes) H = Merge(H, Lane);
    } else {
        // Below 32 bytes no stripe has run, so the lanes hold nothing of the data and are left
        // out.
        H = P5;
    }
    H += Total;
    const uint8_t* P = Pending;
    size_t Left = PendingLength;
    // The rest goes in by eights, then one four, then single bytes: 31 bytes make three, one and
    // three steps.
    for (; Left >= 8; Left -= 8, P += 8) H = Rotl(H ^ Round(0, Read64(P)), 27) * P1 + P4;
    if (Left >= 4) {
        H = Rotl(H ^ uint64_t(Read32(P)) * P1, 23) * P2 + P3;
        Left -= 4;
        P += 4;
    }
    for (; Left > 0; --Left, ++P) H = Rotl(H ^ uint64_t(*P) * P5, 11) * P1;
    H ^= H >> 33;
    H *= P2;
    H ^= H >> 29;
    H *= P3;
    H ^= H >> 32;
    return H;
}

uint64_t ContentHash(const void* Data, size_t Length) {
    TContentHash H;
    H.Update(Data, Length);
    return H.Digest();
}

// Hashes the file from its start to its end by offsets, so the descriptor's position is neither
// used nor moved. On false, Hash holds only the part read before the error.
bool HashDescriptor(int Fd, TContentHash& Hash) {
    Hash = TContentHash();
    std::vector<uint8_t> Block(256 * 1024);
    for (off_t At = 0;;) {
        const ssize_t Got = ::pread(Fd, Block.data(), Block.size(), At);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) return false;
        if (Got == 0) return true;
        Hash.Update(Block.data(), size_t(Got));
        At += Got;
    }
}
