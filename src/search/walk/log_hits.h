// Where the hits of one sound log lie, found by the walk over it (log_walk.h), and their
// lines, made from the file's bytes again when they are wanted. So a search holds what
// it finds as a few numbers per directory, not as lines: a log that gives a million
// lines costs the lines of one piece of it at a time.
//
// 1. Dirs: the directories with hits at or below them, in the order they begin in the
//    file (the order of the lines), each with its parent, for its path line.
// 2. Runs: for each directory, in that order, the stretches of its entries that lie one
//    after another in the file (no subdirectory between) from a hit to the last hit
//    before the stretch ends; at most MaxRunItems entries each.
// 3. TRunFormatter::Lines gives the lines of runs First to End: a directory's path
//    line before its first run, a hit line for each entry of a run that the search
//    takes (the same tests as the walk), read from the file the walk left open. Should
//    the file no longer hold those entries (changed in place since), a run gives the
//    lines up to the first entry that is not where the walk found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/file_descriptor.h"
#include "search/walk/name_filter.h"

struct TLogHits {
    static constexpr uint32_t NoParent = UINT32_MAX;
    static constexpr int MaxRunItems = 1024;

    struct TDir {
        uint32_t Parent;
        uint8_t NameLength;
        char Name[12];
    };
    struct TRun {
        uint32_t Offset;  // of its first entry's record in the file
        uint32_t Bytes;   // to the end of its last entry's SubDir type word
        uint32_t Dir;
        uint16_t Items;
        bool FirstOfDir;  // the directory's path line comes before it
    };

    std::unique_ptr<TFileDescriptor> File;
    std::string HeaderLine;
    std::string Drive;  // "C:", the path of the root without its "\"
    std::vector<TDir> Dirs;
    std::vector<TRun> Runs;
    size_t Items = 0;  // of all runs

    void Clear() {
        File.reset();
        HeaderLine.clear();
        Drive.clear();
        Dirs.clear();
        Runs.clear();
        Items = 0;
    }
    // The path text of Dir, "C:\DOS\" (its path line holds at most MaxPathLine of it).
    std::string PathOf(uint32_t Dir) const;
};

// An entry record of a log as it lies in the file: type word 4601, name field, Attr,
// Time, Size, note length, the note, then SubDir.
namespace LogItem {
inline constexpr size_t Head = 2 + 13 + 1 + 4 + 4 + 1;  // to the note
inline constexpr size_t Smallest = Head + 2;            // no note, type word 0
inline uint16_t Word(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }
// The search's test of the entry at Item (whose note follows within reach): the archive
// bit, the name, then the command filter. When the entry is taken and Lines is given,
// its hit line is appended there.
bool Taken(const uint8_t* Item, const TNameFilter& Names, std::string* Lines);
}  // namespace LogItem

class TRunFormatter {
public:
    explicit TRunFormatter(std::string_view Mask) : Names(Mask) {}
    // Appends the lines of Runs[First, End) to Lines (each a 16-bit length and its
    // characters, as the walk gives them).
    void Lines(const TLogHits& Hits, size_t First, size_t End, std::string& Lines);

private:
    // Bytes Offset to Offset + N of the file; none when it holds fewer.
    const uint8_t* Read(const TLogHits& Hits, uint64_t Offset, size_t N);

    TNameFilter Names;
    std::vector<uint8_t> Buffer;
    const TLogHits* From = nullptr;  // whose bytes Buffer holds
    uint64_t BufferOffset = 0;
    size_t BufferLength = 0;
};
