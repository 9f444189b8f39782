// The walk over one log file for the search: the file is judged by the log reader's
// rules (catalog/log_file.h) and searched in its own bytes, read once from start to
// end; no catalogue is built.
//
// Search gives every line of the log, in their order: the header line and, for each
// directory with hits, its path line (the whole path, up to 255 characters) and a hit
// line per entry with the archive bit whose name fits the mask and that the command
// filter accepts. With a note text, an entry is a hit when its name fits and its note
// holds the text, whatever its archive bit. A file that cannot be read, or that the reader would not take whole,
// gives the one line "Not Log File: " and the found name instead.
//
// In the file a directory's own entries and the trees of its subdirectories are
// interleaved, but its lines must come before theirs. So each directory gathers its
// lines in a block of its own, numbered in the order the directories begin (the
// order of the lines), and the blocks are put in that order once the file has passed.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/walk/detail/block_reader.h"
#include "search/walk/hit_rule.h"
#include "search/walk/name_filter.h"
#include "search/walk/note_filter.h"

class TLogEntry;

// Lines travel as a 16-bit length and their characters, one after the other.
void PutLine(std::string& Lines, std::string_view Line);

class TLogWalk {
public:
    // Mask: the name mask, upper case as the search takes it; NoteText: the text the
    // notes of the hits must hold, in DOS upper case, or empty. Also: the caller's own
    // test of the hits, none for the program's search.
    explicit TLogWalk(std::string_view Mask, std::string_view NoteText = {}, const THitTest* Also = nullptr);

    // The lines of the file at Path into Lines. OpenLock, when given, is held while the
    // file is opened: the host's drive table is not to be walked by two threads at once.
    void Search(const std::string& Path, std::string_view FoundName, std::string& Lines,
                std::mutex* OpenLock = nullptr);

private:
    // A piece of Pool: the lines of one directory (none: Length 0).
    struct TBlock {
        uint32_t Length;
        size_t Offset;
    };

    bool Walk(const std::string& Path, std::mutex* OpenLock);
    bool WalkDisk();
    bool OptionalCollection(int Depth);
    bool SearchDirectory(int Depth);
    void Hit(const uint8_t* Item, uint8_t NoteLen, std::string& Own);
    void PutHit(const TLogEntry& E, std::string& Own);

    TNameFilter Names;
    TNoteFilter Notes;
    const THitTest* Also;
    TBlockReader In;
    size_t Promised = 0;  // the least bytes of the items not yet begun in open collections
    std::string LogName, VolumeLabel;
    std::string Path;               // path text of the directory being walked
    std::vector<std::string> Open;  // by depth: the block of each open directory
    std::vector<TBlock> Done;       // the blocks, in the order their directories began
    std::string Pool;
};
