// What the file dialog lists and how it reads a typed name; no views here.
//
// 1. ReadFileListing takes a full wildcard path ("C:\LOGS\*.LOG") and gathers, through
//    the host's file search, the plain and read-only files that fit the mask, every
//    subdirectory whose name does not begin with ".", and ".." below a root.
// 2. TFileCollection keeps them in the dialog's order: files by name, then "..", then
//    the directories by name (names compare as bytes; DOS names are upper case).
// 3. CompleteFileName turns what the user typed into a full path the way the dialog
//    hands it back; the Is*/Valid* predicates are the checks the dialog makes on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/collections.h"

// The result part of one search hit, as the list keeps it.
class TSearchItem : public TObject {
public:
    TSearchItem() = default;
    TSearchItem(std::string_view AName, uint8_t AAttr, uint32_t ATime = 0, uint32_t ASize = 0)
        : Attr(AAttr), Time(ATime), Size(ASize), Name(AName) {}

    bool IsDirectory() const;

    uint8_t Attr = 0;
    uint32_t Time = 0;  // packed DOS date and time
    uint32_t Size = 0;
    std::string Name;
};

// Stored form (type 61): the sorted collection's, each item as attribute byte, time and
// size (32 bits each) and the name with its length byte.
class TFileCollection : public TSortedCollection {
public:
    static const TStreamRec RFileCollection;

    TFileCollection(int ALimit = 5, int ADelta = 5) : TSortedCollection(ALimit, ADelta) {}
    explicit TFileCollection(TStream& S);
    ~TFileCollection() override = default;

    int Compare(const TObject* Key1, const TObject* Key2) const override;
    // The entry at Index, or none.
    const TSearchItem* ItemAt(int Index) const;

    const TStreamRec* StreamRec() const override { return &RFileCollection; }

protected:
    std::unique_ptr<TObject> GetItem(TStream& S) override;
    void PutItem(TStream& S, const TObject* Item) const override;
};

struct TFileListing {
    std::unique_ptr<TFileCollection> Items;
    bool TooMany = false;  // some entry found no room and was left out
};
TFileListing ReadFileListing(std::string_view WildCard);

// The longest full path the dialog hands back.
inline constexpr size_t MaxFileNameLength = 79;

bool IsWild(std::string_view Path);
// Neither a drive ("C:...") nor a leading "\": taken against the dialog's directory.
bool IsRelativePath(std::string_view Path);
// An existing directory (a drive root "X:\" counts when the drive is present).
bool IsDirectoryName(std::string_view Path);
// Dir ("C:\LOGS\" or "C:\LOGS") names an existing drive and directory.
bool PathValid(std::string_view Dir);
// A full path whose directory exists and whose last component is a valid 8.3 name.
bool ValidFileName(std::string_view FullName);

// The full upper-case path of Typed against Directory (which ends in "\"): a missing
// name or extension is taken from WildCard, a wildcard's "*" and "?" left out of a
// borrowed extension; a directory stays as it is. The result is not cut to any length.
std::string CompleteFileName(std::string_view Typed, std::string_view Directory, std::string_view WildCard);
