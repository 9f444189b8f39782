/*
 * Carries typed values and whole objects as little-endian bytes to and from a file or memory. The
 * typed methods all end in Read and Write, which check Status and pass the bytes to the concrete
 * stream's DoRead and DoWrite. Put writes the type word of a registered record and lets the object
 * store itself; Get looks the word up and calls Load, which may call Get again for nested objects.
 * The first error stays in Status until Reset, and meanwhile reads give zeros and new writes are
 * dropped, so a caller can check once after many calls.
 */
#include "platform/core/streams.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "host/dos_file.h"
#include "host/file_descriptor.h"

namespace {

// The registry of stream types, by number. It only ever grows, at start-up.
std::map<uint16_t, const TStreamRec*>& Registry() {
    // Built on the first call, so a registration from another file's static initialiser works
    // whatever order the files are initialised in.
    static std::map<uint16_t, const TStreamRec*> Types;
    return Types;
}

// The one place that opens a file for a stream: DOS paths go through the drive table.
int OpenStreamFile(std::string_view FileName, StreamMode Mode) {
    switch (Mode) {
        case StreamMode::Create:
            return OpenFile(FileName, OpenMode::Create);
        case StreamMode::OpenRead:
            return OpenFile(FileName, OpenMode::ReadOnly);
        case StreamMode::OpenReadWrite:
            return OpenFile(FileName, OpenMode::ReadWrite);
    }
    return -1;
}

}  // namespace

void TStreamable::Store(TStream&) const {}

bool RegisterType(const TStreamRec& Rec) {
    // The map keeps the record's address, so Rec must outlive it. emplace leaves an existing entry
    // alone; comparing addresses then tells a repeated registration from a clash.
    auto [It, Added] = Registry().emplace(Rec.Type, &Rec);
    return Added || It->second == &Rec;
}

const TStreamRec* FindStreamRec(uint16_t Type) {
    auto It = Registry().find(Type);
    return It == Registry().end() ? nullptr : It->second;
}

// ---- TStream -------------------------------------------------------------------------

void TStream::Error(int Code, int Info) {
    Status = Code;
    ErrorInfo = Info;
}

// DoRead may stop short and is skipped once Status is an error; the rest is zeroed either way. A
// ReadLong that gets only the byte 5 returns 5, with stReadError set.
void TStream::Read(void* Buf, size_t Count) {
    auto* Out = static_cast<uint8_t*>(Buf);
    size_t Got = 0;
    if (Status == stOk && Count > 0) Got = DoRead(Out, Count);
    if (Got < Count) std::memset(Out + Got, 0, Count - Got);
}

void TStream::Write(const void* Buf, size_t Count) {
    if (Status == stOk && Count > 0) DoWrite(static_cast<const uint8_t*>(Buf), Count);
}

uint8_t TStream::ReadByte() {
    uint8_t B[1];
    Read(B, 1);
    return B[0];
}

uint16_t TStream::ReadWord() {
    uint8_t B[2];
    Read(B, 2);
    return static_cast<uint16_t>(B[0] | (B[1] << 8));
}

int32_t TStream::ReadLong() {
    uint8_t B[4];
    Read(B, 4);
    // Each byte is widened before the shift, because a top byte of 0x80 or more would overflow a
    // signed int. FE FF FF FF gives -2.
    uint32_t V = uint32_t(B[0]) | (uint32_t(B[1]) << 8) | (uint32_t(B[2]) << 16) | (uint32_t(B[3]) << 24);
    return static_cast<int32_t>(V);
}

void TStream::WriteByte(uint8_t V) { Write(&V, 1); }

void TStream::WriteWord(uint16_t V) {
    const uint8_t B[2] = {uint8_t(V), uint8_t(V >> 8)};
    Write(B, 2);
}

void TStream::WriteLong(int32_t V) {
    auto U = static_cast<uint32_t>(V);
    const uint8_t B[4] = {uint8_t(U), uint8_t(U >> 8), uint8_t(U >> 16), uint8_t(U >> 24)};
    Write(B, 4);
}

std::string TStream::ReadStr() {
    size_t Len = ReadByte();
    std::string S(Len, '\0');
    Read(S.data(), Len);
    if (Status != stOk) return {};
    return S;
}

void TStream::WriteStr(std::string_view Text) {
    size_t Len = std::min<size_t>(Text.size(), 255);
    WriteByte(static_cast<uint8_t>(Len));
    Write(Text.data(), Len);
}

TPoint TStream::ReadPoint() {
    TPoint P;
    P.X = ReadInt16();
    P.Y = ReadInt16();
    return P;
}

void TStream::WritePoint(TPoint P) {
    WriteInt16(static_cast<int16_t>(P.X));
    WriteInt16(static_cast<int16_t>(P.Y));
}

TRect TStream::ReadRect() {
    TRect R;
    R.A = ReadPoint();
    R.B = ReadPoint();
    return R;
}

void TStream::WriteRect(const TRect& R) {
    WritePoint(R.A);
    WritePoint(R.B);
}

