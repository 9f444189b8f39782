/*
 * Lays out a log file front to back as entries arrive, keeping in memory only a buffer and one
 * TLevel for each open directory. Bytes go through Put into Buffer and leave it through Flush;
 * Patch alone goes back to places already passed. The LastOpen flag of each level settles whether
 * an entry's SubDir still has to be closed with type word 0. The calls must nest: BeginDirectory
 * for the root, Add, BeginDirectory again for the entry just added, an EndDirectory for each, then
 * Finish.
 */
#include "catalog/log_stream_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "catalog/log_file.h"
#include "host/file_descriptor.h"
#include "platform/core/collections.h"
#include "platform/core/stream_types.h"

namespace {

constexpr size_t HeadSize = 137;  // the disk record up to Root

// Uses pwrite because it leaves the descriptor's position alone: the next Flush still appends at
// the end of the file after a patch further back.
int PWriteAll(int Fd, const uint8_t* Bytes, size_t N, uint64_t At) {
    while (N > 0) {
        const ssize_t Done = ::pwrite(Fd, Bytes, N, off_t(At));
        if (Done < 0 && errno == EINTR) continue;
        if (Done < 0) return errno;
        // A write that takes nothing sets no errno and would keep this loop turning, so it counts
        // as an I/O error.
        if (Done == 0) return EIO;
        Bytes += Done;
        N -= size_t(Done);
        At += uint64_t(Done);
    }
    return 0;
}

void PutLittle(uint8_t* To, uint32_t V, int Bytes) {
    for (int I = 0; I < Bytes; ++I) To[I] = uint8_t(V >> (8 * I));
}

}  // namespace

// The floor of 4096 bytes lets Put copy without splitting: its largest pieces are the 137 zeros
// here and a note of 255 bytes.
TLogStreamWriter::TLogStreamWriter(int AFd, size_t BufferSize) : Fd(AFd), Buffer(std::max<size_t>(BufferSize, 4096)) {
    Levels.reserve(size_t(MaxDepth));
    const uint8_t Zeros[HeadSize] = {};
    Put(Zeros, sizeof Zeros);
}

void TLogStreamWriter::Put(const void* Bytes, size_t N) {
    if (Used + N > Buffer.size()) Flush();
    std::memcpy(Buffer.data() + Used, Bytes, N);
    Used += N;
}

// After an error the bytes are dropped but still counted, so Size and the HeadAt places stay
// consistent.
void TLogStreamWriter::Flush() {
    if (Error == 0) Error = WriteAll(Fd, {Buffer.data(), Used});
    BufferStart += Used;
    Used = 0;
}

// A patch may straddle the border between file and buffer. With BufferStart 1000, four bytes at
// 998 go two to the file and two to Buffer[0] and Buffer[1].
void TLogStreamWriter::Patch(uint64_t At, const uint8_t* Bytes, size_t N) {
    if (At < BufferStart) {
        const size_t Out = size_t(std::min<uint64_t>(N, BufferStart - At));
        if (Error == 0) Error = PWriteAll(Fd, Bytes, Out, At);
        At += Out;
        Bytes += Out;
        N -= Out;
    }
    if (N > 0) std::memcpy(Buffer.data() + (At - BufferStart), Bytes, N);
}

bool TLogStreamWriter::BeginDirectory() {
    if (RootDone || Depth() >= MaxDepth) return false;
    // A new level starts with LastOpen false, so a directory cannot begin below one that has no
    // entry yet.
    if (!Levels.empty() && !Levels.back().LastOpen) return false;
    Levels.emplace_back();
    return true;
}

bool TLogStreamWriter::Full() const { return !Levels.empty() && Levels.back().Count >= MaxCollectionSize; }

bool TLogStreamWriter::Add(const TLogEntry& Entry, std::string_view Note) {
    if (Levels.empty() || Full()) return false;
    TLevel& Level = Levels.back();
    if (Level.LastOpen) PutWord(0);  // the entry before has no SubDir
    if (Level.Count == 0) {
        if (Levels.size() > 1) Levels[Levels.size() - 2].LastOpen = false;  // its owner's SubDir is this
        // Taken before the head is put. A flush inside Put moves Used into BufferStart and leaves
        // their sum, and so this place, unchanged.
        Level.HeadAt = Size();
        uint8_t Head[8] = {};
        PutLittle(Head, StreamType::Collection, 2);
        PutLittle(Head + 6, uint32_t(TEntryCollection::GrowBy), 2);  // count and limit when it ends
        Put(Head, sizeof Head);
    }
    const size_t NoteLength = std::min<size_t>(Note.size(), 255);
    // Type word at 0, name at 2 to 14, attribute at 15, time at 16, size at 20, note length at 24;
    // the note's text follows. The length is one byte, hence the cut at 255.
    uint8_t Record[2 + 22 + 1];
    PutLittle(Record, StreamType::LogEntry, 2);
    std::copy(Entry.Name.Bytes.begin(), Entry.Name.Bytes.end(), Record + 2);
    Record[15] = Entry.Attr;
    PutLittle(Record + 16, Entry.Time, 4);
    PutLittle(Record + 20, uint32_t(Entry.Size), 4);
    Record[24] = uint8_t(NoteLength);
    Put(Record, sizeof Record);
    if (NoteLength) Put(Note.data(), NoteLength);
    ++Level.Count;
    ++Added;
    Level.LastOpen = true;
    return true;
}

// Returns null in every case, as no collection is kept in memory.
const TEntryCollection* TLogStreamWriter::EndDirectory() {
    if (Levels.empty()) return nullptr;
    const TLevel Level = Levels.back();
    Levels.pop_back();
    if (Level.Count > 0) {
        if (Level.LastOpen) PutWord(0);
        uint8_t CountAndLimit[4];
        PutLittle(CountAndLimit, uint32_t(Level.Count), 2);
        PutLittle(CountAndLimit + 2, uint32_t(TEntryCollection::GrownLimit(Level.Count)), 2);
        Patch(Level.HeadAt + 2, CountAndLimit, sizeof CountAndLimit);
    }
    // An empty directory leaves its owner's SubDir open: type word 0 follows in its turn.
    if (Levels.empty()) {
        if (Level.Count == 0) PutWord(0);  // no Root
        RootDone = true;
    }
    return nullptr;
}

void TLogStreamWriter::AbandonLast(int) {
    Error = Error ? Error : ENOMEM;
    throw std::bad_alloc();
}

int TLogStreamWriter::Finish(const TDiskLog& Head) {
    if (!RootDone) return EINVAL;
    // As TDiskLog::Store writes it, up to Root.
    uint8_t Record[HeadSize];
    uint8_t* At = Record;
    const auto Take = [&](const uint8_t* Bytes, size_t N) { At = std::copy_n(Bytes, N, At); };
    PutLittle(At, StreamType::DiskLog, 2);
    At += 2;
    *At++ = uint8_t(LogSignature.size());
    Take(reinterpret_cast<const uint8_t*>(LogSignature.data()), LogSignature.size());
    Take(Head.LogName.Bytes.data(), Head.LogName.Width);
    Take(Head.VolumeLabel.Bytes.data(), Head.VolumeLabel.Width);
    Take(Head.Drive.Bytes.data(), Head.Drive.Width);
    Take(Head.Reserved.data(), Head.Reserved.size());
    static_assert(2 + 1 + LogSignature.size() + 80 + 13 + 3 + 4 == HeadSize);
    // Flushing first puts BufferStart past the head, so the patch below goes straight to the file
    // and needs no second flush.
    Flush();
    Patch(0, Record, sizeof Record);
    return Error;
}
