// Which entries the search lists: a file entry, or an entry with the archive bit, whose
// name fits the mask (or, searching the notes, one whose note holds the text), and that the command
// filter accepts, and the caller's own test when it gives one. The walk over a log file tests the first two on the file's own bytes, before it
// builds the entry; beltrix-log's records of the hits take the same two steps.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/dos_types.h"
#include "search/walk/command_filter.h"
#include "search/walk/name_filter.h"
#include "search/walk/note_filter.h"

class TLogEntry;

// A further test of the hits, of the caller's (beltrix-log's filters). The search's
// worker threads ask it at the same time, so Accepts must change nothing.
class THitTest {
public:
    virtual ~THitTest() = default;
    virtual bool Accepts(const TLogEntry& Entry) const = 0;
};

// A file entry (neither directory nor volume label) whatever its archive bit, which
// backup programs clear, or any entry with the archive bit.
inline bool IsSearchedFile(uint8_t Attr) { return (Attr & faArchive) || !(Attr & (faDirectory | faVolumeID)); }

inline bool HitCandidate(uint8_t Attr, std::string_view Name, const TNameFilter& Names) {
    return IsSearchedFile(Attr) && Names.Fits(Name);
}

// With a note text to look for: an entry whose name fits and whose note holds the
// text, whatever its attributes (folders and the disk's label entry carry notes too).
inline bool HitCandidate(uint8_t Attr, std::string_view Name, std::string_view Note, const TNameFilter& Names,
                         const TNoteFilter& Notes) {
    if (Notes.Active()) return !Note.empty() && Names.Fits(Name) && Notes.Fits(Note);
    return HitCandidate(Attr, Name, Names);
}

// For a candidate: the command filter first, then the caller's test.
inline bool HitAccepted(const TLogEntry& Entry, const THitTest* Also) {
    return CommandAccepts(Entry) && (Also == nullptr || Also->Accepts(Entry));
}
