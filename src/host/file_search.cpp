#include "host/file_search.h"

#include <optional>

#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "host/detail/host_state.h"

struct TSearchState {
    std::shared_ptr<const TDirListing> Listing;
    size_t Index = 0;
    std::string Mask;
    uint8_t AttrMask = 0;
    // The root's volume label of a directory drive, returned before the entries.
    std::optional<std::string> Label;
    const TDirEntry* Last = nullptr;  // the entry of the last hit; none for the label
};

TSearchRec::TSearchRec() = default;
TSearchRec::~TSearchRec() = default;
TSearchRec::TSearchRec(TSearchRec&&) noexcept = default;
TSearchRec& TSearchRec::operator=(TSearchRec&&) noexcept = default;

namespace {
// The 11-character FCB form of a mask ("*" filled with "?"), as DOS compares "." and "..".
std::string FcbForm(std::string_view name) {
    std::string out(11, ' ');
    size_t i = 0, o = 0;
    for (; i < name.size() && name[i] != '.' && o < 8; ++i) {
        if (name[i] == '*') {
            while (o < 8) out[o++] = '?';
        } else
            out[o++] = name[i];
    }
    while (i < name.size() && name[i] != '.') ++i;
    if (i < name.size()) ++i;
    o = 8;
    for (; i < name.size() && o < 11; ++i) {
        if (name[i] == '*') {
            while (o < 11) out[o++] = '?';
        } else
            out[o++] = name[i];
    }
    return out;
}

int Deliver(TSearchRec& S, int exhausted) {
    TSearchState& st = *S.Host;
    if (st.Label) {
        S.Attr = faVolumeID;
        S.Time = 0;
        S.Size = 0;
        S.Name = *st.Label;
        st.Label.reset();
        st.Last = nullptr;
        return ssFound;
    }
    if (st.Listing) {
        const auto& entries = st.Listing->Entries;
        while (st.Index < entries.size()) {
            const TDirEntry& e = entries[st.Index++];
            if (!SearchAttrFits(e.Attr, st.AttrMask) || !DosMatchName(e.Name, st.Mask)) continue;
            S.Attr = e.Attr;
            S.Time = e.Time;
            S.Size = ClampHostSize(e.Size);
            S.Name = e.Name;
            st.Last = &e;
            return ssFound;
        }
    }
    st.Listing.reset();  // nothing more to give: let the listing go
    st.Last = nullptr;
    return exhausted;
}
}  // namespace

bool SearchAttrFits(uint8_t entry, uint8_t mask) {
    if (mask == faVolumeID) return entry & faVolumeID;
    if (entry & faVolumeID) return mask & faVolumeID;
    return (entry & (faHidden | faSysFile | faDirectory) & ~mask) == 0;
}

bool DosMatchName(std::string_view Name, std::string_view Mask) {
    if (Name == "." || Name == "..") {
        if (Mask.empty()) return false;
        const std::string m = FcbForm(Mask);
        const std::string n = Name == "." ? std::string(".          ") : std::string("..         ");
        for (size_t k = 0; k < 11; ++k)
            if (m[k] != '?' && m[k] != n[k]) return false;
        return true;
    }
    size_t i = 0, j = 0;
    const size_t m = Mask.size(), n = Name.size();
    while (i < m) {
        const char c = Mask[i];
        if (c == '*') {
            while (i < m && Mask[i] != '.') ++i;
            while (j < n && Name[j] != '.') ++j;
        } else if (c == '?') {
            ++i;
            ++j;
        } else if (c == '.') {
            if (j < n) {
                if (Name[j] != '.') return false;
                ++j;
            }
            ++i;
        } else {
            if (j >= n || Name[j] != c) return false;
            ++i;
            ++j;
        }
    }
    return j >= n;
}

int FindFirst(std::string_view Path, uint8_t Attr, TSearchRec& S) {
    S.Host = std::make_unique<TSearchState>();
    S.Attr = 0;
    S.Time = 0;
    S.Size = 0;
    S.Name.clear();
    THostState& host = THostState::Get();
    const size_t cut = Path.find_last_of("\\/:");
    const std::string_view dirPart = cut == std::string_view::npos ? std::string_view{} : Path.substr(0, cut + 1);
    const std::string_view maskPart = cut == std::string_view::npos ? Path : Path.substr(cut + 1);
    auto ref = host.Parse(dirPart);
    if (!ref) return ssPathNotFound;
    TSearchState& st = *S.Host;
    st.Mask = DosUpcase(maskPart);
    st.AttrMask = Attr;

    switch (host.KindOf(ref->Drive)) {
        case TDriveKind::Directory: {
            const bool isRoot = ref->Components.empty();
            if (isRoot && Attr == faVolumeID) {
                // Only the label can fit: the root's entries need not be read for it.
                if (auto label = GetDriveLabel(ref->Drive)) {
                    std::string name = LabelAsEntryName(*label);
                    if (DosMatchName(name, st.Mask) || st.Mask == "*.*" || st.Mask == "*") st.Label = name;
                }
                return Deliver(S, ssNoMatch);
            }
            for (bool fresh : {false, true}) {  // a cached path may have gone stale
                auto rel = host.ResolveHostDir(ref->Drive, ref->Components, fresh);
                if (!rel) continue;
                st.Listing = host.ListHostDir(ref->Drive, *rel, isRoot);
                if (st.Listing) break;
            }
            if (!st.Listing) return ssPathNotFound;
            if (isRoot && (Attr & faVolumeID)) {
                if (auto label = GetDriveLabel(ref->Drive)) {
                    std::string name = LabelAsEntryName(*label);
                    if (DosMatchName(name, st.Mask) || st.Mask == "*.*" || st.Mask == "*") st.Label = name;
                }
            }
            break;
        }
        case TDriveKind::Image:
            st.Listing = host.ListImageDir(ref->Drive, ref->Components);
            if (!st.Listing) return ssPathNotFound;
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

TFoundDetail FoundDetail(const TSearchRec& S) {
    const TDirEntry* e = S.Host ? S.Host->Last : nullptr;
    if (!e) return {{}, S.Size};
    return {e->HostName, e->Size};
}
