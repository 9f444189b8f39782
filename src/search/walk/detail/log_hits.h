// Where the hits of one sound log lie, found by the walk over it (log_walk.h), and their
// lines, made from the file's bytes again when they are wanted. So a search holds what
// it finds as a few numbers per directory, not as lines: a log that gives a million
// lines costs the lines of one piece of it at a time.
//
// 1. Dirs: the directories with hits at or below them, in the order they begin in the
//    file (the order of the lines), each with its parent and its name (8.3 and, from
//    the companion, its real name), for its path line and its real path.
// 2. Runs: for each directory, in that order, the stretches of its entries that lie one
//    after another in the file (no subdirectory between) from a hit to the last hit
//    before the stretch ends; at most MaxRunItems entries each. With the companion's
//    names, each run keeps the companion's places as they stand at its first entry.
// 3. THitTests decide what is a hit, the same way for the walk and for the lines.
// 4. TRunFormatter::Lines gives the lines of runs First to End, as the walk's lines
//    travel (log_walk.h): a directory's path line before its first run, a hit line for
//    each entry of a run that the tests take, read from the file the walk left open.
//    Should the file no longer hold those entries (changed in place since), a run
//    gives the lines up to the first entry that is not where the walk found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_arena.h"
#include "catalog/companion_file.h"
#include "catalog/log_entry.h"
#include "catalog/real_names.h"
#include "host/file_descriptor.h"
#include "search/walk/hit_rule.h"
#include "search/walk/note_filter.h"

// An entry record of a log as it lies in the file: type word 4601, name field, Attr,
// Time, Size, note length, the note, then SubDir.
namespace LogItem {
inline constexpr size_t Head = 2 + 13 + 1 + 4 + 4 + 1;  // to the note
inline constexpr size_t Smallest = Head + 2;            // no note, type word 0
inline uint16_t Word(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }
}  // namespace LogItem

class THitTests {
public:
    THitTests(std::string_view Mask, std::string_view NoteText, const THitTest* AAlso)
        : Masks(Mask), Notes(NoteText), Also(AAlso) {}

    // The entry at Item (its note within reach), with what the companion tells of it,
    // passes the tests of the name (or the real name) and of the note: before the entry
    // is built.
    bool Candidate(const uint8_t* Item, const TRealNames::TFacts& Facts) const;
    // A candidate the command filter and the caller's test accept: Use is given the
    // entry (with its note) when it does.
    template <class TUse>
    bool Accepted(const uint8_t* Item, const TRealNames::TFacts& Facts, TUse&& Use) const;

private:
    static const TLogEntry& EntryWithNote(const TLogEntry& E, std::string_view Note, TCatalogArena& Arena);

    TNameMasks Masks;
    TNoteFilter Notes;
    const THitTest* Also;
};

struct TLogHits {
    static constexpr uint32_t NoDir = UINT32_MAX;
    static constexpr int MaxRunItems = 1024;

    struct TDir {
        uint32_t Parent;
        uint8_t NameLength;
        char Name[12];
        TRealNames::TForm Form;  // of its real name against the 8.3 one
        bool Differs;            // a name on its path is not its 8.3 name
        uint16_t TextLength;     // of its real name in Texts, for TForm::Text
        uint32_t TextAt;
    };
    struct TRun {
        uint64_t Offset;  // of its first entry's record in the file
        uint32_t Bytes;   // to the end of its last entry's SubDir type word
        uint32_t Dir;
        uint32_t Cursor;  // in Cursors, with the companion's names
        uint16_t Items;
        bool FirstOfDir;  // the directory's path line comes before it
    };

    bool Sound = false;
    bool Detailed = false;  // its lines carry their details
    std::string HeaderLine;
    std::string Notice;  // a companion not taken: told after the log's lines
    std::string Drive;   // "C:", the path of the root without its "\"
    std::unique_ptr<TFileDescriptor> File;
    std::vector<TDir> Dirs;
    std::string Texts;
    std::vector<TRun> Runs;
    size_t Items = 0;  // of all runs
    // The companion whose names the log's lines take, and its places at each run.
    std::vector<uint8_t> Companion;
    std::vector<TCompanionPlaces> Cursors;

    void Clear();
    // The path text of Dir, "C:\DOS\" (its path line holds at most MaxPathLine of it).
    std::string PathOf(uint32_t Dir) const;
    // Its real path, "C:/dos/" (UTF-8).
    std::string RealPathOf(uint32_t Dir) const;
};

class TRunFormatter {
public:
    explicit TRunFormatter(const THitTests& ATests) : Tests(ATests) {}
    // Appends the lines of Runs[First, End) to Lines; throws std::bad_alloc when there
    // is no memory for them.
    void Lines(const TLogHits& Hits, size_t First, size_t End, std::string& Lines);

private:
    // Bytes Offset to Offset + N of the file, read with as many as Want after Offset;
    // none when it holds fewer.
    const uint8_t* Read(const TLogHits& Hits, uint64_t Offset, size_t N, size_t Want);

    const THitTests& Tests;
    std::vector<uint8_t> Buffer;
    const TLogHits* From = nullptr;  // whose bytes Buffer holds
    uint64_t BufferOffset = 0;
    size_t BufferLength = 0;
};

// ---

inline bool THitTests::Candidate(const uint8_t* Item, const TRealNames::TFacts& Facts) const {
    const std::string_view Name(reinterpret_cast<const char*>(Item + 3), Item[2]);
    const std::string_view Note(reinterpret_cast<const char*>(Item + LogItem::Head), Item[LogItem::Head - 1]);
    return HitCandidate(Item[15], Name, Note, Facts, Masks, Notes);
}

template <class TUse>
bool THitTests::Accepted(const uint8_t* Item, const TRealNames::TFacts& Facts, TUse&& Use) const {
    const auto Long = [](const uint8_t* P) {
        return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
    };
    TLogEntry E;
    for (size_t I = 0; I < E.Name.Width; ++I) E.Name.Bytes[I] = Item[2 + I];
    E.Attr = Item[15];
    E.Time = Long(Item + 16);
    E.Size = int32_t(Long(Item + 20));
    const int64_t Size = Facts.FullSize ? int64_t(*Facts.FullSize) : E.Size;
    const uint8_t NoteLength = Item[LogItem::Head - 1];
    if (NoteLength == 0) {
        if (!HitAccepted(E, Size, Also)) return false;
        Use(E);
        return true;
    }
    // An entry carries its note only inside a catalogue: build a one-entry one. Notes
    // are rare (nothing this system writes has one).
    TCatalogArena Arena;
    const TLogEntry& WithNote =
        EntryWithNote(E, {reinterpret_cast<const char*>(Item + LogItem::Head), NoteLength}, Arena);
    if (!HitAccepted(WithNote, Size, Also)) return false;
    Use(WithNote);
    return true;
}
