// Where the entries of a catalogue stand in the order of its log (their places, as
// real_names.h counts them), and an entry's real path: what the browser, and anything
// else that starts from a DOS path, asks of a catalogue's real names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/disk_log.h"

// The number of entries of a collection and everything below it.
uint32_t CountEntries(const TEntryCollection* C);

// An entry of a catalogue: item Index of the collection Coll.
struct TEntryAt {
    const TEntryCollection* Coll = nullptr;
    int Index = 0;
    const TLogEntry& Entry() const { return *Coll->At(Index); }
};

// The entry a DOS path names ("C:\DOS\EDIT.COM", "\DOS", "DOS"; the drive is not
// compared), each component matched exactly against the names of directory entries,
// the last against any entry, as the query matches them (upper case); none for the
// root itself and for a path not in the catalogue.
std::optional<TEntryAt> FindEntryAt(const TDiskLog& Disk, std::string_view DosPath);

class TEntryPlaces {
public:
    // One walk over the tree: a few words per directory.
    explicit TEntryPlaces(const TDiskLog& Disk);
    uint32_t Count() const { return Total; }
    // The place of an entry of this catalogue.
    std::optional<uint32_t> PlaceOf(const TEntryAt& At) const;
    // The place of a collection's first item, and the number of entries it and its
    // subdirectories hold; none, and 0, for a collection not of this catalogue.
    std::optional<uint32_t> FirstPlace(const TEntryCollection* C) const;
    uint32_t Below(const TEntryCollection* C) const;

private:
    struct TDir {
        const TEntryCollection* Coll;
        uint32_t First;  // the place of its first item
    };
    const TDir* Find(const TEntryCollection* C) const;
    uint32_t Walk(const TEntryCollection* C, uint32_t First);
    std::vector<TDir> Dirs;        // by Coll
    std::vector<uint32_t> Totals;  // per Dirs: entries below, by the same index
    uint32_t Total = 0;
};

// The facts (real_names.h) of a directory's own entries, one after the other, passing
// over what lies below each: for walks that take all of a directory's entries before
// those of its subdirectories, or take them in another order than the log's.
class TDirectoryNames {
public:
    // Dir: a collection of Disk; Places: Disk's.
    TDirectoryNames(const TDiskLog& Disk, const TEntryPlaces& Places, const TEntryCollection* Dir);
    // The facts of the directory's next entry, E. A text stays valid as long as the
    // catalogue's real names do.
    TRealNames::TFacts Next(const TLogEntry& E);

private:
    const TRealNames& Names;
    const TEntryPlaces& Places;
    uint32_t Place;
    TRealNames::TCursor Cursor;
};

// The real path of the entry (or the root) at DosPath, in UTF-8: the drive ("C:"),
// then "/" before each real name ("C:/gcc-12-base/c++"); "C:/" for the root. Real names
// may hold "\", never "/". None when DosPath is not in the catalogue.
std::optional<std::string> RealPath(const TDiskLog& Disk, const TEntryPlaces& Places, std::string_view DosPath);
