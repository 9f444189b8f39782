// The order of a file list, chosen by the display settings (SortKey, SortDescending):
//  1. The comparison of SortKey (name, extension, size, date and time) decides.
//  2. A tie is broken by name, then extension, then size, then date and time, in this
//     fixed order whatever the key.
//  3. Descending reverses the result, the tie-breaking keys included.
// Names and extensions compare as unsigned bytes, a shorter text before a longer one it
// begins; sizes and packed times compare as signed 32-bit numbers.
//
// TFileItemCollection (the file dialog's collection of names already has the name
// TFileCollection) keeps a list's copies in that order as they arrive (a search by
// halving per entry); ResortItems sorts it again in place when the settings change.
#pragma once

#include <array>
#include <memory>

#include "browser/file_copies.h"
#include "catalog/log_entry.h"
#include "listing/display_settings.h"
#include "platform/core/collections.h"

// Each gives -1 when First comes before Second, 1 when after, 0 on a tie.
int CompareByName(const TLogEntry& First, const TLogEntry& Second);
int CompareByExt(const TLogEntry& First, const TLogEntry& Second);  // GetExt, 3 characters
int CompareBySize(const TLogEntry& First, const TLogEntry& Second);
int CompareByTime(const TLogEntry& First, const TLogEntry& Second);

using TEntryComparison = int (*)(const TLogEntry&, const TLogEntry&);
// Indexed by SortKey.
inline constexpr std::array<TEntryComparison, 4> EntryComparisons{CompareByName, CompareByExt, CompareBySize,
                                                                  CompareByTime};

// The whole order with the given settings. A SortKey beyond the table (a foreign
// configuration file) chooses no key, so the tie-break order alone decides.
int CompareEntries(const TLogEntry& First, const TLogEntry& Second, const TDisplaySettings& Settings);

// The copies of one file list, owned, in the order of the program's DisplaySettings as
// they are at each comparison. It admits only TFileItem copies and no two that tie.
// It keeps its own copy of each item in a TFileCopyStore; once the last one has been
// let go (FreeAll), the store's blocks are released together. Its items are never
// handed out of it (AtRemove, Remove): they are not separate allocations.
class TFileItemCollection : public TSortedCollection {
public:
    TFileItemCollection() : TSortedCollection(30, 10) {}
    ~TFileItemCollection() override { FreeAll(); }

    int Compare(const TObject* Key1, const TObject* Key2) const override;
    // Refuses (-1, item released) anything but a TFileItem, an item that ties with one
    // present, and any item once the collection is full.
    int Insert(std::unique_ptr<TObject> Item) override;

    // The copy at Index, or none out of range.
    const TFileItem* ItemAt(int Index) const { return static_cast<const TFileItem*>(At(Index)); }

    // Its items live in its store: none is handed out as an owned allocation.
    std::unique_ptr<TObject> AtRemove(int Index) = delete;
    std::unique_ptr<TObject> Remove(const TObject* Item) = delete;

protected:
    // A slot of the store is only given back; anything else is destroyed.
    void FreeItem(std::unique_ptr<TObject> Item) override;

private:
    TFileCopyStore Copies;
    int SlotsInUse = 0;  // slots handed out and not yet given back
};

// Sorts the collection in place with its Compare; nothing for fewer than two items.
void ResortItems(TFileItemCollection& Collection);
// The quicksort step of ResortItems over positions L to R: it recurses on the left part
// and loops on the right one. Items are exchanged in place, never copied.
void SortRange(TFileItemCollection& Collection, int L, int R);
