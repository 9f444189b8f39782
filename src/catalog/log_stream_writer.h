// A log file written while a scan reads the tree, instead of a catalogue built first:
// the sink of the scan (TCatalogSink) that writes each entry as it comes, so that its
// memory is its buffer whatever the size of the tree. The bytes are those that
// TDiskLog::Store writes for the same entries.
//
// 1. The file takes an entry's record as soon as it is added; its SubDir follows at
//    once when a directory is begun under it, else type word 0 once the next entry of
//    its directory, or the end of that directory, shows it has none.
// 2. A collection's head is written with its first entry and its count and limit put
//    in when the directory ends: in the buffer while the head is still there, else in
//    the file, where it already stands (the ends of large directories are few).
// 3. The 137 bytes of the disk record's head come first as zeros; Finish puts the head
//    in once it is known (the label and the log name come after the scan) and writes
//    out the rest.
// 4. A writer cannot take back what it wrote: AbandonLast, after a want of memory, makes
//    the whole log lost and throws std::bad_alloc, so that the scan ends and nothing
//    is saved.
// 5. After the first failed write nothing more is written; Finish gives its errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalog/catalog_sink.h"
#include "catalog/disk_log.h"

class TLogStreamWriter final : public TCatalogSink {
public:
    static constexpr size_t DefaultBuffer = size_t(1) << 20;

    // Writes to Fd from its current position, which must be the start of a file open for
    // writing (the writer does not own it).
    explicit TLogStreamWriter(int AFd, size_t BufferSize = DefaultBuffer);
    TLogStreamWriter(const TLogStreamWriter&) = delete;
    TLogStreamWriter& operator=(const TLogStreamWriter&) = delete;

    int Depth() const override { return int(Levels.size()); }
    // Also false when the entry added last already has its SubDir (or had it refused).
    bool BeginDirectory() override;
    bool Add(const TLogEntry& Entry, std::string_view Note = {}) override;
    bool Full() const override;
    const TEntryCollection* EndDirectory() override;
    [[noreturn]] void AbandonLast(int ToDepth) override;

    // Once the root has ended: writes Head's disk record head (its fields as they
    // stand; its Root is not looked at) and everything still buffered. 0, or the
    // errno of the first write that failed.
    int Finish(const TDiskLog& Head);

    // Bytes of the log so far.
    uint64_t Size() const { return BufferStart + Used; }
    // Entries written so far.
    uint32_t Entries() const { return Added; }

private:
    struct TLevel {
        int Count = 0;
        uint64_t HeadAt = 0;    // where its collection record begins, once it has an entry
        bool LastOpen = false;  // the SubDir of its last entry is not written yet
    };

    void Put(const void* Bytes, size_t N);
    void PutWord(uint16_t W) {
        const uint8_t B[2] = {uint8_t(W), uint8_t(W >> 8)};
        Put(B, 2);
    }
    // Puts N bytes at At, a place written before (buffered or in the file).
    void Patch(uint64_t At, const uint8_t* Bytes, size_t N);
    void Flush();

    int Fd;
    std::vector<uint8_t> Buffer;
    size_t Used = 0;
    uint64_t BufferStart = 0;  // the place in the file of Buffer[0]
    int Error = 0;
    std::vector<TLevel> Levels;  // the open directories, the root first
    bool RootDone = false;
    uint32_t Added = 0;
};
