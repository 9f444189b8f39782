#include "catalog/note_carry_over.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "catalog/entry_notes.h"
#include "host/dos_types.h"

namespace {

bool IsLabel(const TLogEntry& E) { return (E.Attr & faVolumeID) && !(E.Attr & faDirectory); }

// An old note waiting for its entry.
struct TPendingNote {
    std::string Path;  // below the root
    std::string_view Note;
    bool Taken = false;
};

// Calls Visit(Entry, PathBelowRoot) for every entry of the tree in catalogue order, and
// goes into a directory only when Enter(its path) says so. With a stack of its own:
// a tree may be 128 levels deep.
template <class TEnter, class TVisit>
void Walk(const TEntryCollection* Root, TEnter Enter, TVisit Visit) {
    struct TLevel {
        const TEntryCollection* Dir;
        int Next;
        size_t PathLength;
    };
    std::vector<TLevel> Open;
    std::string Path;
    if (Root) Open.push_back({Root, 0, 0});
    while (!Open.empty()) {
        TLevel& L = Open.back();
        if (L.Next == L.Dir->Count()) {
            Open.pop_back();
            continue;
        }
        const TLogEntry& E = *L.Dir->At(L.Next++);
        Path.resize(L.PathLength);
        if (!Path.empty()) Path += '\\';
        Path += E.Name.Text();
        Visit(E, std::as_const(Path));
        if (E.SubDir && Enter(std::as_const(Path))) Open.push_back({E.SubDir, 0, Path.size()});
    }
}

}  // namespace

std::string NoteMatchKey(std::string_view PathBelowRoot) { return std::string(PathBelowRoot); }

TNoteCarry CarryNotesOver(const TDiskLog& Old, TDiskLog& New) {
    TNoteCarry Result;
    const std::string OldRoot = std::string(Old.Drive.Text()) + "\\";

    // The old notes by key, and the directories that hold one somewhere below, so that
    // only those branches of the new tree are walked.
    std::vector<TPendingNote> Pending;
    std::unordered_map<std::string, std::deque<size_t>> ByKey;
    std::unordered_set<std::string> Branches;
    Walk(
        Old.Root, [](const std::string&) { return true; },
        [&](const TLogEntry& E, const std::string& Path) {
            if (!E.HasNote() || IsLabel(E)) return;
            ByKey[NoteMatchKey(Path)].push_back(Pending.size());
            Pending.push_back({Path, E.Note()});
            for (size_t Slash = Path.find('\\'); Slash != std::string::npos; Slash = Path.find('\\', Slash + 1))
                Branches.insert(NoteMatchKey(std::string_view(Path).substr(0, Slash)));
        });

    if (!ByKey.empty())
        Walk(
            New.Root, [&](const std::string& Path) { return Branches.count(NoteMatchKey(Path)) != 0; },
            [&](const TLogEntry& E, const std::string& Path) {
                if (IsLabel(E)) return;
                auto It = ByKey.find(NoteMatchKey(Path));
                if (It == ByKey.end() || It->second.empty()) return;
                TPendingNote& P = Pending[It->second.front()];
                It->second.pop_front();
                if (E.HasNote()) {
                    P.Taken = E.Note() == P.Note;  // the same note is there already
                    return;
                }
                New.SetNote(E, P.Note);
                P.Taken = true;
                ++Result.Carried;
            });

    // The disk's note last: giving it may make New's root collection anew.
    const std::string_view OldDisk = DiskNote(Old);
    if (!OldDisk.empty()) {
        const std::string_view NewDisk = DiskNote(New);
        if (NewDisk.empty() && SetDiskNote(New, OldDisk))
            ++Result.Carried;
        else if (NewDisk != OldDisk)
            Result.Orphans.push_back({OldRoot, std::string(OldDisk)});
    }
    for (const TPendingNote& P : Pending)
        if (!P.Taken) Result.Orphans.push_back({OldRoot + P.Path, std::string(P.Note)});
    return Result;
}
