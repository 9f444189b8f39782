// One file read from start to end in blocks, into a buffer small enough to stay in the
// processor's cache (which makes reading several times faster than into a buffer the
// size of the file). Read, not mapped: a file cut short by someone else while it is
// read then gives a short read, never a fault.
//
// 1. Open names the file (a DOS path through the drive table, or a host path).
// 2. Ensure(N) brings at least N bytes (at most BlockSize), or all that are left, to
//    stand from Pos to End; the bytes before Pos are gone.
// 3. Left() is what is left of the file from Pos on, in the buffer or not.
// 4. Rewind goes back to the start of the file open, to read it again.
// 5. OffsetOf(P) is the place in the file of a byte in the buffer; TakeFile hands the
//    open file on to the caller (to read it again by its places) and closes the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/content_hash.h"

class TBlockReader {
public:
    static constexpr size_t BlockSize = 64 * 1024;

    TBlockReader();
    ~TBlockReader();
    TBlockReader(const TBlockReader&) = delete;
    TBlockReader& operator=(const TBlockReader&) = delete;

    // False when the file cannot be opened.
    bool Open(const std::string& Path);
    void Close();
    // False when the file cannot be read again from its start.
    bool Rewind();

    size_t Left() const { return size_t(End - Pos) + Unread; }
    uint64_t OffsetOf(const uint8_t* P) const { return BufferOffset + uint64_t(P - Buffer.get()); }
    // The descriptor, now the caller's to close; -1 when none is open.
    int TakeFile();
    // The size of the file open.
    size_t FileSize() const { return Size; }
    // While set, every byte read from the file is hashed into it, in order.
    TContentHash* Hashing = nullptr;
    // Reads (and hashes) what is left of the file; the bytes before End stay.
    void ReadRest();
    void Ensure(size_t N) {
        if (size_t(End - Pos) < N && Unread > 0) Refill();
    }

    const uint8_t* Pos = nullptr;  // the next byte
    const uint8_t* End = nullptr;  // past the bytes in the buffer

private:
    void Refill();

    std::unique_ptr<uint8_t[]> Buffer;
    size_t Unread = 0;          // bytes of the file not yet in the buffer
    uint64_t BufferOffset = 0;  // the place in the file of the buffer's first byte
    size_t Size = 0;
    int Fd = -1;
};
