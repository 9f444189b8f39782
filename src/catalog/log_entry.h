// The records of a catalogue: one TLogEntry per directory entry, and the collection of
// the entries of one directory.
//
// A catalogue's entries and collections live in the arena of their TDiskLog and are
// released with it; an entry placed there refers to its note and its subdirectory,
// which the same arena holds. Entries made on their own (TFileItem copies of a
// listing) have no subdirectory; a copy shares the note of the entry it was made from.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "catalog/fixed_text.h"
#include "platform/core/streams.h"

class TEntryCollection;

// The result part that the host's search record and the catalogue query's record share.
template <class R>
concept SearchResult = requires(const R& Result) {
    { Result.Attr } -> std::convertible_to<uint8_t>;
    { Result.Time } -> std::convertible_to<uint32_t>;
    { Result.Size } -> std::convertible_to<int64_t>;
    { Result.Name } -> std::convertible_to<std::string_view>;
};

class TLogEntry : public TStreamable {
public:
    static const TStreamRec RLogEntry;

    TFixedText<12> Name;  // positions beyond the text are zero in a new entry
    uint8_t Attr = 0;
    uint32_t Time = 0;
    int32_t Size = 0;
    // The entries of this directory; none for files and for directories without entries.
    const TEntryCollection* SubDir = nullptr;

    TLogEntry() = default;
    TLogEntry(uint8_t AAttr, uint32_t ATime, int32_t ASize, std::string_view AName)
        : Name(AName), Attr(AAttr), Time(ATime), Size(ASize) {}
    // From a search result: attribute, time, size and the name cut to 12 characters.
    template <SearchResult R>
    explicit TLogEntry(const R& Result)
        : TLogEntry(uint8_t(Result.Attr), uint32_t(Result.Time), int32_t(Result.Size), std::string_view(Result.Name)) {}

    bool HasNote() const { return NoteText != nullptr; }
    // The note, empty when there is none.
    std::string_view Note() const;
    // The largest note an entry holds (the log file keeps its length in a byte).
    static constexpr size_t MaxNoteLength = 255;

    // The name without its first "." and the (at most three) characters after it.
    virtual std::string GetBaseName() const;
    // The extension after the first ".", cut or filled with spaces to 3 characters.
    virtual std::string GetExt() const;

    const TStreamRec* StreamRec() const override { return &RLogEntry; }
    // The 22 bytes of Name, Attr, Time and Size, the note, then SubDir as an object.
    void Store(TStream& S) const override;

protected:
    // Refers to the note Other holds now (a later change of Other's note is not seen).
    void ShareNote(const TLogEntry& Other) { NoteText = Other.NoteText; }

private:
    friend class TCatalogBuilder;
    friend class TLogTreeReader;
    friend class TDiskLog;              // sets the notes of its own entries
    const uint8_t* NoteText = nullptr;  // length byte and characters, in the arena
};

// A copy of an entry held by a file list; never stored. Source is the catalogue's entry
// it copies, which outlives it; the copy shows Source's note as it was when the copy
// was made or last followed.
class TFileItem : public TLogEntry {
public:
    using TLogEntry::TLogEntry;

    const TLogEntry* Source = nullptr;

    // Takes Source's note as it is now.
    void FollowSource() {
        if (Source) ShareNote(*Source);
    }
};

// The entries of one directory, in the order the scan found them. It keeps the
// semantics of the framework's TCollection -- count, limit and delta as they travel
// into the log file, at most MaxCollectionSize items -- but holds its entries in one
// array of the catalogue's arena, built once when the directory is complete.
class TEntryCollection {
public:
    static constexpr int InitialLimit = 30;
    static constexpr int GrowBy = 10;

    TEntryCollection(TLogEntry* AItems, int ACount, int ALimit, int ADelta)
        : First(AItems), CountValue(int16_t(ACount)), LimitValue(int16_t(ALimit)), DeltaValue(int16_t(ADelta)) {}
    TEntryCollection(const TEntryCollection&) = delete;
    TEntryCollection& operator=(const TEntryCollection&) = delete;

    int Count() const { return CountValue; }
    int Limit() const { return LimitValue; }
    int Delta() const { return DeltaValue; }

    // The entry at Index, or none when Index is out of range.
    const TLogEntry* At(int Index) const { return Index >= 0 && Index < CountValue ? First + Index : nullptr; }
    std::span<const TLogEntry> Items() const { return {First, size_t(CountValue)}; }
    const TLogEntry* begin() const { return First; }
    const TLogEntry* end() const { return First + CountValue; }

    // The limit a collection that started at 30 and grew by 10 has once it holds Count.
    static int GrownLimit(int Count) {
        return Count <= InitialLimit ? InitialLimit : InitialLimit + GrowBy * ((Count - 21) / GrowBy);
    }

    // The collection record (type word 50, count, limit, delta, the items by Put), or
    // type word 0 for none.
    static void Put(TStream& S, const TEntryCollection* C);

private:
    TLogEntry* First;
    int16_t CountValue;
    int16_t LimitValue;
    int16_t DeltaValue;
};
