/*
 * Keeps the mapping from drive letters to host paths and answers questions about each drive. A
 * table comes from a specification string or from the devices and mounts found on the host, and is
 * then handed to THostState, which holds the table, the current drive and one current directory
 * per letter. The remaining functions read that shared state; SetCurrentDrive and SetCurDir change
 * it once the target has been checked. ProbeDrive looks at the mapped path itself on each call,
 * and DriveStateText puts its result into words.
 */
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
#include "host/detail/host_state.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/fat_image.h"

namespace {
// Decodes the \040-style escapes of /proc/self/mountinfo.
std::string UnescapeOctal(std::string_view S) {
    std::string Out;
    for (size_t I = 0; I < S.size(); ++I) {
        // The first digit stops at 3 so that the value fits a byte (\377 is 255). \040 gives 0 *
        // 64 + 4 * 8 + 0 = 32, a space. A backslash without three such digits after it is copied
        // as it stands.
        if (S[I] == '\\' && I + 3 < S.size() && S[I + 1] >= '0' && S[I + 1] <= '3' && S[I + 2] >= '0' &&
            S[I + 2] <= '7' && S[I + 3] >= '0' && S[I + 3] <= '7') {
            Out += char((S[I + 1] - '0') * 64 + (S[I + 2] - '0') * 8 + (S[I + 3] - '0'));
            I += 3;
        } else {
            Out += S[I];
        }
    }
    return Out;
}

// Decodes the \x20-style escapes of udev's /dev/disk/by-label names.
std::string UnescapeHex(std::string_view S) {
    std::string Out;
    for (size_t I = 0; I < S.size(); ++I) {
        // Both digits are tested first because std::stoi throws when it finds no number to
        // convert.
        if (S[I] == '\\' && I + 3 < S.size() && S[I + 1] == 'x' && std::isxdigit(uint8_t(S[I + 2])) &&
            std::isxdigit(uint8_t(S[I + 3]))) {
            Out += char(std::stoi(std::string(S.substr(I + 2, 2)), nullptr, 16));
            I += 3;
        } else {
            Out += S[I];
        }
    }
    return Out;
}

struct TMount {
    std::string MountPoint;
    dev_t Device = 0;
};

// Mounts are returned in the order of the kernel's list, with one entry per line, so a mount point
// can occur more than once. GetDriveLabel relies on the order and DefaultDriveTable removes the
// repeats. If the file cannot be opened the result is empty.
std::vector<TMount> ReadMounts() {
    std::vector<TMount> Mounts;
    std::ifstream In("/proc/self/mountinfo");
    std::string Line;
    while (std::getline(In, Line)) {
        std::istringstream Fields(Line);
        std::string Id, Parent, Majmin, Root, Point;
        // Only the first five fields matter: the third is the device as "major:minor", the fifth
        // the mount point.
        if (!(Fields >> Id >> Parent >> Majmin >> Root >> Point)) continue;
        const size_t Colon = Majmin.find(':');
        if (Colon == std::string::npos) continue;
        TMount M;
        M.MountPoint = UnescapeOctal(Point);
        M.Device = makedev(unsigned(std::atoi(Majmin.c_str())), unsigned(std::atoi(Majmin.c_str() + Colon + 1)));
        Mounts.push_back(std::move(M));
    }
    return Mounts;
}

// Requires a slash right after the prefix: "/media/usb" is under "/media", but "/media" itself and
// "/media2" are not.
bool UnderPrefix(const std::string& Path, std::string_view Prefix) {
    return Path.size() > Prefix.size() && Path.compare(0, Prefix.size(), Prefix) == 0 && Path[Prefix.size()] == '/';
}

bool HasWorkingDirectory() {
    std::error_code Ec;
    return !std::filesystem::current_path(Ec).empty() && !Ec;
}
}  // namespace

