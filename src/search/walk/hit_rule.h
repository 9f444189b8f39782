// Which entries the search lists: a file entry, or an entry with the archive bit, whose
// name fits the mask (or, searching the notes, one whose note holds the text), and that
// the command filter accepts, and the caller's own test when it gives one. An entry's
// name fits when its 8.3 name fits the mask, or its real name (from the log's companion,
// where it differs) fits the mask read as a long-name pattern.
//
// The walk over a log file tests the first two on the file's own bytes, before it
// builds the entry; beltrix-log's records of the hits take the same two steps on a
// catalogue.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/long_name_match.h"
#include "catalog/real_names.h"
#include "host/dos_types.h"
#include "search/walk/command_filter.h"
#include "search/walk/name_filter.h"
#include "search/walk/note_filter.h"

class TLogEntry;

// A further test of the hits, of the caller's (beltrix-log's filters). The search's
// worker threads ask it at the same time, so Accepts must change nothing. Size: the
// entry's size in full where the log's companion gives it, else its Size.
class THitTest {
public:
    virtual ~THitTest() = default;
    virtual bool Accepts(const TLogEntry& Entry, int64_t Size) const = 0;
};

// A file entry (neither directory nor volume label) whatever its archive bit, which
// backup programs clear, or any entry with the archive bit.
inline bool IsSearchedFile(uint8_t Attr) { return (Attr & faArchive) || !(Attr & (faDirectory | faVolumeID)); }

// The masks a name is tried against: the file mask for the 8.3 name, the same read as
// a long-name pattern for the real name.
struct TNameMasks {
    explicit TNameMasks(std::string_view Mask) : Short(Mask), Long(Mask) {}
    TNameFilter Short;
    TLongNamePattern Long;
};

// Name: the 8.3 name; Facts: what the companion tells of it (TForm::Same when nothing).
// A real name that differs in case alone is matched through the 8.3 name itself.
inline bool NameFits(std::string_view Name, const TRealNames::TFacts& Facts, const TNameMasks& Masks) {
    if (Masks.Short.Fits(Name)) return true;
    if (Facts.Form == TRealNames::TForm::Same) return false;
    return Facts.Form == TRealNames::TForm::Text ? Masks.Long.FitsUtf8(Facts.Text) : Masks.Long.FitsCp437(Name);
}

// With a note text to look for: an entry whose name fits and whose note holds the
// text, whatever its attributes (folders and the disk's label entry carry notes too).
inline bool HitCandidate(uint8_t Attr, std::string_view Name, std::string_view Note, const TRealNames::TFacts& Facts,
                         const TNameMasks& Masks, const TNoteFilter& Notes) {
    const bool Eligible = Notes.Active() ? !Note.empty() && Notes.Fits(Note) : IsSearchedFile(Attr);
    return Eligible && NameFits(Name, Facts, Masks);
}

// For a candidate: the command filter first, then the caller's test.
inline bool HitAccepted(const TLogEntry& Entry, int64_t Size, const THitTest* Also) {
    return CommandAccepts(Entry) && (Also == nullptr || Also->Accepts(Entry, Size));
}