void TStream::Put(const TStreamable* P) {
    if (P == nullptr) {
        WriteWord(0);
        return;
    }
    const TStreamRec* Rec = P->StreamRec();
    // Records are compared by address, so a different record with the same number is refused too.
    // This comes before the type word is written, as a word without its object would mislead Get.
    if (Rec == nullptr || FindStreamRec(Rec->Type) != Rec) {
        SetError(stPutError, Rec ? Rec->Type : 0);
        return;
    }
    WriteWord(Rec->Type);
    P->Store(*this);
}

std::unique_ptr<TStreamable> TStream::Get() {
    uint16_t Type = ReadWord();
    if (Status != stOk || Type == 0) return nullptr;
    const TStreamRec* Rec = FindStreamRec(Type);
    if (Rec == nullptr || Rec->Load == nullptr) {
        SetError(stGetError, Type);
        return nullptr;
    }
    // GetDepth counts the Loads now running: 256 nested objects load, the next one inside them
    // fails. Damaged data therefore cannot recurse without end.
    if (GetDepth >= MaxGetDepth) {
        SetError(stError, 0);
        return nullptr;
    }
    ++GetDepth;
    // Lowers the count even when Load throws.
    struct DepthGuard {
        int& D;
        ~DepthGuard() { --D; }
    } Guard{GetDepth};
    return Rec->Load(*this);
}

// ---- TDosStream ----------------------------------------------------------------------

TDosStream::TDosStream(std::string_view FileName, StreamMode Mode) {
    Handle = OpenStreamFile(FileName, Mode);
    if (Handle < 0) SetError(stInitError, errno);
}

TDosStream::~TDosStream() {
    if (Handle >= 0) ::close(Handle);
}

int64_t TDosStream::GetPos() {
    if (Status != stOk) return -1;
    off_t P = ::lseek(Handle, 0, SEEK_CUR);
    if (P < 0) {
        SetError(stError, errno);
        return -1;
    }
    return static_cast<int64_t>(P);
}

int64_t TDosStream::GetSize() {
    if (Status != stOk) return -1;
    struct stat St {};
    if (::fstat(Handle, &St) != 0) {
        SetError(stError, errno);
        return -1;
    }
    return static_cast<int64_t>(St.st_size);
}

void TDosStream::Seek(int64_t Pos) {
    if (Status != stOk) return;
    if (Pos < 0) {
        SetError(stError, EINVAL);
        return;
    }
    if (::lseek(Handle, static_cast<off_t>(Pos), SEEK_SET) < 0) SetError(stError, errno);
}

void TDosStream::Truncate() {
    if (Status != stOk) return;
    off_t P = ::lseek(Handle, 0, SEEK_CUR);
    // ftruncate sets the exact length, so a position past the end lengthens the file.
    if (P < 0 || ::ftruncate(Handle, P) != 0) SetError(stError, errno);
}

size_t TDosStream::DoRead(uint8_t* Buf, size_t Count) {
    size_t Got = 0;
    // One read may deliver less than asked, so the loop continues until Count or the end of the
    // file.
    while (Got < Count) {
        ssize_t N = ::read(Handle, Buf + Got, Count - Got);
        if (N < 0) {
            if (errno == EINTR) continue;
            SetError(stError, errno);
            return Got;
        }
        if (N == 0) {
            SetError(stReadError, 0);
            return Got;
        }
        Got += static_cast<size_t>(N);
    }
    return Got;
}

void TDosStream::DoWrite(const uint8_t* Buf, size_t Count) {
    if (int Err = WriteAll(Handle, {Buf, Count})) SetError(stWriteError, Err);
}

// ---- TBufStream ----------------------------------------------------------------------

TBufStream::TBufStream(std::string_view FileName, StreamMode Mode, size_t BufSize)
    : TDosStream(FileName, Mode), Buffer(std::max<size_t>(BufSize, 16)) {
    // The buffer has at least 16 bytes, even for a BufSize of 0, so the copy loops can advance.
    if (Status == stOk) {
        off_t P = ::lseek(Handle, 0, SEEK_CUR);
        BufStart = P < 0 ? 0 : static_cast<int64_t>(P);
    }
}

TBufStream::~TBufStream() {
    // Has to happen here, before the base destructor closes the handle. An error now is lost with
    // the object; a caller who needs to know calls Flush first and checks Status.
    if (Handle >= 0) FlushBuffer();
}

// Leaves the buffer empty and BufStart at the current position, even with nothing to write. Only
// BufPos is added, so bytes read ahead but not consumed are fetched again later: BufStart 4096,
// BufPos 10 and BufEnd 100 give BufStart 4106.
void TBufStream::FlushBuffer() {
    // Pending writes go out even after an error elsewhere: they are the caller's data.
    if (Dirty && Handle >= 0) {
        // Cleared before the attempt, so the destructor does not repeat a failed write.
        Dirty = false;
        if (::lseek(Handle, static_cast<off_t>(BufStart), SEEK_SET) < 0) {
            SetError(stError, errno);
        } else if (int Err = WriteAll(Handle, {Buffer.data(), BufEnd})) {
            SetError(stWriteError, Err);
        }
    }
    BufStart += static_cast<int64_t>(BufPos);
    BufPos = 0;
    BufEnd = 0;
    if (Progress) Progress(uint64_t(BufStart));
}

