/*
 * Looks for notes in a log, or moves them to a new catalogue. The mere question whether one exists
 * is put to the file by a visitor, which asks for no more entries after the first find. Carrying
 * reads the old log whole, merges its notes into the new catalogue and deals with the orphans left
 * over.
 */
#include "cli/scan_notes.h"

#include <cstdio>

#include "catalog/log_with_names.h"
#include "catalog/note_carry_over.h"
#include "catalog/orphan_notes.h"
#include "host/code_page.h"
#include "search/walk/log_file_walk.h"

namespace {

class TNoteFinder : public TLogVisitor {
public:
    // Or-ed in, so that a later entry without a note can't undo a find.
    void Entry(const TWalkedEntry& E) override { Found |= !E.Note.empty(); }
    bool WantsMore() const override { return !Found; }
    bool Found = false;
};

}  // namespace

bool LogHasNotes(const std::string& HostPath) {
    TLogFileWalk Walk;
    TNoteFinder Finder;
    Walk.Walk(HostPath, Finder);
    return Finder.Found;
}

int CarryNotesForScan(TDiskLog& Disk, const std::string& HostPath) {
    // With its real names, where its companion is sound: the notes then go by real path.
    const std::unique_ptr<TDiskLog> Old = ReadLogAndNames(HostPath, nullptr, nullptr);
    if (!Old) return 0;
    const TNoteCarry Carry = CarryNotesOver(*Old, Disk);
    if (Carry.Orphans.empty()) return 0;
    const std::string Kept = OrphanNotesPath(HostPath);
    // Kept before they are listed, so that a failure gives its one line alone.
    if (const std::string Why = KeepOrphanNotes(HostPath, Old->LogName.Text(), Carry.Orphans); !Why.empty()) {
        std::fprintf(stderr, "beltrix-log: cannot keep the notes that could not be carried over: %s (nothing saved)\n",
                     Why.c_str());
        return 1;
    }
    for (const TOrphanNote& N : Carry.Orphans)
        std::fprintf(stderr, "%s: note not carried over, the entry is gone: %s\n", Cp437ToUtf8(N.Path).c_str(),
                     Cp437ToUtf8(N.Note).c_str());
    std::fprintf(stderr, "%zu note%s not carried over, kept in %s\n", Carry.Orphans.size(),
                 Carry.Orphans.size() == 1 ? "" : "s", Kept.c_str());
    return 0;
}
