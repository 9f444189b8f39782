/*
 * Forwards reads and writes to the inner stream and adds the bytes to the hash once they have
 * succeeded; an inner error is copied to this stream instead.
 */
#include "catalog/hashing_stream.h"

#include <vector>

size_t THashingStream::DoRead(uint8_t* Buf, size_t Count) {
    // Checked before the read moves the position; once cleared, the flag stays so.
    if (Inner.GetPos() != int32_t(Hashed.Length())) InOrder = false;
    Inner.Read(Buf, Count);
    if (Inner.Status != stOk) {
        SetError(Inner.Status, Inner.ErrorInfo);
        return 0;
    }
    Hashed.Update(Buf, Count);
    return Count;
}

void THashingStream::DoWrite(const uint8_t* Buf, size_t Count) {
    Inner.Write(Buf, Count);
    if (Inner.Status != stOk) {
        SetError(Inner.Status, Inner.ErrorInfo);
        return;
    }
    Hashed.Update(Buf, Count);
}

void THashingStream::HashRest() {
    const int32_t Size = Inner.GetSize();
    if (Status != stOk || Inner.Status != stOk || Size < int32_t(Hashed.Length())) return;
    Inner.Seek(int32_t(Hashed.Length()));
    std::vector<uint8_t> Block(64 * 1024);
    for (int32_t Left = Size - int32_t(Hashed.Length()); Left > 0 && Status == stOk;) {
        const size_t N = std::min<size_t>(Block.size(), size_t(Left));
        // Goes through this stream's own Read, so DoRead does the hashing.
        Read(Block.data(), N);
        Left -= int32_t(N);
    }
}
