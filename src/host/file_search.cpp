/*
 * Runs DOS-style directory searches over directory and image drives. FindFirst splits the path,
 * puts mask, attributes and a listing into a TSearchState, and lets Deliver produce the first hit;
 * FindNext calls Deliver again, which resumes where the state stands. The listing is held for the
 * whole search, so the steps do not read the directory again. FoundDetail tells more about the
 * latest hit and so must be called before the search moves on.
 */
#include "host/file_search.h"

#include <optional>

#include "host/detail/host_state.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/drives.h"

// Last points into Listing, so the two are dropped together.
struct TSearchState {
    std::shared_ptr<const TDirListing> Listing;
    size_t Index = 0;
    std::string Mask;
    uint8_t AttrMask = 0;
    // The root's volume label of a directory drive, returned before the entries.
    std::optional<std::string> Label;
    const TDirEntry* Last = nullptr;  // the entry of the last hit; none for the label
};

// Defaulted below TSearchState, so that the type is complete where a state may have to be
// destroyed.
TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;

namespace {
// The 11-character FCB form of a mask ("*" filled with "?"), as DOS compares "." and "..".
std::string FcbForm(std::string_view Name) {
    std::string Out(11, ' ');
    size_t I = 0, O = 0;
    for (; I < Name.size() && Name[I] != '.' && O < 8; ++I) {
        if (Name[I] == '*') {
            while (O < 8) Out[O++] = '?';
        } else
            Out[O++] = Name[I];
    }
    while (I < Name.size() && Name[I] != '.') ++I;
    if (I < Name.size()) ++I;
    O = 8;
    for (; I < Name.size() && O < 11; ++I) {
        if (Name[I] == '*') {
            while (O < 11) Out[O++] = '?';
        } else
            Out[O++] = Name[I];
    }
    return Out;
}

// Fills S with the next hit, or returns Exhausted, which lets the first and later calls report the
// end differently.
int Deliver(TSearchRec& S, int Exhausted) {
    TSearchState& St = *S.Host;
    if (St.Label) {
        S.Attr = faVolumeID;
        S.Time = 0;
        S.Size = 0;
        S.Name = *St.Label;
        // Cleared so that the label comes up once; the next call goes on to the entries.
        St.Label.reset();
        St.Last = nullptr;
        return ssFound;
    }
    if (St.Listing) {
        const auto& Entries = St.Listing->Entries;
        while (St.Index < Entries.size()) {
            // Index moves on before the tests, so the next call starts behind this entry whether
            // it fits or not.
            const TDirEntry& E = Entries[St.Index++];
            if (!SearchAttrFits(E.Attr, St.AttrMask) || !DosMatchName(E.Name, St.Mask)) continue;
            S.Attr = E.Attr;
            S.Time = E.Time;
            S.Size = ClampHostSize(E.Size);
            S.Name = E.Name;
            St.Last = &E;
            return ssFound;
        }
    }
    St.Listing.reset();  // nothing more to give: let the listing go
    St.Last = nullptr;
    return Exhausted;
}
}  // namespace

// A mask of exactly faVolumeID finds labels alone. Otherwise each hidden, system or directory bit
// of an entry must be in the mask: a hidden directory needs both bits. Other bits do not keep an
// entry out.
bool SearchAttrFits(uint8_t Entry, uint8_t Mask) {
    if (Mask == faVolumeID) return Entry & faVolumeID;
    if (Entry & faVolumeID) return Mask & faVolumeID;
    return (Entry & (faHidden | faSysFile | faDirectory) & ~Mask) == 0;
}

