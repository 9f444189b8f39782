#include "catalog/note_carry_over.h"

#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "catalog/entry_notes.h"
#include "catalog/entry_places.h"
#include "host/dos_types.h"

namespace {

bool IsLabel(const TLogEntry& E) { return (E.Attr & faVolumeID) && !(E.Attr & faDirectory); }

// An old note waiting for its entry.
struct TPendingNote {
    std::string Path;  // below the root
    std::string_view Note;
    bool Taken = false;
};

// The paths below the root of an entry being visited: its DOS path, and its real path
// when the walk gives them; Above, the lengths of those of the directories it lies in.
struct TPathsHere {
    struct TLengths {
        size_t Dos, Real;
    };
    std::string_view Dos, Real;
    std::span<const TLengths> Above;
};

// Calls Visit(Entry, Paths) for every entry of the disk's tree in catalogue order, and
// goes into a directory only when Enter(its Paths) says so. With a stack of its own:
// a tree may be 128 levels deep. RealPaths: the real paths too, from the catalogue's
// real names.
template <class TEnter, class TVisit>
void Walk(const TDiskLog& Disk, bool RealPaths, TEnter Enter, TVisit Visit) {
    struct TLevel {
        const TEntryCollection* Dir;
        int Next;
        TPathsHere::TLengths Length;  // of the directory's own paths
    };
    std::vector<TLevel> Open;
    std::vector<TPathsHere::TLengths> Above;  // of the open directories below the root
    std::string Path, Real;
    // The real names go by place, in catalogue order: a directory not entered is
    // passed over whole.
    TRealNames::TCursor Names(Disk.RealNames);
    uint32_t Place = 0;
    if (Disk.Root) Open.push_back({Disk.Root, 0, {0, 0}});
    while (!Open.empty()) {
        TLevel& L = Open.back();
        if (L.Next == L.Dir->Count()) {
            Open.pop_back();
            if (!Open.empty()) Above.pop_back();  // a directory's level, not the root's
            continue;
        }
        const TLogEntry& E = *L.Dir->At(L.Next++);
        const TPathsHere::TLengths Parent = L.Length;
        Path.resize(Parent.Dos);
        if (!Path.empty()) Path += '\\';
        Path += E.Name.Text();
        if (RealPaths) {
            const TRealNames::TFacts F = Names.Next();
            Real.resize(Parent.Real);
            if (!Real.empty()) Real += '/';
            Real += TRealNames::Apply(F.Form, E.Name.Text(), F.Text);
        }
        ++Place;
        const TPathsHere Here{Path, Real, Above};
        Visit(E, Here);
        if (!E.SubDir) continue;
        if (Enter(Here)) {
            Above.push_back({Path.size(), Real.size()});
            Open.push_back({E.SubDir, 0, Above.back()});
        } else if (RealPaths) {
            Place += CountEntries(E.SubDir);
            Names = TRealNames::TCursor(Disk.RealNames, Place);
        }
    }
}

}  // namespace

bool NotesMatchByRealPath(const TDiskLog& Old, const TDiskLog& New) {
    return !Old.RealNames.Empty() && !New.RealNames.Empty();
}

std::string NoteMatchKey(const TDiskLog& Old, const TDiskLog& New, std::string_view DosPath,
                         std::string_view RealPath) {
    return std::string(NotesMatchByRealPath(Old, New) ? RealPath : DosPath);
}

TNoteCarry CarryNotesOver(const TDiskLog& Old, TDiskLog& New) {
    TNoteCarry Result;
    const std::string OldRoot = std::string(Old.Drive.Text()) + "\\";
    const bool RealPaths = NotesMatchByRealPath(Old, New);
    const auto Key = [&](std::string_view Dos, std::string_view Real) { return NoteMatchKey(Old, New, Dos, Real); };

    // The old notes by key, and the directories that hold one somewhere below, so that
    // only those branches of the new tree are walked.
    std::vector<TPendingNote> Pending;
    std::unordered_map<std::string, std::deque<size_t>> ByKey;
    std::unordered_set<std::string> Branches;
    Walk(
        Old, RealPaths, [](const TPathsHere&) { return true; },
        [&](const TLogEntry& E, const TPathsHere& Here) {
            if (!E.HasNote() || IsLabel(E)) return;
            ByKey[Key(Here.Dos, Here.Real)].push_back(Pending.size());
            Pending.push_back({std::string(Here.Dos), E.Note()});
            for (const TPathsHere::TLengths& A : Here.Above)
                Branches.insert(Key(Here.Dos.substr(0, A.Dos), Here.Real.substr(0, A.Real)));
        });

    if (!ByKey.empty())
        Walk(
            New, RealPaths, [&](const TPathsHere& Here) { return Branches.count(Key(Here.Dos, Here.Real)) != 0; },
            [&](const TLogEntry& E, const TPathsHere& Here) {
                if (IsLabel(E)) return;
                auto It = ByKey.find(Key(Here.Dos, Here.Real));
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
