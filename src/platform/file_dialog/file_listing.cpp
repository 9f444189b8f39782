/*
 * Gathers directory listings and turns typed text into full paths through the host's search and
 * path functions. ReadFileListing searches once for files that fit the mask and once for
 * directories, and puts both into one TFileCollection, whose Compare fixes the order shown.
 * CompleteFileName fills the gaps in a typed name from the directory and mask, with the predicates
 * telling it what kind of path it has.
 */
#include "platform/file_dialog/file_listing.h"

#include <algorithm>

#include "host/dos_names.h"
#include "host/dos_path.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "host/file_search.h"
#include "platform/core/stream_types.h"

bool TSearchItem::IsDirectory() const { return (Attr & faDirectory) != 0; }

// ---- TFileCollection ------------------------------------------------------------------

const TStreamRec TFileCollection::RFileCollection =
    MakeStreamRec<TFileCollection>(StreamType::FileCollection, "TFileCollection");

// The base constructor reads just its header, because a virtual call made there would not reach
// this class's GetItem. The items and then the sorted tail are read here, in stream order.
TFileCollection::TFileCollection(TStream& S) : TSortedCollection(S, HeaderOnly{}) {
    ReadItems(S);
    ReadSortedTail(S);
}

int TFileCollection::Compare(const TObject* Key1, const TObject* Key2) const {
    auto* A = dynamic_cast<const TSearchItem*>(Key1);
    auto* B = dynamic_cast<const TSearchItem*>(Key2);
    // A key that is no TSearchItem sorts before a real one, and two such keys count as equal.
    if (!A || !B) return (A != nullptr) - (B != nullptr);
    // Groups: files, then "..", then the other directories.
    auto Group = [](const TSearchItem& I) { return !I.IsDirectory() ? 0 : I.Name == ".." ? 1 : 2; };
    // The group decides before the name: "README.TXT" (0) precedes ".." (1), which precedes "BIN"
    // (2).
    if (int D = Group(*A) - Group(*B); D != 0) return D;
    int C = A->Name.compare(B->Name);  // std::string compares as unsigned bytes
    return (C > 0) - (C < 0);
}

const TSearchItem* TFileCollection::ItemAt(int Index) const { return dynamic_cast<const TSearchItem*>(At(Index)); }

std::unique_ptr<TObject> TFileCollection::GetItem(TStream& S) {
    auto Item = std::make_unique<TSearchItem>();
    Item->Attr = S.ReadByte();
    Item->Time = static_cast<uint32_t>(S.ReadLong());
    Item->Size = static_cast<uint32_t>(S.ReadLong());
    Item->Name = S.ReadStr();
    return Item;
}

void TFileCollection::PutItem(TStream& S, const TObject* Item) const {
    auto* I = dynamic_cast<const TSearchItem*>(Item);
    TSearchItem Empty;
    // An item of another type is written as an empty entry, so the stream keeps the layout GetItem
    // expects.
    if (!I) I = &Empty;
    S.WriteByte(I->Attr);
    S.WriteLong(static_cast<int32_t>(I->Time));
    S.WriteLong(static_cast<int32_t>(I->Size));
    S.WriteStr(I->Name);
}

// ---- Reading a directory --------------------------------------------------------------

namespace {

std::unique_ptr<TSearchItem> ItemOf(const TSearchRec& S) {
    return std::make_unique<TSearchItem>(S.Name, S.Attr, S.Time, S.Size);
}

// Expects an expanded path: "C:\" is a root, "C:" is not.
bool IsRootDir(std::string_view Dir) { return Dir.size() == 3 && Dir[1] == ':' && Dir[2] == '\\'; }

}  // namespace