std::vector<TDriveMapping> ParseDriveTable(std::string_view Spec) {
    std::vector<TDriveMapping> Table;
    size_t Pos = 0;
    // With <= an empty Spec, or one ending in ";", yields one more empty item, which the length
    // test below drops. The loop ends because Pos becomes End + 1, past the size, after the last
    // item.
    while (Pos <= Spec.size()) {
        size_t End = Spec.find(';', Pos);
        if (End == std::string_view::npos) End = Spec.size();
        std::string_view Item = Spec.substr(Pos, End - Pos);
        Pos = End + 1;
        while (!Item.empty() && Item.front() == ' ') Item.remove_prefix(1);
        // Three characters are the least that hold a letter, "=" and one character of path.
        if (Item.size() < 3 || Item[1] != '=') continue;
        const char Letter = char(DosUpcase(uint8_t(Item[0])));
        if (Letter < 'A' || Letter > 'Z') continue;
        std::string Path(Item.substr(2));
        if (Path.empty()) continue;
        // Made absolute now, so that a later chdir, such as the one in SetCurDir, does not change
        // what the drive means. When there is no working directory to resolve against, the entry
        // is skipped.
        if (Path[0] != '/') {
            std::error_code Ec;
            Path = std::filesystem::absolute(Path, Ec).lexically_normal().string();
            if (Ec) continue;
        }
        // "/srv/" becomes "/srv", while the root "/" keeps its only slash.
        if (Path.size() > 1 && Path.back() == '/') Path.pop_back();
        // Dropping the earlier entry of the same letter makes the last one win and keeps letters
        // unique.
        Table.erase(std::remove_if(Table.begin(), Table.end(), [Letter](auto& M) { return M.Letter == Letter; }),
                    Table.end());
        Table.push_back({Letter, std::move(Path)});
    }
    // GetRedirectionEntry numbers the drives in table order, so the table has to be in letter
    // order.
    std::sort(Table.begin(), Table.end(), [](auto& A, auto& B) { return A.Letter < B.Letter; });
    return Table;
}

// Entries are added in the order A, B, C, then D onwards, so this table needs no sort.
std::vector<TDriveMapping> DefaultDriveTable() {
    std::vector<TDriveMapping> Table;
    struct stat St;
    if (stat("/dev/fd0", &St) == 0) Table.push_back({'A', "/dev/fd0"});
    if (stat("/dev/fd1", &St) == 0) Table.push_back({'B', "/dev/fd1"});
    // Without a working directory (deleted under the process) there is no C:, rather
    // than some stand-in such as "/" whose scan would read the whole system.
    std::error_code Ec;
    const auto Cwd = std::filesystem::current_path(Ec);
    if (!Ec) Table.push_back({'C', Cwd.string()});
    std::vector<std::string> Points;
    for (auto& M : ReadMounts()) {
        // "/mnt" counts as a mount point itself, since it is often mounted on directly; "/media"
        // and "/run/media" count only as parents.
        if (UnderPrefix(M.MountPoint, "/media") || UnderPrefix(M.MountPoint, "/run/media") || M.MountPoint == "/mnt" ||
            UnderPrefix(M.MountPoint, "/mnt"))
            Points.push_back(M.MountPoint);
    }
    std::sort(Points.begin(), Points.end());
    // Two mounts stacked on one directory would otherwise take two letters for the same path.
    // unique removes only neighbours, hence the sort before it.
    Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
    char Letter = 'D';
    for (auto& P : Points) {
        if (Letter > 'Z') break;
        Table.push_back({Letter++, P});
    }
    return Table;
}

void SetDriveTable(std::string_view Spec) { THostState::Get().SetTable(ParseDriveTable(Spec)); }

// A variable that is set but empty still counts as set: it gives a table without drives, not the
// default one.
void ResetDriveTable() {
    const char* Env = std::getenv("BELTRIX_DRIVES");
    THostState::Get().SetTable(Env ? ParseDriveTable(Env) : DefaultDriveTable());
}

std::vector<TDriveMapping> GetDriveTable() { return THostState::Get().Table(); }

std::optional<std::string> DriveHostPath(char Letter) {
    const TDriveMapping* M = THostState::Get().Mapping(char(DosUpcase(uint8_t(Letter))));
    if (!M) return std::nullopt;
    return M->HostPath;
}

