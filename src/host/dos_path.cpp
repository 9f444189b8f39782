/*
 * Turns DOS path text into full paths, parts and yes-or-no answers about what exists. THostState
 * parses a path into a drive letter and a list of components; FExpand writes that form back as
 * text, while PathExists looks it up in a directory listing or through a file search. Paths
 * without a colon in second place go to stat() instead. FSearch builds on both, testing one
 * candidate path after another. FSplit stands apart: it cuts text and asks the host nothing.
 */
#include "host/dos_path.h"

#include <sys/stat.h>
#include <optional>

#include "host/detail/host_state.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/file_search.h"

// Parse applies the current drive and directory. A path it rejects comes back merely upper-cased,
// so a result need not start with a drive letter. No components give "C:\"; DOS and A.TXT give
// "C:\DOS\A.TXT".
std::string FExpand(std::string_view Path) {
    auto Ref = THostState::Get().Parse(Path);
    if (!Ref) return DosUpcase(Path);
    std::string Full = std::string(1, Ref->Drive) + ":\\";
    for (size_t I = 0; I < Ref->Components.size(); ++I) Full += (I ? "\\" : "") + Ref->Components[I];
    return Full;
}

// Only a dot after the last separator counts: "C:\A.B\X.Y.Z" gives "C:\A.B\", "X.Y" and ".Z",
// while "C:\A.B\X" has no extension. Joining the three parts restores the input.
TPathParts FSplit(std::string_view Path) {
    TPathParts Parts;
    const size_t Cut = Path.find_last_of("\\/:");
    const size_t NameAt = Cut == std::string_view::npos ? 0 : Cut + 1;
    Parts.Dir = std::string(Path.substr(0, NameAt));
    const std::string_view File = Path.substr(NameAt);
    const size_t Dot = File.rfind('.');
    if (Dot == std::string_view::npos) {
        Parts.Name = std::string(File);
    } else {
        Parts.Name = std::string(File.substr(0, Dot));
        Parts.Ext = std::string(File.substr(Dot));
    }
    return Parts;
}

namespace {
// The attributes of the entry that the last component of Ref names in its directory,
// read afresh; none when there is no such entry.
std::optional<uint8_t> FindInParent(const TDosPathRef& Ref) {
    THostState& Host = THostState::Get();
    // Ref needs at least one component, or end() - 1 is out of range; PathExists answers for a
    // bare root before it calls this.
    const std::vector<std::string> Parent(Ref.Components.begin(), Ref.Components.end() - 1);
    std::shared_ptr<const TDirListing> Listing;
    switch (Host.KindOf(Ref.Drive)) {
        case TDriveKind::Directory:
            for (bool Fresh : {false, true}) {  // a cached path may have gone stale
                auto Rel = Host.ResolveHostDir(Ref.Drive, Parent, Fresh);
                if (!Rel) continue;
                Listing = Host.ListHostDir(Ref.Drive, *Rel, Parent.empty());
                if (Listing) break;
            }
            break;
        case TDriveKind::Image:
            Listing = Host.ListImageDir(Ref.Drive, Parent);
            break;
        default:
            break;
    }
    const TDirEntry* E = Listing ? Listing->Find(Ref.Components.back()) : nullptr;
    if (!E) return std::nullopt;
    return E->Attr;
}
}  // namespace

// IsDirectory is written only when the path is found, so a caller's variable keeps its old value
// otherwise.
bool PathExists(std::string_view Path, bool* IsDirectory) {
    const bool Dos = Path.size() >= 2 && Path[1] == ':';
    bool Dir = false;
    bool Found = false;
    if (Dos) {
        auto Ref = THostState::Get().Parse(Path);
        if (Ref && Ref->Components.empty()) {
            Found = THostState::Get().KindOf(Ref->Drive) != TDriveKind::Missing;
            Dir = true;
        } else if (Ref) {
            // A plain name resolves as any other component does, by alias or host name;
            // else (a wildcard, "NAME.") it is taken as a mask.
            std::optional<uint8_t> Attr;
            if (Ref->Components.back().find_first_of("*?") == std::string::npos) Attr = FindInParent(*Ref);
            TSearchRec S;
            if (Attr) {
                Found = true;
                // Reached by masks and by plain names the listing did not have. Leaving faVolumeID
                // out of the attributes keeps a volume label from passing as a file.
                Dir = *Attr & faDirectory;
            } else if (FindFirst(FExpand(Path), faAnyFile & ~faVolumeID, S) == ssFound) {
                Found = true;
                Dir = S.Attr & faDirectory;
            }
        }
    } else {
        struct stat St;
        if (stat(std::string(Path).c_str(), &St) == 0) {
            Found = true;
            Dir = S_ISDIR(St.st_mode);
        }
    }
    if (Found && IsDirectory) *IsDirectory = Dir;
    return Found;
}

std::string FSearch(std::string_view Name, std::string_view List) {
    const auto Hit = [](const std::string& Candidate) {
        bool Dir = false;
        return PathExists(Candidate, &Dir) && !Dir;
    };
    if (Name.empty()) return {};
    // The name as given is a DOS name against the current drive and directory, unless
    // it is an absolute host path.
    if (Hit(Name[0] == '/' ? std::string(Name) : FExpand(Name))) return std::string(Name);
    size_t Pos = 0;
    while (Pos < List.size()) {
        size_t End = List.find(';', Pos);
        if (End == std::string_view::npos) End = List.size();
        std::string Dir(List.substr(Pos, End - Pos));
        Pos = End + 1;
        if (Dir.empty()) continue;
        const char Last = Dir.back();
        if (Last != '\\' && Last != ':' && Last != '/') Dir += Dir[0] == '/' ? "/" : "\\";
        std::string Candidate = Dir + std::string(Name);
        if (Hit(Candidate)) return Candidate;
    }
    return {};
}
