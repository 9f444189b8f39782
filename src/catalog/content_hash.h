// XXH64 (seed 0) of a run of bytes, fed in pieces of any size: what binds a companion
// file to the bytes of its log. The same value as `xxhsum -H64` (or `xxh64sum`) prints.
#pragma once

#include <cstddef>
#include <cstdint>

class TContentHash {
public:
    void Update(const void* Data, size_t Length);
    uint64_t Digest() const;
    uint64_t Length() const { return Total; }

private:
    uint64_t Lanes[4] = {0x9E3779B185EBCA87ull + 0xC2B2AE3D27D4EB4Full, 0xC2B2AE3D27D4EB4Full, 0,
                         0 - 0x9E3779B185EBCA87ull};
    uint8_t Pending[32] = {};
    size_t PendingLength = 0;
    uint64_t Total = 0;
};

uint64_t ContentHash(const void* Data, size_t Length);

// Hashes the whole file open as Fd (read from its start, the position left alone);
// false, errno set, when it cannot be read.
bool HashDescriptor(int Fd, TContentHash& Hash);
