// The walk over one log file for the search: the file is judged by the log reader's
// rules (catalog/log_file.h) and searched in its own bytes, read once from start to
// end; no catalogue is built.
//
// Search gives every line of the log, in their order: the header line and, for each
// directory with hits, its path line (the whole path, up to 255 characters) and a hit
// line per file entry (neither directory nor volume label, whatever its archive bit) or
// entry with the archive bit whose name fits the mask and that the command filter and
// the caller's test accept. With a note text, an entry is a hit when its name fits and
// its note holds the text, whatever its attributes. A file that cannot be read, or that
// the reader would not take whole, gives the one line "Not Log File: " and the found
// name instead. A walk that ran out of memory gives no line and false: the file was not
// judged.
//
// In the file a directory's own entries and the trees of its subdirectories are
// interleaved, but its lines must come before theirs. So Index walks the file once to
// judge it and to note where its hits lie (log_hits.h): the directories with hits, in
// the order they begin (the order of the lines), and the stretches of entries that
// hold them. The lines are made from those afterwards, a piece at a time (Search makes
// them all), so a log of a million hits is never held as a million lines.
//
// Real names: when the log has a companion (companion_file.h) it is read before the
// log, and an entry whose real name differs from its 8.3 name is a hit also when that
// name fits the mask as a long-name pattern (long_name_match.h). The log's bytes are
// hashed as they are read; a companion that turns out not to be of this log is ignored
// whole (the log is walked again without it) and a notice says so, as it does for a
// damaged or foreign one. Lines carry their details (TLineDetail) as Details says:
// never, where the log has a sound companion, or always.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/companion_file.h"
#include "catalog/long_name_match.h"
#include "catalog/real_names.h"
#include "search/walk/detail/block_reader.h"
#include "search/walk/detail/log_hits.h"
#include "search/walk/hit_rule.h"
#include "search/walk/name_filter.h"
#include "search/walk/note_filter.h"
#include "search/walk/search_sink.h"

class TLogEntry;

// Lines travel one after the other as a 16-bit length and their characters, then a
// byte that says what follows: 0 nothing, 1 the line's details (a 16-bit length and
// the real path, 8 bytes of size in full, a byte of flags: 1 a hit, 2 what differs from
// the 8.3 names), 2 nothing, the line being a notice.
void PutLine(std::string& Lines, std::string_view Line);
void PutNotice(std::string& Lines, std::string_view Notice);
void PutDetailedLine(std::string& Lines, std::string_view Line, const TLineDetail& Detail);
// Hands the lines to Sink in their order; false when it takes no more.
bool GiveLines(std::string_view Lines, TSearchSink& Sink);

class TLogWalk {
public:
    // Mask: the name mask, upper case as the search takes it; NoteText: the text the
    // notes of the hits must hold, in DOS upper case, or empty. Also: the caller's own
    // test of the hits, none for the program's search. Details: which lines carry their
    // details.
    enum class TDetails { None, WithNames, All };
    explicit TLogWalk(std::string_view Mask, std::string_view NoteText = {}, const THitTest* Also = nullptr,
                      TDetails Details = TDetails::None);

    // Judges the file at Path and notes where its hits lie, into Hits: Sound and its
    // hits (with the file, left open to read them), or not sound (Hits.Notice may still
    // tell of its companion). False, Hits cleared, when memory ran out: the file was not
    // judged. OpenLock, when given, is held while the file is opened: the host's drive
    // table is not to be walked by two threads at once.
    bool Index(const std::string& Path, TLogHits& Hits, std::mutex* OpenLock = nullptr);
    // The lines of a judged file, all of them or those of its runs First to End, as
    // Search gives them: the header line before the first run, the notice after the
    // last; for a file that is no sound log, "Not Log File: " FoundName and the notice.
    void Lines(const TLogHits& Hits, std::string_view FoundName, size_t First, size_t End, std::string& Lines);

    // The lines of the file at Path into Lines.
    bool Search(const std::string& Path, std::string_view FoundName, std::string& Lines,
                std::mutex* OpenLock = nullptr);

    const THitTests& Tests() const { return HitTests; }

private:
    // A directory being walked. It is noted among the hits' directories (its Id) only
    // once a hit is found in it or below, with those above it first: so the directories
    // noted are those with hits, in the order they begin.
    struct TFolder {
        TFolder* Up = nullptr;
        uint32_t Id = TLogHits::NoDir;
        uint8_t NameLength = 0;
        char Name[12] = {};
        TRealNames::TForm Form = TRealNames::TForm::Same;
        std::string Text;  // its real name, for TForm::Text
        bool Differs = false;
    };
    uint32_t DirOf(TFolder& Folder);

    bool Walk(const std::string& Path, std::mutex* OpenLock);
    bool WalkDisk();
    bool OptionalCollection(int Depth, TFolder& Folder);
    bool SearchDirectory(int Depth, TFolder& Folder);
    // Reads the companion of the log at the host path HostPath; a notice when it is
    // there but not taken.
    void ReadCompanion(const std::string& HostPath, std::string& Notice);

    THitTests HitTests;
    const TDetails Details;
    // The companion, while the walk uses it: its bytes, the log it names, its places.
    std::vector<uint8_t> Companion;
    TLogFingerprint Recorded;
    std::string CompanionPath;
    bool UseNames = false;
    bool Detailed = false;  // lines carry details in this walk
    std::optional<TCompanionPlaces> Places;
    bool PlacesBroken = false;
    uint32_t Items = 0;  // entries walked
    TContentHash Hash;
    TBlockReader In;
    size_t Promised = 0;  // the least bytes of the items not yet begun in open collections
    TLogHits* Out = nullptr;
    TLogHits Own;  // for Search
    TRunFormatter Formatter;
};