void TBufStream::Flush() {
    if (Status != stOk) return;
    FlushBuffer();
}

int64_t TBufStream::GetPos() {
    if (Status != stOk) return -1;
    return BufStart + static_cast<int64_t>(BufPos);
}

int64_t TBufStream::GetSize() {
    if (Status != stOk) return -1;
    int64_t FileSize = TDosStream::GetSize();
    // Pending writes can reach past the file's end: 100 bytes on disk, BufStart 90 and BufEnd 20
    // give 110.
    if (Dirty) FileSize = std::max(FileSize, BufStart + static_cast<int64_t>(BufEnd));
    return FileSize;
}

void TBufStream::Seek(int64_t Pos) {
    if (Status != stOk) return;
    if (Pos < 0) {
        SetError(stError, EINVAL);
        return;
    }
    // A seek inside the data already read keeps the buffer.
    if (!Dirty && Pos >= BufStart && Pos <= BufStart + static_cast<int64_t>(BufEnd)) {
        BufPos = static_cast<size_t>(Pos - BufStart);
        return;
    }
    FlushBuffer();
    // The handle itself is not moved; DoRead and FlushBuffer seek to BufStart before they
    // transfer.
    BufStart = Pos;
}

void TBufStream::Truncate() {
    if (Status != stOk) return;
    const int64_t Pos = GetPos();
    if (Dirty) BufEnd = BufPos;  // drop pending writes beyond the cut
    // On a clean buffer this discards bytes read ahead, which may lie beyond the cut.
    FlushBuffer();
    if (Status == stOk && ::ftruncate(Handle, static_cast<off_t>(Pos)) != 0) SetError(stError, errno);
}

size_t TBufStream::DoRead(uint8_t* Buf, size_t Count) {
    size_t Got = 0;
    while (Got < Count && Status == stOk) {
        if (BufPos < BufEnd) {
            size_t N = std::min(Count - Got, BufEnd - BufPos);
            std::memcpy(Buf + Got, Buffer.data() + BufPos, N);
            BufPos += N;
            Got += N;
            continue;
        }
        // The buffer is used up or holds pending writes, which must reach the file before it is
        // refilled.
        FlushBuffer();
        if (Status != stOk) break;
        if (::lseek(Handle, static_cast<off_t>(BufStart), SEEK_SET) < 0) {
            SetError(stError, errno);
            break;
        }
        ssize_t N = ::read(Handle, Buffer.data(), Buffer.size());
        if (N < 0) {
            if (errno == EINTR) continue;
            SetError(stError, errno);
            break;
        }
        if (N == 0) {
            SetError(stReadError, 0);
            break;
        }
        BufEnd = static_cast<size_t>(N);
    }
    return Got;
}

void TBufStream::DoWrite(const uint8_t* Buf, size_t Count) {
    size_t Done = 0;
    while (Done < Count && Status == stOk) {
        if (!Dirty) {
            // Switching from reading to writing: start a fresh buffer at the current position.
            BufStart += static_cast<int64_t>(BufPos);
            BufPos = 0;
            BufEnd = 0;
            Dirty = true;
        }
        // A full buffer goes out only when more bytes arrive; the next pass marks it dirty again.
        // From position 0 with a 16-byte buffer, writing 20 bytes flushes 16 and leaves 4 pending.
        if (BufPos == Buffer.size()) {
            FlushBuffer();
            continue;
        }
        size_t N = std::min(Count - Done, Buffer.size() - BufPos);
        std::memcpy(Buffer.data() + BufPos, Buf + Done, N);
        BufPos += N;
        BufEnd = std::max(BufEnd, BufPos);
        Done += N;
    }
}

// ---- TMemoryStream -------------------------------------------------------------------

void TMemoryStream::Seek(int64_t NewPos) {
    if (Status != stOk) return;
    if (NewPos < 0) {
        SetError(stError, EINVAL);
        return;
    }
    Pos = static_cast<size_t>(NewPos);
}

void TMemoryStream::Truncate() {
    if (Status != stOk) return;
    if (Pos < Data.size()) Data.resize(Pos);
}

size_t TMemoryStream::DoRead(uint8_t* Buf, size_t Count) {
    size_t Avail = Pos < Data.size() ? Data.size() - Pos : 0;
    size_t N = std::min(Count, Avail);
    if (N > 0) std::memcpy(Buf, Data.data() + Pos, N);
    Pos += N;
    if (N < Count) SetError(stReadError, 0);
    return N;
}

void TMemoryStream::DoWrite(const uint8_t* Buf, size_t Count) {
    // Pos may lie past the end, and resize zeroes the gap: 4 bytes of data and a write of 2 at Pos
    // 10 give 12 bytes.
    if (Pos + Count > Data.size()) Data.resize(Pos + Count);
    std::memcpy(Data.data() + Pos, Buf, Count);
    Pos += Count;
}
