// The walk over one log file for the search: the file is judged by the log reader's
// rules (catalog/log_file.h) and searched in its own bytes, read once from start to
// end; no catalogue is built.
//
// Index finds where the hits of a sound log lie (log_hits.h): the directories with
// hits, in the order their lines come, and the stretches of entries that hold them.
// The lines are made from those afterwards, a piece at a time, so what a log gives
// reaches anyone only once the whole file proved sound, and a log of a million hits
// is never held as a million lines.
//
// Search gives every line of the log at once, in their order: the header line and, for
// each directory with hits, its path line (the whole path, up to 255 characters) and a
// hit line per entry with the archive bit whose name fits the mask and that the command
// filter accepts. A file that cannot be read, or that the reader would not take whole,
// gives the one line "Not Log File: " and the found name instead.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "search/walk/block_reader.h"
#include "search/walk/log_hits.h"
#include "search/walk/name_filter.h"

// Lines travel as a 16-bit length and their characters, one after the other.
void PutLine(std::string& Lines, std::string_view Line);

class TLogWalk {
public:
    // Mask: the name mask, upper case as the search takes it.
    explicit TLogWalk(std::string_view Mask);

    // Judges the file at Path: true for a sound log, whose hits are then in Hits (with
    // the file, left open to read them); false, Hits cleared, for anything else.
    // OpenLock, when given, is held while the file is opened: the host's drive table is
    // not to be walked by two threads at once.
    bool Index(const std::string& Path, TLogHits& Hits, std::mutex* OpenLock = nullptr);

    // All the lines of the file at Path into Lines.
    void Search(const std::string& Path, std::string_view FoundName, std::string& Lines,
                std::mutex* OpenLock = nullptr);

private:
    bool Walk(const std::string& Path, std::mutex* OpenLock);
    bool WalkDisk();
    // A directory being walked. It is noted among the hits' directories (its Id) only
    // once a hit is found in it or below, with those above it first: so the directories
    // noted are those with hits, in the order they begin.
    struct TFolder {
        TFolder* Up = nullptr;
        uint32_t Id = TLogHits::NoParent;
        uint8_t NameLength = 0;
        char Name[12] = {};
    };
    uint32_t DirOf(TFolder& Folder);
    bool OptionalCollection(int Depth, TFolder& Folder);
    bool SearchDirectory(int Depth, TFolder& Folder);

    TNameFilter Names;
    TBlockReader In;
    size_t Promised = 0;  // the least bytes of the items not yet begun in open collections
    TLogHits* Out = nullptr;
    TLogHits Own;  // for Search
    TRunFormatter Formatter;
};
