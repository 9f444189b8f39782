/*
 * Numbers a catalogue's entries depth first, each directory entry just before its contents, and
 * finds entries by DOS path. TEntryPlaces walks the tree once, keeping the first place and the
 * entry total of each collection in two parallel arrays that its lookups search by collection
 * pointer. TDirectoryNames and RealPath turn these places into real names, so the TEntryPlaces
 * they get must have been built from the same TDiskLog.
 */
#include "catalog/entry_places.h"

#include <algorithm>

#include "host/code_page.h"
#include "host/dos_names.h"
#include "host/dos_types.h"

uint32_t CountEntries(const TEntryCollection* C) {
    if (!C) return 0;
    uint32_t N = uint32_t(C->Count());
    for (const TLogEntry& E : *C) N += CountEntries(E.SubDir);
    return N;
}

namespace {

// The components of a DOS path below the root, upper case.
std::vector<std::string> Components(std::string_view Path) {
    // The drive is dropped and empty components are skipped: "C:\DOS\\EDIT.COM" gives DOS and
    // EDIT.COM, while "C:\" gives nothing.
    if (Path.size() >= 2 && Path[1] == ':') Path.remove_prefix(2);
    std::vector<std::string> Out;
    size_t Pos = 0;
    while (Pos < Path.size()) {
        // Without a further "\" find returns npos; cutting it to the size keeps End + 1 from
        // wrapping to 0, so the loop ends.
        const size_t End = std::min(Path.find('\\', Pos), Path.size());
        if (End > Pos) Out.push_back(DosUpcase(Path.substr(Pos, End - Pos)));
        Pos = End + 1;
    }
    return Out;
}

std::optional<int> IndexIn(const TEntryCollection* C, std::string_view Name, bool DirectoryOnly) {
    if (!C) return std::nullopt;
    for (int I = 0; I < C->Count(); ++I) {
        const TLogEntry& E = *C->At(I);
        if ((!DirectoryOnly || (E.Attr & faDirectory)) && E.Name.Text() == Name) return I;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TEntryAt> FindEntryAt(const TDiskLog& Disk, std::string_view DosPath) {
    const std::vector<std::string> Parts = Components(DosPath);
    if (Parts.empty()) return std::nullopt;
    const TEntryCollection* C = Disk.Root;
    for (size_t I = 0; I < Parts.size(); ++I) {
        const bool Last = I + 1 == Parts.size();
        const auto At = IndexIn(C, Parts[I], !Last);
        if (!At) return std::nullopt;
        if (Last) return TEntryAt{C, *At};
        // This may be null for a directory without entries; IndexIn then finds nothing in the next
        // round.
        C = C->At(*At)->SubDir;
    }
    return std::nullopt;
}

TEntryPlaces::TEntryPlaces(const TDiskLog& Disk) {
    Total = Walk(Disk.Root, 0);
    // Walk filled Dirs and Totals in tree order; lookups want them by collection.
    std::vector<size_t> Order(Dirs.size());
    // Indices are sorted rather than Dirs itself, so that the same order can be applied to Totals.
    for (size_t I = 0; I < Order.size(); ++I) Order[I] = I;
    std::sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return Dirs[A].Coll < Dirs[B].Coll; });
    std::vector<TDir> SortedDirs;
    std::vector<uint32_t> SortedTotals;
    for (const size_t I : Order) {
        SortedDirs.push_back(Dirs[I]);
        SortedTotals.push_back(Totals[I]);
    }
    Dirs = std::move(SortedDirs);
    Totals = std::move(SortedTotals);
}

// Places run on through subdirectories: if the root holds directory A with two files, then B, A
// gets 0, its files 1 and 2, and B 3; the walk returns 4.
uint32_t TEntryPlaces::Walk(const TEntryCollection* C, uint32_t First) {
    if (!C) return 0;
    // An index, not a reference, because the nested walks append to the same vectors and may move
    // their storage.
    const size_t Mine = Dirs.size();
    Dirs.push_back({C, First});
    Totals.push_back(0);
    uint32_t Place = First;
    for (const TLogEntry& E : *C) Place += 1 + Walk(E.SubDir, Place + 1);
    Totals[Mine] = Place - First;
    return Place - First;
}

const TEntryPlaces::TDir* TEntryPlaces::Find(const TEntryCollection* C) const {
    // The binary search relies on the constructor's sort by Coll.
    const auto It = std::lower_bound(Dirs.begin(), Dirs.end(), C,
                                     [](const TDir& D, const TEntryCollection* X) { return D.Coll < X; });
    return It == Dirs.end() || It->Coll != C ? nullptr : &*It;
}

std::optional<uint32_t> TEntryPlaces::FirstPlace(const TEntryCollection* C) const {
    const TDir* D = Find(C);
    return D ? std::optional<uint32_t>(D->First) : std::nullopt;
}

uint32_t TEntryPlaces::Below(const TEntryCollection* C) const {
    const TDir* D = Find(C);
    return D ? Totals[size_t(D - Dirs.data())] : 0;
}

std::optional<uint32_t> TEntryPlaces::PlaceOf(const TEntryAt& At) const {
    const TDir* D = Find(At.Coll);
    if (!D || At.Index < 0 || At.Index >= At.Coll->Count()) return std::nullopt;
    uint32_t Place = D->First;
    // Each earlier sibling takes one place plus those of everything below it.
    for (int I = 0; I < At.Index; ++I) Place += 1 + Below(At.Coll->At(I)->SubDir);
    return Place;
}

// UINT32_MAX marks a directory that has no place. Place is declared before Cursor, so it is
// already set when Cursor is built from it.
TDirectoryNames::TDirectoryNames(const TDiskLog& Disk, const TEntryPlaces& APlaces, const TEntryCollection* Dir)
    : Names(Disk.RealNames),
      Places(APlaces),
      Place(APlaces.FirstPlace(Dir).value_or(UINT32_MAX)),
      Cursor(Disk.RealNames, Place) {}

// E serves only to tell how far to jump, so the caller must pass the entries in collection order,
// leaving none out.
TRealNames::TFacts TDirectoryNames::Next(const TLogEntry& E) {
    if (Place == UINT32_MAX) return {};
    const TRealNames::TFacts F = Cursor.Next();
    ++Place;
    if (E.SubDir != nullptr) {
        // What lies below is passed over: the cursor starts again after it.
        Place += Places.Below(E.SubDir);
        Cursor = TRealNames::TCursor(Names, Place);
    }
    return F;
}

std::optional<std::string> RealPath(const TDiskLog& Disk, const TEntryPlaces& Places, std::string_view DosPath) {
    std::string Out = Cp437ToUtf8(Disk.Drive.Text());
    const std::vector<std::string> Parts = Components(DosPath);
    if (Parts.empty()) return Out + "/";
    const TEntryCollection* C = Disk.Root;
    for (size_t I = 0; I < Parts.size(); ++I) {
        const bool Last = I + 1 == Parts.size();
        // The walk compares DOS names throughout; real names go only into the output.
        const auto At = IndexIn(C, Parts[I], !Last);
        if (!At) return std::nullopt;
        const TEntryAt Entry{C, *At};
        const auto Place = Places.PlaceOf(Entry);
        Out += '/';
        Out += Disk.RealNames.Name(Place ? *Place : UINT32_MAX, Entry.Entry().Name.Text());
        C = Entry.Entry().SubDir;
    }
    return Out;
}
