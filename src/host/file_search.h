#pragma once
// The DOS file search over the drive table.
//
// 1. FindFirst takes a DOS path ending in a name mask ("C:\DOS\*.EXE"; without a
//    drive or leading "\" it is taken against the current drive and directory) and
//    an attribute mask. It reads the whole directory at once into the search record,
//    so any number of searches can be open, each kept apart by its own record, and no
//    host file descriptor stays open between calls.
// 2. Each call that returns ssFound fills the result part (Attr, Time, Size, Name).
//    Entries come in directory order, "." and ".." first in every directory but a root.
// 3. An entry with the hidden, system or directory bit is found only when the mask has
//    that bit; volume labels only when the mask has faVolumeID, and a mask of
//    faVolumeID alone finds nothing else. Names fit the mask by the DOS wildcard rules.
// 4. Statuses: ssFound; ssNoMatch when FindFirst finds nothing; ssPathNotFound when the
//    directory is missing, unreadable or on an unmapped drive; ssNoMoreEntries when
//    FindNext runs past the last hit (and on every FindNext after that).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct TSearchState;  // the host's part: the directory listing and the position in it

struct TSearchRec {
    TSearchRec();
    ~TSearchRec();
    TSearchRec(TSearchRec&&) noexcept;
    TSearchRec& operator=(TSearchRec&&) noexcept;
    TSearchRec(const TSearchRec&) = delete;
    TSearchRec& operator=(const TSearchRec&) = delete;

    std::unique_ptr<TSearchState> Host;
    uint8_t Attr = 0;
    uint32_t Time = 0;
    uint32_t Size = 0;
    std::string Name;  // 8.3, upper case, code page 437, at most 12 characters
};

int FindFirst(std::string_view Path, uint8_t Attr, TSearchRec& S);
int FindNext(TSearchRec& S);

// Whether an entry with attributes EntryAttr is found by a search with attribute mask
// Mask (rule 3).
bool SearchAttrFits(uint8_t EntryAttr, uint8_t Mask);
// What the host knows of the entry of the last ssFound beyond its DOS record, valid
// until the next call on S: the entry's own name in UTF-8 (the host's name on a
// directory drive, the long name on an image; empty for none and for the label) and
// its size in full (Size is that size cut to what DOS can show).
struct TFoundDetail {
    std::string_view RealName;
    uint64_t FullSize = 0;
};
TFoundDetail FoundDetail(const TSearchRec& S);

// The DOS wildcard match of a name against a mask ("*" runs to the next "." or the end,
// "?" takes one character or nothing at the end, "." of the mask also matches the end
// of the name). Bytes compare exactly. "." and ".." fit every mask that fits all names.
bool DosMatchName(std::string_view Name, std::string_view Mask);
