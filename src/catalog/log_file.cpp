#include "catalog/log_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "catalog/catalog_builder.h"
#include "platform/core/collections.h"
#include "platform/core/stream_types.h"

// Takes the bytes of a catalogue from a stream in large blocks, and never asks the
// stream for a byte past the end of the file: a short file shows as a failed Take, not
// as zeros.
class TLogCursor {
public:
    explicit TLogCursor(TStream& AStream) : S(AStream) {
        if (S.Status != stOk) return;
        Start = S.GetPos();
        const int64_t Size = S.GetSize();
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
    // The next N bytes (at most a block), left in place; none when the file is shorter.
    const uint8_t* Peek(size_t N) {
        if (End - Pos < N && !Fill(N)) return nullptr;
        return Buffer.data() + Pos;
    }
    // Passes over bytes that Peek has shown.
    void Skip(size_t N) {
        Pos += N;
        Taken += N;
    }

    // Leaves the stream just after the bytes taken.
    void Finish() { S.Seek(Start + int64_t(Taken)); }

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
    int64_t Start = 0;
};

namespace {

// The least an item takes: type word, 22 bytes, empty note, type word 0.
constexpr size_t SmallestItem = 27;

template <size_t N>
bool TakeText(TLogCursor& C, TFixedText<N>& T) {
    return C.Take(T.Bytes.data(), T.Width) && T.Sound();
}

uint32_t Long(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

}  // namespace

// Reads the tree straight into the catalogue's arena: a collection record states its
// count before its items, so each collection's array is made once, at its final size,
// and its entries are built in place.
class TLogTreeReader {
public:
    TLogTreeReader(TLogCursor& ACursor, TCatalogArena& AArena) : C(ACursor), Arena(AArena) {}

    // Root or SubDir: type word 0 or a collection record.
    bool ReadOptionalCollection(const TEntryCollection*& Out, int Depth) {
        uint16_t Type;
        if (!C.Word(Type)) return false;
        Out = nullptr;
        if (Type == 0) return true;
        return Type == StreamType::Collection && ReadCollection(Out, Depth);
    }

    // Count items (each from its type word) into room for them; the entries are sound
    // only on success.
    bool ReadItems(TLogEntry* Items, int Count, int Depth) {
        for (int I = 0; I < Count; ++I) {
            Promised -= SmallestItem;
            const uint8_t* P = C.Peek(SmallestItem);
            if (P == nullptr || (P[0] | P[1] << 8) != StreamType::LogEntry) return false;
            C.Skip(2);
            if (!ReadItemBody(*::new (Items + I) TLogEntry(), Depth)) return false;
        }
        return true;
    }

    // Everything of an item after its type word.
    bool ReadItemBody(TLogEntry& E, int Depth) {
        const uint8_t* P = C.Peek(SmallestItem - 2);
        if (P == nullptr) return false;
        std::memcpy(E.Name.Bytes.data(), P, E.Name.Width);
        if (!E.Name.Sound()) return false;
        E.Attr = P[13];
        E.Time = Long(P + 14);
        E.Size = int32_t(Long(P + 18));
        const uint8_t NoteLen = P[22];
        C.Skip(23);
        if (NoteLen > 0) {
            auto* Note = static_cast<uint8_t*>(Arena.Allocate(NoteLen + 1u, 1));
            Note[0] = NoteLen;
            if (!C.Take(Note + 1, NoteLen)) return false;
            E.NoteText = Note;
        }
        return ReadOptionalCollection(E.SubDir, Depth + 1);
    }

private:
    bool ReadCollection(const TEntryCollection*& Out, int Depth) {
        uint16_t Count, Limit, Delta;
        if (!C.Word(Count) || !C.Word(Limit) || !C.Word(Delta)) return false;
        const int N = int16_t(Count);
        if (N < 0 || N > MaxCollectionSize || Depth > TCatalogBuilder::MaxDepth) return false;
        // The rest of the file must hold these items besides those that the open
        // collections above still wait for; else nested counts could each claim the
        // whole rest of the file.
        const size_t Need = size_t(N) * SmallestItem;
        if (Need + Promised > C.Available()) return false;
        Promised += Need;
        auto* Items = static_cast<TLogEntry*>(Arena.Allocate(std::max(N, 1) * sizeof(TLogEntry), alignof(TLogEntry)));
        if (!ReadItems(Items, N, Depth)) return false;
        Out = Arena.New<TEntryCollection>(Items, N, std::clamp<int>(int16_t(Limit), N, MaxCollectionSize),
                                          int16_t(Delta));
        return true;
    }

    TLogCursor& C;
    TCatalogArena& Arena;
    size_t Promised = 0;  // the least bytes of the items not yet begun in open collections
};

namespace {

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
    TLogTreeReader R(C, D.Arena());
    if (!R.ReadOptionalCollection(D.Root, 1)) return LogReadResult::Damaged;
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

// An entry read on its own: it and its subtree live in an arena it owns.
class TDetachedLogEntry final : public TLogEntry {
public:
    TDetachedLogEntry(const TLogEntry& E, std::unique_ptr<TCatalogArena> A) : TLogEntry(E), Storage(std::move(A)) {}

private:
    std::unique_ptr<TCatalogArena> Storage;
};

}  // namespace

std::unique_ptr<TDiskLog> ReadDiskLog(TStream& S, LogReadResult* Why) { return ReadBody(S, true, Why); }

std::unique_ptr<TDiskLog> ReadLogFile(std::string_view FileName, LogReadResult* Why,
                                      const std::function<void(uint64_t Read, uint64_t Size)>& Progress,
                                      int* OpenError) {
    // The cursor reads in blocks of 64 KiB; a stream buffer as large keeps each one read.
    TBufStream S(FileName, StreamMode::OpenRead, 64 * 1024);
    if (OpenError) *OpenError = S.Status == stInitError ? S.ErrorInfo : 0;
    if (Progress && S.Status == stOk) {
        const uint64_t Size = uint64_t(std::max<int64_t>(S.GetSize(), 0));
        S.Progress = [&Progress, Size](uint64_t Position) { Progress(std::min(Position, Size), Size); };
    }
    return ReadBody(S, true, Why);
}

namespace {
// Counts what is written to it and keeps nothing.
class TCountingStream : public TStream {
public:
    int64_t GetPos() override { return int64_t(Count); }
    int64_t GetSize() override { return GetPos(); }
    void Seek(int64_t) override {}
    void Truncate() override {}
    uint64_t Count = 0;

protected:
    size_t DoRead(uint8_t*, size_t) override { return 0; }
    void DoWrite(const uint8_t*, size_t N) override { Count += N; }
};
}  // namespace

uint64_t StoredLogSize(const TDiskLog& Disk) {
    TCountingStream S;
    S.Put(&Disk);
    return S.Count;
}

std::unique_ptr<TStreamable> LoadDiskLogObject(TStream& S) { return ReadBody(S, false, nullptr); }

std::unique_ptr<TStreamable> LoadDetachedLogEntry(TStream& S) {
    try {
        TLogCursor C(S);
        if (!C.Usable) return nullptr;
        auto Arena = std::make_unique<TCatalogArena>();
        TLogEntry Entry;
        TLogTreeReader R(C, *Arena);
        if (!R.ReadItemBody(Entry, 1)) return nullptr;
        C.Finish();
        return std::make_unique<TDetachedLogEntry>(Entry, std::move(Arena));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