// Compares case exactly, so FindFirst passes the mask in upper case.
bool DosMatchName(std::string_view Name, std::string_view Mask) {
    if (Name == "." || Name == "..") {
        if (Mask.empty()) return false;
        const std::string M = FcbForm(Mask);
        const std::string N = Name == "." ? std::string(".          ") : std::string("..         ");
        for (size_t K = 0; K < 11; ++K)
            if (M[K] != '?' && M[K] != N[K]) return false;
        return true;
    }
    size_t I = 0, J = 0;
    const size_t M = Mask.size(), N = Name.size();
    while (I < M) {
        const char C = Mask[I];
        // Skips to the dot or the end in both strings, so any text between a star and the next dot
        // in the mask is ignored.
        if (C == '*') {
            while (I < M && Mask[I] != '.') ++I;
            while (J < N && Name[J] != '.') ++J;
        } else if (C == '?') {
            ++I;
            ++J;
        } else if (C == '.') {
            // A dot in the mask also fits the end of the name, which is how "*.*" finds "README".
            if (J < N) {
                if (Name[J] != '.') return false;
                ++J;
            }
            ++I;
        } else {
            if (J >= N || Name[J] != C) return false;
            ++I;
            ++J;
        }
    }
    return J >= N;
}

int FindFirst(std::string_view Path, uint8_t Attr, TSearchRec& S) {
    // A fresh state and cleared fields drop whatever an earlier search left in S. After a failed
    // start the state is empty, so FindNext reports no more entries.
    S.Host = std::make_unique<TSearchState>();
    S.Attr = 0;
    S.Time = 0;
    S.Size = 0;
    S.Name.clear();
    THostState& Host = THostState::Get();
    // The separator stays with the directory: "C:\DOS\*.COM" gives "C:\DOS\" and "*.COM", and
    // "C:*.*" gives "C:".
    const size_t Cut = Path.find_last_of("\\/:");
    const std::string_view DirPart = Cut == std::string_view::npos ? std::string_view{} : Path.substr(0, Cut + 1);
    const std::string_view MaskPart = Cut == std::string_view::npos ? Path : Path.substr(Cut + 1);
    auto Ref = Host.Parse(DirPart);
    if (!Ref) return ssPathNotFound;
    TSearchState& St = *S.Host;
    St.Mask = DosUpcase(MaskPart);
    St.AttrMask = Attr;

    switch (Host.KindOf(Ref->Drive)) {
        case TDriveKind::Directory: {
            const bool IsRoot = Ref->Components.empty();
            if (IsRoot && Attr == faVolumeID) {
                // Only the label can fit: the root's entries need not be read for it.
                if (auto Label = GetDriveLabel(Ref->Drive)) {
                    std::string Name = LabelAsEntryName(*Label);
                    // The whole-name masks are tested apart because DosMatchName stops a star at a
                    // dot, so a label containing dots could fail to match.
                    if (DosMatchName(Name, St.Mask) || St.Mask == "*.*" || St.Mask == "*") St.Label = Name;
                }
                // No listing was set, so without a matching label this returns ssNoMatch.
                return Deliver(S, ssNoMatch);
            }
            for (bool Fresh : {false, true}) {  // a cached path may have gone stale
                auto Rel = Host.ResolveHostDir(Ref->Drive, Ref->Components, Fresh);
                if (!Rel) continue;
                St.Listing = Host.ListHostDir(Ref->Drive, *Rel, IsRoot);
                // The second, fresh attempt runs when either resolving or listing failed with the
                // cached path.
                if (St.Listing) break;
            }
            if (!St.Listing) return ssPathNotFound;
            // Here the label comes in addition to the entries, and Deliver gives it first.
            if (IsRoot && (Attr & faVolumeID)) {
                if (auto Label = GetDriveLabel(Ref->Drive)) {
                    std::string Name = LabelAsEntryName(*Label);
                    if (DosMatchName(Name, St.Mask) || St.Mask == "*.*" || St.Mask == "*") St.Label = Name;
                }
            }
            break;
        }
        case TDriveKind::Image:
            St.Listing = Host.ListImageDir(Ref->Drive, Ref->Components);
            if (!St.Listing) return ssPathNotFound;
            break;
        default:
            return ssPathNotFound;
    }
    return Deliver(S, ssNoMatch);
}

int FindNext(TSearchRec& S) {
    if (!S.Host) return ssNoMoreEntries;
    return Deliver(S, ssNoMoreEntries);
}

// A label has no entry behind it, so it gets an empty host name and the size in S. For other hits
// the size is the listing's own, before ClampHostSize.
TFoundDetail FoundDetail(const TSearchRec& S) {
    const TDirEntry* E = S.Host ? S.Host->Last : nullptr;
    if (!E) return {{}, S.Size};
    return {E->HostName, E->Size};
}
