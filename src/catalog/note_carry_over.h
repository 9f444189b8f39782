// Carrying the notes of a disk's old catalogue over to a new one, when the disk is
// catalogued again and the new log replaces the old.
//
//  1. An old entry and a new one are the same entry when NoteMatchKey gives both the
//     same key. That is the one place that decides it: the entry's real path below
//     the root where both catalogues have real names (from the scan, or the old log's
//     companion file), so that a file keeps its note when its 8.3 alias changed
//     between the scans (a new sibling took its "~1"); else its DOS path below the
//     root. Either way a disk catalogued again under another letter keeps its notes.
//  2. Each old note goes to the first new entry of its key that has not taken one yet,
//     so two old entries of one path give their notes to two new ones in order. A new
//     entry that has a note of its own keeps it; the old note, unless it is the same,
//     is not carried.
//  3. The disk's note goes to the new catalogue's disk (entry_notes.h) unless that has
//     a note of its own; it counts among the carried notes.
//  4. Every old note not carried is an orphan: its full DOS path in the old catalogue
//     and its text, in the order of the old catalogue (the disk's first).
// Volume-label entries take part only as the disk's note.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/disk_log.h"

struct TOrphanNote {
    std::string Path;  // "D:\OLD\REPORT.TXT"; the disk's own note: "D:\"
    std::string Note;
};

struct TNoteCarry {
    int Carried = 0;
    std::vector<TOrphanNote> Orphans;
};

// Whether the notes of Old go to the entries of New by real path: both have real names.
bool NotesMatchByRealPath(const TDiskLog& Old, const TDiskLog& New);
// The key under which an entry of Old or New is matched, from its paths below the
// root: DosPath ("DOS\EDIT.COM"), and RealPath ("dos/edit.com", the real names joined
// by "/", which no real name holds) when the two match by real path.
std::string NoteMatchKey(const TDiskLog& Old, const TDiskLog& New, std::string_view DosPath, std::string_view RealPath);

// Carries the notes of Old over to New. New's root collection may be made anew for the
// disk's note (SetDiskNote); nothing of Old changes.
TNoteCarry CarryNotesOver(const TDiskLog& Old, TDiskLog& New);
