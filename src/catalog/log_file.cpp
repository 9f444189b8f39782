#include "catalog/log_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "catalog/catalog_builder.h"
#include "host/dos_file.h"
#include "platform/collections.h"
#include "platform/stream_types.h"

namespace {

// Takes the bytes of a catalogue from a stream in large blocks, and never asks the
// stream for a byte past the end of the file: a short file shows as a failed Take, not
// as zeros.
class TLogCursor {
public:
    explicit TLogCursor(TStream& AStream) : S(AStream) {
        if (S.Status != stOk) return;
        Start = S.GetPos();
        const int32_t Size = S.GetSize();
        if (S.Status != stOk || Start < 0 || Size < Start) return;
        Left = size_t(Size - Start);
        Usable = true;
    }

    bool Usable = false;

    size_t Available() const { return (End - Pos) + Left; }

    bool Take(void* Out, size_t N) {
        if (End - Pos < N && !Fill(N)) return false;
        std::memcpy(Out, Buffer.data() + Pos, N);
        Pos += N;
        Taken += N;
        return true;
    }
    bool Word(uint16_t& V) {
        uint8_t B[2];
        if (!Take(B, 2)) return false;
        V = uint16_t(B[0] | B[1] << 8);
        return true;
    }
    bool Byte(uint8_t& V) { return Take(&V, 1); }

    // Leaves the stream just after the bytes taken.
    void Finish() { S.Seek(Start + int32_t(Taken)); }

private:
    bool Fill(size_t N) {
        if (Available() < N) return false;
        const size_t Have = End - Pos;
        if (Buffer.empty()) Buffer.resize(BlockSize);
        std::memmove(Buffer.data(), Buffer.data() + Pos, Have);
        const size_t Want = std::min(Left, Buffer.size() - Have);
        S.Read(Buffer.data() + Have, Want);
        if (S.Status != stOk) {
            Left = 0;
            return false;
        }
        Left -= Want;
        Pos = 0;
        End = Have + Want;
        return true;
    }

    static constexpr size_t BlockSize = 64 * 1024;
    TStream& S;
    std::vector<uint8_t> Buffer;
    size_t Pos = 0, End = 0;
    size_t Left = 0;   // bytes of the file not yet in the buffer
    size_t Taken = 0;  // bytes handed out
    int32_t Start = 0;
};

// The least an item takes: type word, 22 bytes, empty note, type word 0.
constexpr size_t SmallestItem = 27;

template <size_t N>
bool TakeText(TLogCursor& C, TFixedText<N>& T) {
    return C.Take(T.Bytes.data(), T.Width) && T.Sound();
}

class TTreeReader {
public:
    TTreeReader(TLogCursor& ACursor, TCatalogBuilder& ABuilder) : C(ACursor), B(ABuilder) {}

    // Root or SubDir: type word 0 or a collection record. Out receives the collection.
    bool ReadOptionalCollection(const TEntryCollection** Out = nullptr) {
        uint16_t Type;
        if (!C.Word(Type)) return false;
        if (Type == 0) return true;
        return Type == StreamType::Collection && ReadCollection(Out);
    }

    bool ReadCollection(const TEntryCollection** Out) {
        uint16_t Count, Limit, Delta;
        if (!C.Word(Count) || !C.Word(Limit) || !C.Word(Delta)) return false;
        const int N = int16_t(Count);
        if (N < 0 || N > MaxCollectionSize || size_t(N) * SmallestItem > C.Available()) return false;
        if (!B.BeginDirectory()) return false;  // nested too deeply
        for (int I = 0; I < N; ++I)
            if (!ReadItem()) return false;
        const TEntryCollection* Coll = B.EndDirectory(int16_t(Limit), int16_t(Delta), true);
        if (Out) *Out = Coll;
        return true;
    }

    bool ReadItem() {
        uint16_t Type;
        if (!C.Word(Type) || Type != StreamType::LogEntry) return false;
        return ReadItemBody();
    }

