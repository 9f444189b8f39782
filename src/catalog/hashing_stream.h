// A stream that passes every byte through to another and hashes it on the way: the
// hash of a log as it is read, so that a companion binds to exactly the bytes the
// catalogue came from. Sequential is false once a read started anywhere but where the
// bytes hashed so far end (the hash is then not that of the file).
#pragma once

#include "catalog/content_hash.h"
#include "platform/core/streams.h"

class THashingStream : public TStream {
public:
    explicit THashingStream(TStream& AInner) : Inner(AInner) {}

    const TContentHash& Hash() const { return Hashed; }
    bool Sequential() const { return InOrder; }

    int64_t GetPos() override { return Inner.GetPos(); }
    int64_t GetSize() override { return Inner.GetSize(); }
    void Seek(int64_t Pos) override { Inner.Seek(Pos); }
    void Truncate() override { Inner.Truncate(); }
    void Flush() override { Inner.Flush(); }

    // Reads and hashes the rest of the stream from where the bytes hashed end.
    void HashRest();

protected:
    size_t DoRead(uint8_t* Buf, size_t Count) override;
    void DoWrite(const uint8_t* Buf, size_t Count) override;

private:
    TStream& Inner;
    TContentHash Hashed;
    bool InOrder = true;
};
