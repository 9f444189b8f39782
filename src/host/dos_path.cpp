#include "host/dos_path.h"

#include <sys/stat.h>
#include <optional>

#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/file_search.h"
#include "host/detail/host_state.h"

std::string FExpand(std::string_view Path) {
    auto ref = THostState::Get().Parse(Path);
    if (!ref) return DosUpcase(Path);
    std::string full = std::string(1, ref->Drive) + ":\\";
    for (size_t i = 0; i < ref->Components.size(); ++i) full += (i ? "\\" : "") + ref->Components[i];
    return full;
}

TPathParts FSplit(std::string_view Path) {
    TPathParts parts;
    const size_t cut = Path.find_last_of("\\/:");
    const size_t nameAt = cut == std::string_view::npos ? 0 : cut + 1;
    parts.Dir = std::string(Path.substr(0, nameAt));
    const std::string_view file = Path.substr(nameAt);
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) {
        parts.Name = std::string(file);
    } else {
        parts.Name = std::string(file.substr(0, dot));
        parts.Ext = std::string(file.substr(dot));
    }
    return parts;
}

namespace {
// The attributes of the entry that the last component of Ref names in its directory,
// read afresh; none when there is no such entry.
std::optional<uint8_t> FindInParent(const TDosPathRef& Ref) {
    THostState& host = THostState::Get();
    const std::vector<std::string> parent(Ref.Components.begin(), Ref.Components.end() - 1);
    std::shared_ptr<const TDirListing> listing;
    switch (host.KindOf(Ref.Drive)) {
        case TDriveKind::Directory:
            for (bool fresh : {false, true}) {  // a cached path may have gone stale
                auto rel = host.ResolveHostDir(Ref.Drive, parent, fresh);
                if (!rel) continue;
                listing = host.ListHostDir(Ref.Drive, *rel, parent.empty());
                if (listing) break;
            }
            break;
        case TDriveKind::Image:
            listing = host.ListImageDir(Ref.Drive, parent);
            break;
        default:
            break;
    }
    const TDirEntry* e = listing ? listing->Find(Ref.Components.back()) : nullptr;
    if (!e) return std::nullopt;
    return e->Attr;
}
}  // namespace

bool PathExists(std::string_view Path, bool* IsDirectory) {
    const bool dos = Path.size() >= 2 && Path[1] == ':';
    bool dir = false;
    bool found = false;
    if (dos) {
        auto ref = THostState::Get().Parse(Path);
        if (ref && ref->Components.empty()) {
            found = THostState::Get().KindOf(ref->Drive) != TDriveKind::Missing;
            dir = true;
        } else if (ref) {
            // A plain name resolves as any other component does, by alias or host name;
            // else (a wildcard, "NAME.") it is taken as a mask.
            std::optional<uint8_t> attr;
            if (ref->Components.back().find_first_of("*?") == std::string::npos) attr = FindInParent(*ref);
            TSearchRec s;
            if (attr) {
                found = true;
                dir = *attr & faDirectory;
            } else if (FindFirst(FExpand(Path), faAnyFile & ~faVolumeID, s) == ssFound) {
                found = true;
                dir = s.Attr & faDirectory;
            }
        }
    } else {
        struct stat st;
        if (stat(std::string(Path).c_str(), &st) == 0) {
            found = true;
            dir = S_ISDIR(st.st_mode);
        }
    }
    if (found && IsDirectory) *IsDirectory = dir;
    return found;
}

std::string FSearch(std::string_view Name, std::string_view List) {
    const auto hit = [](const std::string& candidate) {
        bool dir = false;
        return PathExists(candidate, &dir) && !dir;
    };
    if (Name.empty()) return {};
    // The name as given is a DOS name against the current drive and directory, unless
    // it is an absolute host path.
    if (hit(Name[0] == '/' ? std::string(Name) : FExpand(Name))) return std::string(Name);
    size_t pos = 0;
    while (pos < List.size()) {
        size_t end = List.find(';', pos);
        if (end == std::string_view::npos) end = List.size();
        std::string dir(List.substr(pos, end - pos));
        pos = end + 1;
        if (dir.empty()) continue;
        const char last = dir.back();
        if (last != '\\' && last != ':' && last != '/') dir += dir[0] == '/' ? "/" : "\\";
        std::string candidate = dir + std::string(Name);
        if (hit(candidate)) return candidate;
    }
    return {};
}
