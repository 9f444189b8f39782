// One log file read from start to end in blocks, as the search reads it
// (block_reader.h), judged by the log reader's rules (catalog/log_file.h) as it goes
// and handed to a visitor entry by entry: beltrix-log list reads logs this way (the
// search has a walk of its own, log_walk.h, shaped by its hits). No catalogue is
// built: memory does not grow with the log, whatever its size.
//
// The visitor is told, in this order:
//  1. Head, once the disk record has been read;
//  2. Entry for each entry in catalogue order, depth first: an entry, then (between
//     Enter and Leave) the entries of its subdirectory, then the next entry of its own
//     directory. Enter follows the Entry of the directory it opens.
// The result says whether the file was a sound log. A file found damaged has been
// visited part of the way: a caller that must give nothing for it walks it twice, once
// with a visitor that does nothing. A visitor that wants no more (WantsMore false)
// ends the walk early; the result then says nothing of the rest of the file.
//
// Walk(Path, Visitor) opens the file, walks it and closes it. To walk one file twice,
// Open it, Walk it as often as needed (each walk from its start), then Close it: the
// walks then read the same file even when another one takes its name meanwhile, as a
// log saved again does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/log_file.h"
#include "search/walk/detail/block_reader.h"

// One entry as the file holds it; the texts are code page 437 and last for the call.
struct TWalkedEntry {
    std::string_view Name;  // at most 12 characters
    uint8_t Attr = 0;
    uint32_t Time = 0;
    int32_t Size = 0;
    std::string_view Note;  // empty when the entry has none
};

class TLogVisitor {
public:
    virtual ~TLogVisitor() = default;
    virtual void Head(std::string_view /*VolumeLabel*/, std::string_view /*Drive*/, std::string_view /*LogName*/) {}
    virtual void Entry(const TWalkedEntry& /*E*/) {}
    virtual void Enter() {}
    virtual void Leave() {}
    virtual bool WantsMore() const { return true; }
};

class TLogFileWalk {
public:
    // The file at Path (a DOS path through the drive table, or a host path). CannotOpen
    // when it cannot be opened (OpenError then holds the system's error number).
    LogReadResult Walk(const std::string& Path, TLogVisitor& Visitor);
    int OpenError = 0;

    // False when the file cannot be opened (OpenError says why).
    bool Open(const std::string& Path);
    // The file open, from its start.
    LogReadResult Walk(TLogVisitor& Visitor);
    void Close() { In.Close(); }
    // The size of the file open, as it was when opened.
    uint64_t FileSize() const { return In.FileSize(); }
    // While set, a walk hashes every byte it reads into it, in order; after a sound log
    // it reads the rest of the file too, so that the hash is of the whole file (whose
    // size it then has, unless the file was cut short meanwhile).
    TContentHash* Hashing = nullptr;

private:
    LogReadResult WalkDisk(TLogVisitor& V);
    bool OptionalCollection(int Depth, TLogVisitor& V);
    bool Collection(int Depth, TLogVisitor& V);
    // The next N bytes (at most a block), passed over; none when the file is shorter.
    const uint8_t* Take(size_t N);

    TBlockReader In;
    size_t Promised = 0;  // the least bytes of the items not yet begun in open collections
};
