// Where a scan puts the entries it reads, depth first: a catalogue built in memory
// (TCatalogBuilder) or a log file written while the tree is read (TLogStreamWriter).
// The calls come in this order:
//  1. BeginDirectory opens a directory's list (the first one is the root).
//  2. Add appends entries to the open directory, in their order.
//  3. A BeginDirectory while a directory is open starts the list of the entry added
//     last; its EndDirectory closes that list, which becomes that entry's SubDir.
//  4. EndDirectory of the root ends the tree.
//  5. AbandonLast, after a want of memory, forgets the open levels deeper than a depth
//     and the last entry of that level.
#pragma once

#include <string_view>

#include "catalog/log_entry.h"

class TCatalogSink {
public:
    // Collections nested deeper than this are not built (and not read from a file).
    static constexpr int MaxDepth = 128;

    virtual ~TCatalogSink() = default;

    // Open directories: 0 before the root is begun.
    virtual int Depth() const = 0;
    // False, nothing opened, beyond MaxDepth or when no entry is there to own the list.
    virtual bool BeginDirectory() = 0;
    // False, nothing added, when the open directory already holds MaxCollectionSize.
    // A note of length 0 is no note; a longer one is cut to 255 characters.
    virtual bool Add(const TLogEntry& Entry, std::string_view Note = {}) = 0;
    virtual bool Full() const = 0;
    // Closes the open directory (an empty one gives none). A builder gives the
    // collection it made; a writer, which keeps nothing, always none.
    virtual const TEntryCollection* EndDirectory() = 0;
    virtual void AbandonLast(int ToDepth) = 0;
};