TDriveState ProbeDrive(char Letter) {
    Letter = char(DosUpcase(uint8_t(Letter)));
    const TDriveMapping* M = THostState::Get().Mapping(Letter);
    if (!M) {
        // NoWorkingDirectory is reported only when the variable is unset, because a C: left out of
        // a table from the environment is simply unmapped.
        const bool DefaultTable = std::getenv("BELTRIX_DRIVES") == nullptr;
        return Letter == 'C' && DefaultTable && !HasWorkingDirectory() ? TDriveState::NoWorkingDirectory
                                                                       : TDriveState::Unmapped;
    }
    struct stat St;
    if (stat(M->HostPath.c_str(), &St) != 0) return TDriveState::Missing;
    if (S_ISDIR(St.st_mode)) return TDriveState::Present;
    if (!S_ISREG(St.st_mode) && !S_ISBLK(St.st_mode)) return TDriveState::NotFatOrFolder;
    if (S_ISREG(St.st_mode) && St.st_size < 512) return TDriveState::NotFatOrFolder;  // not even a boot sector
    // A: and B: count only while a sector of their medium reads. C: to Z: count when the
    // target exists, unless what it holds is plainly no FAT volume or the user may not
    // open it; one that cannot be read (no medium, a bad sector) is left to the prompt
    // at its first use.
    const bool Floppy = Letter == 'A' || Letter == 'B';
    auto Source = OpenFileSource(M->HostPath);
    uint8_t Sector[512];
    if (!Source) {
        if (Floppy) return TDriveState::NoMedium;
        // errno must still be the one from the failed open, so no call that could change it may
        // come between the two.
        return errno == EACCES || errno == EPERM ? TDriveState::NoPermission : TDriveState::Present;
    }
    if (!Source->ReadAt(0, Sector, sizeof Sector)) {
        if (Floppy) return TDriveState::NoMedium;
        THostState::Get().NoteProbeReadError(Letter, St);
        return TDriveState::Present;
    }
    // Readable is not enough: a text file of 512 bytes or more gets this far and is turned down
    // here.
    return TFatImage::HasBootSector(*Source) ? TDriveState::Present : TDriveState::NotFatOrFolder;
}

std::string DriveStateText(char Letter, TDriveState State) {
    const std::string Drive = std::string(1, char(DosUpcase(uint8_t(Letter)))) + ":";
    const auto Path = DriveHostPath(Letter);
    const std::string Where = Path ? " (" + *Path + ")" : "";
    switch (State) {
        case TDriveState::Present:
            return {};
        case TDriveState::Unmapped:
            return "unknown drive " + Drive + " (not in the drive table)";
        case TDriveState::NoWorkingDirectory:
            return "no drive C: (C: is the working directory, which no longer exists)";
        case TDriveState::Missing:
            return "drive " + Drive + " is not present" + Where;
        case TDriveState::NoMedium:
            return "drive " + Drive + " has no readable medium" + Where;
        case TDriveState::NotFatOrFolder:
            return Drive + " is not a FAT image or folder" + Where;
        case TDriveState::NoPermission:
            return Drive + " cannot be read (Permission denied)" + Where;
    }
    return {};
}

bool DriveExists(char Letter) { return ProbeDrive(Letter) == TDriveState::Present; }