    // Everything of an item after its type word.
    bool ReadItemBody() {
        uint8_t Fixed[22];
        if (!C.Take(Fixed, sizeof Fixed)) return false;
        TLogEntry E;
        std::memcpy(E.Name.Bytes.data(), Fixed, E.Name.Width);
        if (!E.Name.Sound()) return false;
        E.Attr = Fixed[13];
        E.Time = uint32_t(Fixed[14]) | uint32_t(Fixed[15]) << 8 | uint32_t(Fixed[16]) << 16 | uint32_t(Fixed[17]) << 24;
        E.Size = int32_t(uint32_t(Fixed[18]) | uint32_t(Fixed[19]) << 8 | uint32_t(Fixed[20]) << 16 |
                         uint32_t(Fixed[21]) << 24);
        uint8_t NoteLen;
        if (!C.Byte(NoteLen)) return false;
        char Note[255];
        if (!C.Take(Note, NoteLen)) return false;
        B.Add(E, {Note, NoteLen});
        return ReadOptionalCollection();
    }

private:
    TLogCursor& C;
    TCatalogBuilder& B;
};

// The disk record after its type word.
LogReadResult ReadDiskBody(TLogCursor& C, TDiskLog& D) {
    uint8_t Sig[1 + LogSignature.size()];
    if (!C.Take(Sig, 1)) return LogReadResult::NotLog;
    if (Sig[0] != LogSignature.size() || !C.Take(Sig + 1, LogSignature.size()) ||
        std::memcmp(Sig + 1, LogSignature.data(), LogSignature.size()) != 0)
        return LogReadResult::NotLog;
    if (!TakeText(C, D.LogName) || !TakeText(C, D.VolumeLabel) || !TakeText(C, D.Drive) ||
        !C.Take(D.Reserved.data(), D.Reserved.size()))
        return LogReadResult::Damaged;
    TCatalogBuilder B(D.Arena());
    TTreeReader R(C, B);
    if (!R.ReadOptionalCollection(&D.Root)) return LogReadResult::Damaged;
    return LogReadResult::Ok;
}

std::unique_ptr<TDiskLog> ReadBody(TStream& S, bool WithTypeWord, LogReadResult* Why) {
    LogReadResult Result = LogReadResult::NotLog;
    std::unique_ptr<TDiskLog> Disk;
    try {
        TLogCursor C(S);
        if (!C.Usable) {
            Result = LogReadResult::CannotOpen;
        } else {
            uint16_t Type = StreamType::DiskLog;
            if (!WithTypeWord || (C.Word(Type) && Type == StreamType::DiskLog)) {
                Disk = std::make_unique<TDiskLog>();
                Result = ReadDiskBody(C, *Disk);
                if (Result == LogReadResult::Ok) C.Finish();
            }
        }
    } catch (const std::bad_alloc&) {
        Result = LogReadResult::NoMemory;
    }
    if (Result != LogReadResult::Ok) Disk.reset();
    if (Why) *Why = Result;
    return Disk;
}

bool IsDosPath(std::string_view P) {
    return P.size() >= 2 && P[1] == ':' && ((P[0] >= 'A' && P[0] <= 'Z') || (P[0] >= 'a' && P[0] <= 'z'));
}

// An entry read on its own: it and its subtree live in an arena it owns.
class TDetachedLogEntry final : public TLogEntry {
public:
    TDetachedLogEntry(const TLogEntry& E, std::unique_ptr<TCatalogArena> A) : TLogEntry(E), Storage(std::move(A)) {}

private:
    std::unique_ptr<TCatalogArena> Storage;
};

}  // namespace

std::unique_ptr<TDiskLog> ReadDiskLog(TStream& S, LogReadResult* Why) { return ReadBody(S, true, Why); }

std::unique_ptr<TDiskLog> ReadLogFile(std::string_view FileName, LogReadResult* Why) {
    std::string Path(FileName);
    if (IsDosPath(FileName)) {
        auto Host = DosToHostPath(FileName);
        if (!Host) {
            if (Why) *Why = LogReadResult::CannotOpen;
            return nullptr;
        }
        Path = *Host;
    }
    // The cursor reads in blocks of 64 KiB; a buffer as large keeps that one read a block.
    TBufStream S(Path, StreamMode::OpenRead, 64 * 1024);
    return ReadBody(S, true, Why);
}

std::unique_ptr<TStreamable> LoadDiskLogObject(TStream& S) { return ReadBody(S, false, nullptr); }

std::unique_ptr<TStreamable> LoadDetachedLogEntry(TStream& S) {
    try {
        TLogCursor C(S);
        if (!C.Usable) return nullptr;
        auto Arena = std::make_unique<TCatalogArena>();
        TCatalogBuilder B(*Arena);
        B.BeginDirectory();
        TTreeReader R(C, B);
        if (!R.ReadItemBody()) return nullptr;
        const TEntryCollection* One = B.EndDirectory(1, 0, false);
        C.Finish();
        return std::make_unique<TDetachedLogEntry>(*One->At(0), std::move(Arena));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
