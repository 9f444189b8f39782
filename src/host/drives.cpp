#include "host/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/code_page.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/fat_image.h"
#include "host/detail/host_state.h"

namespace {
// Decodes the \040-style escapes of /proc/self/mountinfo.
std::string UnescapeOctal(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
            s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Decodes the \x20-style escapes of udev's /dev/disk/by-label names.
std::string UnescapeHex(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && std::isxdigit(uint8_t(s[i + 2])) &&
            std::isxdigit(uint8_t(s[i + 3]))) {
            out += char(std::stoi(std::string(s.substr(i + 2, 2)), nullptr, 16));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct TMount {
    std::string MountPoint;
    dev_t Device = 0;
};

std::vector<TMount> ReadMounts() {
    std::vector<TMount> mounts;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, majmin, root, point;
        if (!(fields >> id >> parent >> majmin >> root >> point)) continue;
        const size_t colon = majmin.find(':');
        if (colon == std::string::npos) continue;
        TMount m;
        m.MountPoint = UnescapeOctal(point);
        m.Device = makedev(unsigned(std::atoi(majmin.c_str())), unsigned(std::atoi(majmin.c_str() + colon + 1)));
        mounts.push_back(std::move(m));
    }
    return mounts;
}

bool UnderPrefix(const std::string& path, std::string_view prefix) {
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 && path[prefix.size()] == '/';
}

bool HasWorkingDirectory() {
    std::error_code ec;
    return !std::filesystem::current_path(ec).empty() && !ec;
}
}  // namespace

std::vector<TDriveMapping> ParseDriveTable(std::string_view Spec) {
    std::vector<TDriveMapping> table;
    size_t pos = 0;
    while (pos <= Spec.size()) {
        size_t end = Spec.find(';', pos);
        if (end == std::string_view::npos) end = Spec.size();
        std::string_view item = Spec.substr(pos, end - pos);
        pos = end + 1;
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        if (item.size() < 3 || item[1] != '=') continue;
        const char letter = char(DosUpcase(uint8_t(item[0])));
        if (letter < 'A' || letter > 'Z') continue;
        std::string path(item.substr(2));
        if (path.empty()) continue;
        if (path[0] != '/') {
            std::error_code ec;
            path = std::filesystem::absolute(path, ec).lexically_normal().string();
            if (ec) continue;
        }
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        table.erase(std::remove_if(table.begin(), table.end(), [&](auto& m) { return m.Letter == letter; }),
                    table.end());
        table.push_back({letter, std::move(path)});
    }
    std::sort(table.begin(), table.end(), [](auto& a, auto& b) { return a.Letter < b.Letter; });
    return table;
}

std::vector<TDriveMapping> DefaultDriveTable() {
    std::vector<TDriveMapping> table;
    struct stat st;
    if (stat("/dev/fd0", &st) == 0) table.push_back({'A', "/dev/fd0"});
    if (stat("/dev/fd1", &st) == 0) table.push_back({'B', "/dev/fd1"});
    // Without a working directory (deleted under the process) there is no C:, rather
    // than some stand-in such as "/" whose scan would read the whole system.
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    if (!ec) table.push_back({'C', cwd.string()});
    std::vector<std::string> points;
    for (auto& m : ReadMounts()) {
        if (UnderPrefix(m.MountPoint, "/media") || UnderPrefix(m.MountPoint, "/run/media") || m.MountPoint == "/mnt" ||
            UnderPrefix(m.MountPoint, "/mnt"))
            points.push_back(m.MountPoint);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    char letter = 'D';
    for (auto& p : points) {
        if (letter > 'Z') break;
        table.push_back({letter++, p});
    }
    return table;
}

void SetDriveTable(std::string_view Spec) { THostState::Get().SetTable(ParseDriveTable(Spec)); }

void ResetDriveTable() {
    const char* env = std::getenv("BELTRIX_DRIVES");
    THostState::Get().SetTable(env ? ParseDriveTable(env) : DefaultDriveTable());
}

std::vector<TDriveMapping> GetDriveTable() { return THostState::Get().Table(); }

std::optional<std::string> DriveHostPath(char Letter) {
    const TDriveMapping* m = THostState::Get().Mapping(char(DosUpcase(uint8_t(Letter))));
    if (!m) return std::nullopt;
    return m->HostPath;
}

TDriveState ProbeDrive(char Letter) {
    Letter = char(DosUpcase(uint8_t(Letter)));
    const TDriveMapping* m = THostState::Get().Mapping(Letter);
    if (!m) {
        const bool defaultTable = std::getenv("BELTRIX_DRIVES") == nullptr;
        return Letter == 'C' && defaultTable && !HasWorkingDirectory() ? TDriveState::NoWorkingDirectory
                                                                       : TDriveState::Unmapped;
    }
    struct stat st;
    if (stat(m->HostPath.c_str(), &st) != 0) return TDriveState::Missing;
    if (S_ISDIR(st.st_mode)) return TDriveState::Present;
    if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) return TDriveState::NotFatOrFolder;
    if (S_ISREG(st.st_mode) && st.st_size < 512) return TDriveState::NotFatOrFolder;  // not even a boot sector
    // A: and B: count only while a sector of their medium reads. C: to Z: count when the
    // target exists, unless what it holds is plainly no FAT volume or the user may not
    // open it; one that cannot be read (no medium, a bad sector) is left to the prompt
    // at its first use.
    const bool floppy = Letter == 'A' || Letter == 'B';
    auto source = OpenFileSource(m->HostPath);
    uint8_t sector[512];
    if (!source) {
        if (floppy) return TDriveState::NoMedium;
        return errno == EACCES || errno == EPERM ? TDriveState::NoPermission : TDriveState::Present;
    }
    if (!source->ReadAt(0, sector, sizeof sector)) {
        if (floppy) return TDriveState::NoMedium;
        THostState::Get().NoteProbeReadError(Letter, st);
        return TDriveState::Present;
    }
    return TFatImage::HasBootSector(*source) ? TDriveState::Present : TDriveState::NotFatOrFolder;
}

std::string DriveStateText(char Letter, TDriveState State) {
    const std::string drive = std::string(1, char(DosUpcase(uint8_t(Letter)))) + ":";
    const auto path = DriveHostPath(Letter);
    const std::string where = path ? " (" + *path + ")" : "";
    switch (State) {
        case TDriveState::Present:
            return {};
        case TDriveState::Unmapped:
            return "unknown drive " + drive + " (not in the drive table)";
        case TDriveState::NoWorkingDirectory:
            return "no drive C: (C: is the working directory, which no longer exists)";
        case TDriveState::Missing:
            return "drive " + drive + " is not present" + where;
        case TDriveState::NoMedium:
            return "drive " + drive + " has no readable medium" + where;
        case TDriveState::NotFatOrFolder:
            return drive + " is not a FAT image or folder" + where;
        case TDriveState::NoPermission:
            return drive + " cannot be read (Permission denied)" + where;
    }
    return {};
}

bool DriveExists(char Letter) { return ProbeDrive(Letter) == TDriveState::Present; }


std::optional<TRedirection> GetRedirectionEntry(int Index) {
    if (Index < 0) return std::nullopt;
    int i = 0;
    for (auto& m : THostState::Get().Table()) {
        if (m.Letter < 'D') continue;
        if (i++ != Index) continue;
        TRedirection Entry{std::string(1, m.Letter) + ":", "\\\\" + Utf8ToCp437Lossy(m.HostPath)};
        if (Entry.NetworkName.size() > 127) Entry.NetworkName.resize(127);
        return Entry;
    }
    return std::nullopt;
}

char GetCurrentDrive() { return THostState::Get().CurrentDrive; }

bool SetCurrentDrive(char Letter) {
    Letter = char(DosUpcase(uint8_t(Letter)));
    if (Letter < 'A' || Letter > 'Z' || THostState::Get().KindOf(Letter) == TDriveKind::Missing) return false;
    THostState::Get().CurrentDrive = Letter;
    return true;
}

std::string GetCurDir(char Drive) {
    THostState& host = THostState::Get();
    char d = Drive ? char(DosUpcase(uint8_t(Drive))) : host.CurrentDrive;
    if (d < 'A' || d > 'Z') d = 'C';
    std::string path = std::string(1, d) + ":\\";
    const auto& comps = host.CurDir[size_t(d - 'A')];
    for (size_t i = 0; i < comps.size(); ++i) path += (i ? "\\" : "") + comps[i];
    return path;
}

bool SetCurDir(std::string_view DosPath) {
    THostState& host = THostState::Get();
    auto ref = host.Parse(DosPath);
    if (!ref) return false;
    // Kept by the names a search returns (the aliases), not as typed, as DOS does.
    std::vector<std::string> components = ref->Components;
    switch (host.KindOf(ref->Drive)) {
        case TDriveKind::Directory: {
            auto rel = host.ResolveHostDir(ref->Drive, ref->Components, true, &components);
            if (!rel) return false;
            const std::string hostDir = JoinHostPath(host.Mapping(ref->Drive)->HostPath, *rel);
            if (chdir(hostDir.c_str()) != 0) {
                // The DOS state still follows; relative host paths keep the old meaning.
            }
            break;
        }
        case TDriveKind::Image:
            if (!host.ListImageDir(ref->Drive, ref->Components)) return false;
            break;
        default:
            return false;
    }
    host.CurDir[size_t(ref->Drive - 'A')] = std::move(components);
    if (DosPath.size() >= 2 && DosPath[1] == ':') host.CurrentDrive = ref->Drive;
    return true;
}

std::optional<std::string> GetDriveLabel(char Letter) {
    Letter = char(DosUpcase(uint8_t(Letter)));
    THostState& host = THostState::Get();
    switch (host.KindOf(Letter)) {
        case TDriveKind::Image: {
            TFatImage* image = host.Image(Letter, true);
            if (!image) return std::nullopt;
            return image->VolumeLabel();
        }
        case TDriveKind::Directory: {
            std::error_code ec;
            const std::string root = std::filesystem::weakly_canonical(host.Mapping(Letter)->HostPath, ec).string();
            if (ec) return std::nullopt;
            dev_t device = 0;
            bool found = false;
            for (auto& m : ReadMounts())
                if (m.MountPoint == root) {
                    device = m.Device;
                    found = true;
                }  // the last mount on top wins
            if (!found) return std::nullopt;
            DIR* d = opendir("/dev/disk/by-label");
            if (!d) return std::nullopt;
            std::optional<std::string> label;
            while (dirent* e = readdir(d)) {
                if (e->d_name[0] == '.') continue;
                struct stat st;
                const std::string link = std::string("/dev/disk/by-label/") + e->d_name;
                if (stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == device) {
                    std::string text = Utf8ToCp437Lossy(UnescapeHex(e->d_name), '_');
                    if (text.size() > 11) text.resize(11);
                    label = text;
                    break;
                }
            }
            closedir(d);
            return label;
        }
        default:
            return std::nullopt;
    }
}

std::string LabelAsEntryName(std::string_view Label) {
    std::string name(Label.substr(0, 11));
    if (name.size() > 8) name.insert(8, ".");
    return name;
}