TFileListing ReadFileListing(std::string_view WildCard) {
    TFileListing Result;
    Result.Items = std::make_unique<TFileCollection>(5, 5);
    auto& List = *Result.Items;
    auto Add = [&](std::unique_ptr<TSearchItem> Item) {
        // An entry can also be refused while there is still room, so only a full collection counts
        // as too many.
        if (List.Insert(std::move(Item)) < 0 && List.Count() >= MaxCollectionSize) Result.TooMany = true;
    };

    std::string Full = FExpand(WildCard);
    std::string Dir = FSplit(Full).Dir;

    TSearchRec S;
    // The first status is kept apart from St, because the status that ends the loop no longer
    // tells whether the directory could be read.
    const int FirstFile = FindFirst(Full, faReadOnly | faArchive, S);
    for (int St = FirstFile; St == ssFound; St = FindNext(S))
        if (!(S.Attr & faDirectory)) Add(ItemOf(S));
    // A directory that cannot be read (a medium the user gave up on at the disk-error
    // prompt) is not asked for a second time.
    if (FirstFile == ssPathNotFound) return Result;

    // Directories are listed whatever the mask, so the user can always move on.
    const std::string AllFiles = Dir + "*.*";
    // ".." is held back until the search is over, so that it is added at most once and can be
    // dropped at a root.
    std::unique_ptr<TSearchItem> Parent;
    const int First = FindFirst(AllFiles, faDirectory, S);
    for (int St = First; St == ssFound; St = FindNext(S)) {
        // A DOS search for directories returns ordinary files as well; those were handled by the
        // first search.
        if (!(S.Attr & faDirectory)) continue;
        if (S.Name == "..")
            Parent = ItemOf(S);
        else if (!S.Name.empty() && S.Name[0] != '.')
            Add(ItemOf(S));
    }
    if (First == ssFound && !IsRootDir(Dir)) {
        // A directory whose ".." the search did not return still offers the way up.
        if (!Parent) Parent = std::make_unique<TSearchItem>("..", faDirectory, 0x210000u, 0);
        Add(std::move(Parent));
    }
    return Result;
}

// ---- Name rules -----------------------------------------------------------------------

bool IsWild(std::string_view Path) { return Path.find_first_of("*?") != std::string_view::npos; }

bool IsRelativePath(std::string_view Path) {
    // An empty text counts as relative, so CompleteFileName turns it into the dialog's directory.
    if (Path.empty()) return true;
    if (Path[0] == '\\' || Path[0] == '/') return false;
    return !(Path.size() >= 2 && Path[1] == ':');
}

bool IsDirectoryName(std::string_view Path) {
    if (Path.empty() || IsWild(Path)) return false;
    std::string Full = FExpand(Path);
    // A root has no directory entry of its own to look up, so the drive is asked instead.
    if (IsRootDir(Full)) return DriveExists(Full[0]);
    bool Dir = false;
    return PathExists(Full, &Dir) && Dir;
}

bool PathValid(std::string_view Dir) {
    if (Dir.empty()) return false;
    std::string Full = FExpand(Dir);
    return IsDirectoryName(Full);
}

bool ValidFileName(std::string_view FullName) {
    TPathParts P = FSplit(FullName);
    if (!P.Dir.empty() && !PathValid(P.Dir)) return false;
    return IsValidShortName(P.Name + P.Ext);
}

// With "C:\LOGS\" and "*.LOG", typing "A" gives "C:\LOGS\A.LOG", and typing "SUB\" gives
// "C:\LOGS\SUB\*.LOG".
std::string CompleteFileName(std::string_view Typed, std::string_view Directory, std::string_view WildCard) {
    std::string Path = IsRelativePath(Typed) ? std::string(Directory) + std::string(Typed) : std::string(Typed);
    std::string S = FExpand(Path);
    TPathParts W = FSplit(WildCard);
    // Tests the text before expansion, because the closing separator or colon is what marks it as
    // a directory.
    if (Path.empty() || Path.back() == '\\' || Path.back() == '/' || Path.back() == ':') {
        // Only a directory: list it with the mask in force.
        if (S.back() != '\\') S += '\\';
        return S + W.Name + W.Ext;
    }
    TPathParts P = FSplit(S);
    if (P.Ext == ".") {
        // "NAME." is DOS for "no extension": nothing is borrowed from the mask.
        S.pop_back();
        return S;
    }
    // A directory typed without an extension is left alone; otherwise "SUB" would become "SUB.LOG"
    // and could not be listed.
    if ((P.Name.empty() || P.Ext.empty()) && !IsDirectoryName(S)) {
        if (P.Name.empty() && P.Ext.empty()) {
            S = P.Dir + W.Name + W.Ext;
        } else if (P.Name.empty()) {
            S = P.Dir + W.Name + P.Ext;
        } else if (P.Ext.empty()) {
            std::string Ext = W.Ext;
            // With the mask "*.LO?", "A" borrows ".LO" and becomes "A.LO", while "A*" is itself a
            // mask and becomes "A*.LO?".
            if (!IsWild(P.Name)) std::erase_if(Ext, [](char C) { return C == '*' || C == '?'; });
            if (Ext == ".") Ext.clear();  // a mask of "*.*" lends no extension
            S = P.Dir + P.Name + Ext;
        }
    }
    return S;
}
