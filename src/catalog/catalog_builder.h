// Builds the entry tree of a catalogue into its arena, depth first, the way the scan
// meets it (the order of calls is TCatalogSink's; the log reader knows each directory's
// count from the file and fills the arena itself, within the same MaxDepth): an
// EndDirectory makes the finished collection the SubDir of the entry that owns it, and
// that of the root gives the root collection.
// Entries wait in a scratch list per level until their directory is complete, then go
// into the arena as one array, so each collection holds exactly its entries.
#pragma once

#include <string_view>
#include <vector>

#include "catalog/catalog_arena.h"
#include "catalog/catalog_sink.h"
#include "catalog/log_entry.h"

class TCatalogBuilder final : public TCatalogSink {
public:
    explicit TCatalogBuilder(TCatalogArena& AArena) : Arena(AArena) {}

    int Depth() const override { return OpenLevels; }
    bool BeginDirectory() override;
    bool Add(const TLogEntry& Entry, std::string_view Note = {}) override;
    bool Full() const override;
    // Closes the open directory with the limit its growth gave it (30, growing by 10);
    // an empty directory gives none.
    const TEntryCollection* EndDirectory() override;
    // The entry is left out with everything below it; the catalogue goes on without.
    void AbandonLast(int ToDepth) override;

private:
    TCatalogArena& Arena;
    std::vector<std::vector<TLogEntry>> Levels;  // scratch lists, kept for their capacity
    int OpenLevels = 0;
};
