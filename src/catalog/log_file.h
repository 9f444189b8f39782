// Reading log files. The bytes:
//   disk record   type word 4600, signature (length byte 34 and LogSignature), LogName
//                 (80), VolumeLabel (13), Drive (3), Reserved (4), Root
//   Root, SubDir  type word 0 for none, or a collection record: type word 50, count,
//                 limit, delta (signed 16 each), then count items
//   item          type word 4601, Name (13), Attr (1), Time (4), Size (4), note (length
//                 byte and characters), SubDir
// The writer is TDiskLog::Store (through TStream::Put); log_save.h saves safely.
//
// A reader takes a file whole or not at all: another type word or signature gives
// NotLog; damage after the signature (a type word not the one expected there, a count
// below 0 or above MaxCollectionSize, a text length beyond its field, nesting deeper
// than TCatalogBuilder::MaxDepth, the end of the file inside the tree) gives Damaged.
// Nothing is read beyond the end of the file, and no room is made for more entries
// than the rest of the file could hold.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "catalog/disk_log.h"
#include "platform/core/streams.h"

inline constexpr std::string_view LogSignature{"KPLW Disk Catalogue Log, Format 1\x1A", 34};

enum class LogReadResult {
    Ok,
    CannotOpen,  // the file is missing or cannot be read
    NotLog,      // empty, another type word, or another signature
    Damaged,     // a log file damaged after its signature
    NoMemory,    // no memory for the catalogue
};

// Reads one catalogue from the stream's position (type word first). On success the
// stream stands just after it.
std::unique_ptr<TDiskLog> ReadDiskLog(TStream& S, LogReadResult* Why = nullptr);
// Opens the file (a host path, or a DOS path through the drive table) and reads it.
// Progress, when given, is called with the bytes read so far and the file's size
// every 64 KiB. When the file cannot be opened (Why: CannotOpen), OpenError, if given,
// receives the errno.
std::unique_ptr<TDiskLog> ReadLogFile(std::string_view FileName, LogReadResult* Why = nullptr,
                                      const std::function<void(uint64_t Read, uint64_t Size)>& Progress = {},
                                      int* OpenError = nullptr);
// The bytes the log of Disk takes, as Store writes them.
uint64_t StoredLogSize(const TDiskLog& Disk);

// The load functions of the two stream records; each is called by TStream::Get after
// the type word and gives none for a refused object.
std::unique_ptr<TStreamable> LoadDiskLogObject(TStream& S);
// An entry read on its own keeps its note and subtree in an arena of its own.
std::unique_ptr<TStreamable> LoadDetachedLogEntry(TStream& S);