// Index counts only drives from D: on. With A, C, D and F mapped, index 0 is D:, index 1 is F: and
// index 2 gives none. Drives are listed from the table without a probe, so an absent one keeps its
// place.
std::optional<TRedirection> GetRedirectionEntry(int Index) {
    if (Index < 0) return std::nullopt;
    int I = 0;
    for (auto& M : THostState::Get().Table()) {
        if (M.Letter < 'D') continue;
        if (I++ != Index) continue;
        TRedirection Entry{std::string(1, M.Letter) + ":", "\\\\" + Utf8ToCp437Lossy(M.HostPath)};
        // The limit includes the two leading backslashes, which leaves 125 characters for the
        // path.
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
    THostState& Host = THostState::Get();
    char D = Drive ? char(DosUpcase(uint8_t(Drive))) : Host.CurrentDrive;
    // CurDir has one slot per letter, so a character outside A to Z falls back to C instead of
    // indexing past the array.
    if (D < 'A' || D > 'Z') D = 'C';
    std::string Path = std::string(1, D) + ":\\";
    const auto& Comps = Host.CurDir[size_t(D - 'A')];
    for (size_t I = 0; I < Comps.size(); ++I) Path += (I ? "\\" : "") + Comps[I];
    return Path;
}

// The directory is checked first and the state stored last, so a false return leaves the current
// drive and directories as they were. A path without a drive letter changes the directory of the
// drive Parse resolved it to, and CurrentDrive is not assigned.
bool SetCurDir(std::string_view DosPath) {
    THostState& Host = THostState::Get();
    auto Ref = Host.Parse(DosPath);
    if (!Ref) return false;
    // Kept by the names a search returns (the aliases), not as typed, as DOS does.
    std::vector<std::string> Components = Ref->Components;
    switch (Host.KindOf(Ref->Drive)) {
        case TDriveKind::Directory: {
            // Passing true asks for a fresh lookup instead of a cached path. Components is handed
            // over to receive the names to keep; on an image drive they stay as parsed.
            auto Rel = Host.ResolveHostDir(Ref->Drive, Ref->Components, true, &Components);
            if (!Rel) return false;
            const std::string HostDir = JoinHostPath(Host.Mapping(Ref->Drive)->HostPath, *Rel);
            if (chdir(HostDir.c_str()) != 0) {
                // The DOS state still follows; relative host paths keep the old meaning.
            }
            break;
        }
        case TDriveKind::Image:
            if (!Host.ListImageDir(Ref->Drive, Ref->Components)) return false;
            break;
        default:
            return false;
    }
    Host.CurDir[size_t(Ref->Drive - 'A')] = std::move(Components);
    if (DosPath.size() >= 2 && DosPath[1] == ':') Host.CurrentDrive = Ref->Drive;
    return true;
}

std::optional<std::string> GetDriveLabel(char Letter) {
    Letter = char(DosUpcase(uint8_t(Letter)));
    THostState& Host = THostState::Get();
    switch (Host.KindOf(Letter)) {
        case TDriveKind::Image: {
            TFatImage* Image = Host.Image(Letter, true);
            if (!Image) return std::nullopt;
            return Image->VolumeLabel();
        }
        case TDriveKind::Directory: {
            std::error_code Ec;
            // The mount list holds resolved paths, so a drive mapped through a symbolic link
            // matches only after its own path is resolved. A folder below a mount point matches
            // none and has no label.
            const std::string Root = std::filesystem::weakly_canonical(Host.Mapping(Letter)->HostPath, Ec).string();
            if (Ec) return std::nullopt;
            dev_t Device = 0;
            bool Found = false;
            for (auto& M : ReadMounts())
                if (M.MountPoint == Root) {
                    Device = M.Device;
                    Found = true;
                }  // the last mount on top wins
            if (!Found) return std::nullopt;
            DIR* D = opendir("/dev/disk/by-label");
            if (!D) return std::nullopt;
            std::optional<std::string> Label;
            while (dirent* E = readdir(D)) {
                if (E->d_name[0] == '.') continue;
                struct stat St;
                const std::string Link = std::string("/dev/disk/by-label/") + E->d_name;
                // The entries are links named after the labels. stat follows each one to its block
                // device, whose st_rdev is compared with the device number of the mount.
                if (stat(Link.c_str(), &St) == 0 && S_ISBLK(St.st_mode) && St.st_rdev == Device) {
                    std::string Text = Utf8ToCp437Lossy(UnescapeHex(E->d_name), '_');
                    // Cut after the conversion to code page 437, so that the limit of 11 counts
                    // DOS characters and not UTF-8 bytes.
                    if (Text.size() > 11) Text.resize(11);
                    Label = Text;
                    break;
                }
            }
            closedir(D);
            return Label;
        }
        default:
            return std::nullopt;
    }
}

// "MYDISKLABEL" becomes "MYDISKLA.BEL"; a label of 8 characters or fewer gets no dot.
std::string LabelAsEntryName(std::string_view Label) {
    std::string Name(Label.substr(0, 11));
    if (Name.size() > 8) Name.insert(8, ".");
    return Name;
}
