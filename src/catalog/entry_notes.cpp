/*
 * Resolves DOS paths to entries of a catalogue tree and keeps the disk's own note on a
 * volume-label entry in the root. A typed path goes through PathBelowRoot first, since FindEntry
 * compares names exactly and changes no case. Notes are written through the catalogue's SetNote;
 * only SetDiskNote may replace the root collection, after which entries taken from the old one are
 * stale.
 */
#include "catalog/entry_notes.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "catalog/name_match.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "platform/core/collections.h"

namespace {

// An entry with both bits set counts as a directory, so FindEntry can still reach it.
bool IsLabel(const TLogEntry& E) { return (E.Attr & faVolumeID) && !(E.Attr & faDirectory); }

bool AnyNote(const TEntryCollection* C) {
    // Depth first with a stack of its own: a tree may be 128 levels deep.
    std::vector<const TEntryCollection*> Open;
    if (C) Open.push_back(C);
    while (!Open.empty()) {
        const TEntryCollection* Dir = Open.back();
        Open.pop_back();
        for (const TLogEntry& E : *Dir) {
            if (E.HasNote()) return true;
            if (E.SubDir) Open.push_back(E.SubDir);
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> PathBelowRoot(const TDiskLog& Disk, std::string_view DosPath) {
    std::string P(DosPath);
    UpcaseText(P);
    if (P.size() >= 2 && P[1] == ':') {
        std::string Drive = P.substr(0, 2);
        std::string Own(Disk.Drive.Text());
        UpcaseText(Own);
        if (Drive != Own) return std::nullopt;
        P.erase(0, 2);
    }
    // For "\" this leaves an empty text, so the next test finds no closing "\" to drop.
    if (!P.empty() && P.front() == '\\') P.erase(0, 1);
    if (!P.empty() && P.back() == '\\') P.pop_back();
    return P;
}

// With "DOS\EDIT.COM" the first round has Slash 3 and looks for a directory "DOS"; four characters
// go, and "EDIT.COM" is then sought in its SubDir as the last name. A directory without contents
// ends the walk at the null test.
const TLogEntry* FindEntry(const TDiskLog& Disk, std::string_view Below) {
    if (Below.empty()) return nullptr;
    const TEntryCollection* C = Disk.Root;
    for (;;) {
        if (C == nullptr) return nullptr;
        const size_t Slash = Below.find('\\');
        const std::string_view Name = Below.substr(0, Slash);
        const bool Last = Slash == std::string_view::npos;
        const TLogEntry* Found = nullptr;
        for (const TLogEntry& E : *C)
            if (!IsLabel(E) && E.Name.Text() == Name && (Last || (E.Attr & faDirectory))) {
                Found = &E;
                break;
            }
        if (Found == nullptr || Last) return Found;
        Below.remove_prefix(Slash + 1);
        C = Found->SubDir;
    }
}

const TLogEntry* DiskLabelEntry(const TDiskLog& Disk) {
    if (Disk.Root == nullptr) return nullptr;
    for (const TLogEntry& E : *Disk.Root)
        if (IsLabel(E)) return &E;
    return nullptr;
}

std::string_view DiskNote(const TDiskLog& Disk) {
    const TLogEntry* Label = DiskLabelEntry(Disk);
    return Label ? Label->Note() : std::string_view{};
}

bool SetDiskNote(TDiskLog& Disk, std::string_view Text) {
    if (const TLogEntry* Label = DiskLabelEntry(Disk)) {
        Disk.SetNote(*Label, Text);
        return true;
    }
    // With no label entry there is no note to remove, so this succeeds even when the root is full.
    if (Text.empty()) return true;
    const int Count = Disk.Root ? Disk.Root->Count() : 0;
    if (Count >= MaxCollectionSize) return false;
    // The new root: the label first, then the entries as they were, their notes and
    // subtrees shared.
    TCatalogArena& Arena = Disk.Arena();
    auto* Items = static_cast<TLogEntry*>(Arena.Allocate(size_t(Count + 1) * sizeof(TLogEntry), alignof(TLogEntry)));
    const uint32_t Now = PackHostTime(int64_t(std::time(nullptr)));
    ::new (Items) TLogEntry(faVolumeID, Now, 0, LabelAsEntryName(Disk.VolumeLabel.Text()));
    // Copies start at slot 1 because slot 0 already holds the label; the storage is raw, so they
    // are constructed, not assigned.
    if (Disk.Root) std::uninitialized_copy(Disk.Root->begin(), Disk.Root->end(), Items + 1);
    const int Limit = Disk.Root ? std::max(Disk.Root->Limit(), TEntryCollection::GrownLimit(Count + 1))
                                : TEntryCollection::GrownLimit(1);
    const int Delta = Disk.Root ? Disk.Root->Delta() : TEntryCollection::GrowBy;
    // Root changes only once the new items are built, so running out of memory before this leaves
    // the old tree in place.
    Disk.Root = Arena.New<TEntryCollection>(Items, Count + 1, std::min(Limit, int(MaxCollectionSize)), Delta);
    // The real names go by place: every entry now stands one place further on.
    Disk.RealNames.InsertFirst();
    // Items lies in the disk's own arena, which SetNote requires before it stores anything.
    Disk.SetNote(Items[0], Text);
    return true;
}

bool HasNotes(const TDiskLog& Disk) { return AnyNote(Disk.Root); }
