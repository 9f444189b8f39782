// Builds the entry tree of a catalogue into its arena, depth first, the way the scan
// meets it (the log reader knows each directory's count from the file and fills the
// arena itself, within the same MaxDepth):
//  1. BeginDirectory opens a directory's list (the first one is the root).
//  2. Add appends entries to the open directory, in their order.
//  3. A BeginDirectory while a directory is open starts the list of the entry added
//     last; its EndDirectory makes the finished collection that entry's SubDir.
//  4. EndDirectory of the root gives the root collection.
// Entries wait in a scratch list per level until their directory is complete, then go
// into the arena as one array, so each collection holds exactly its entries.
#pragma once

#include <string_view>
#include <vector>

#include "catalog/catalog_arena.h"
#include "catalog/log_entry.h"

class TCatalogBuilder {
public:
    // Collections nested deeper than this are not built (and not read from a file).
    static constexpr int MaxDepth = 128;

    explicit TCatalogBuilder(TCatalogArena& AArena) : Arena(AArena) {}

    // Open directories: 0 before the root is begun.
    int Depth() const { return OpenLevels; }
    // False, nothing opened, beyond MaxDepth or when no entry is there to own the list.
    bool BeginDirectory();
    // False, nothing added, when the open directory already holds MaxCollectionSize.
    // A note of length 0 is no note; a longer one is cut to 255 characters.
    bool Add(const TLogEntry& Entry, std::string_view Note = {});
    bool Full() const;
    // Closes the open directory with the limit its growth gave it (30, growing by 10);
    // an empty directory gives none.
    const TEntryCollection* EndDirectory();

    // Forgets the open levels deeper than ToDepth, and the last entry of that level
    // (for an entry left out with everything below it).
    void AbandonLast(int ToDepth);

private:
    TCatalogArena& Arena;
    std::vector<std::vector<TLogEntry>> Levels;  // scratch lists, kept for their capacity
    int OpenLevels = 0;
};
