// Which entries the search lists: an entry with the archive bit whose name fits the
// mask, and that the command filter accepts, and the caller's own test when it gives
// one. The walk over a log file tests the first two on the file's own bytes, before it
// builds the entry; beltrix-log's records of the hits take the same two steps.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/dos_types.h"
#include "search/walk/command_filter.h"
#include "search/walk/name_filter.h"

class TLogEntry;

// A further test of the hits, of the caller's (beltrix-log's filters). The search's
// worker threads ask it at the same time, so Accepts must change nothing.
class THitTest {
public:
    virtual ~THitTest() = default;
    virtual bool Accepts(const TLogEntry& Entry) const = 0;
};

inline bool HitCandidate(uint8_t Attr, std::string_view Name, const TNameFilter& Names) {
    return (Attr & faArchive) && Names.Fits(Name);
}

// For a candidate: the command filter first, then the caller's test.
inline bool HitAccepted(const TLogEntry& Entry, const THitTest* Also) {
    return CommandAccepts(Entry) && (Also == nullptr || Also->Accepts(Entry));
}
