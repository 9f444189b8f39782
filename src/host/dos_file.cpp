#include "host/dos_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "host/code_page.h"
#include "host/detail/host_state.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/fat_image.h"
#include "host/file_descriptor.h"

namespace {

// The lower-case host form of a new DOS name.
std::string NewHostName(std::string_view DosName) { return Cp437ToUtf8(DosLowcase(DosName)); }

// A file of a DOS path on a directory drive: its directory (relative to the root) and
// its host name, existing or new.
struct TDosFile {
    char Drive = 0;
    std::string Root;
    std::string DirRel;
    std::string HostName;
    bool Exists = false;
};

std::optional<TDosFile> ResolveFile(std::string_view Path) {
    THostState& Host = THostState::Get();
    auto Ref = Host.Parse(Path);
    if (!Ref || !Host.Mapping(Ref->Drive)) {
        errno = ENODEV;
        return std::nullopt;
    }
    const TDriveKind Kind = Host.KindOf(Ref->Drive);
    if (Kind == TDriveKind::Image) {
        errno = EROFS;
        return std::nullopt;
    }
    if (Kind != TDriveKind::Directory) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (Ref->Components.empty()) {
        errno = EISDIR;
        return std::nullopt;
    }
    const std::string Name = Ref->Components.back();
    Ref->Components.pop_back();
    if (Name.find_first_of("*?") != std::string::npos) {
        errno = EINVAL;
        return std::nullopt;
    }
    TDosFile File;
    File.Drive = Ref->Drive;
    File.Root = Host.Mapping(Ref->Drive)->HostPath;
    auto Rel = Host.ResolveHostDir(Ref->Drive, Ref->Components);
    if (!Rel) Rel = Host.ResolveHostDir(Ref->Drive, Ref->Components, true);
    if (!Rel) {
        errno = ENOENT;
        return std::nullopt;
    }
    File.DirRel = *Rel;
    // The listing as it is now, so that an existing file keeps its own host name.
    auto Listing = Host.ListHostDir(Ref->Drive, File.DirRel, File.DirRel.empty());
    if (!Listing) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (const TDirEntry* E = Listing->Find(Name)) {
        File.HostName = E->HostName;
        File.Exists = true;
    } else {
        File.HostName = NewHostName(Name);
    }
    return File;
}

std::string RelOf(const TDosFile& F) { return F.DirRel.empty() ? F.HostName : F.DirRel + "/" + F.HostName; }

int Flags(OpenMode Mode) {
    switch (Mode) {
        case OpenMode::Create:
            return O_RDWR | O_CREAT | O_TRUNC;
        case OpenMode::ReadWrite:
            return O_RDWR;
        default:
            return O_RDONLY;
    }
}

// A read-only descriptor on the contents of a file of an image drive.
int OpenImageFile(std::string_view Path) {
    THostState& Host = THostState::Get();
    auto Ref = Host.Parse(Path);
    if (!Ref || Ref->Components.empty()) {
        errno = ENOENT;
        return -1;
    }
    const std::string Name = Ref->Components.back();
    Ref->Components.pop_back();
    auto Listing = Host.ListImageDir(Ref->Drive, Ref->Components);
    const TDirEntry* E = Listing ? Listing->Find(Name) : nullptr;
    if (!E) {
        errno = ENOENT;
        return -1;
    }
    if (E->Attr & (faDirectory | faVolumeID)) {
        errno = EISDIR;
        return -1;
    }
    TFatImage* Image = Host.Image(Ref->Drive);
    auto Data = Image ? Image->ReadFile(E->FirstCluster, uint32_t(E->Size)) : std::nullopt;
    if (!Data) {
        errno = EIO;
        return -1;
    }
    const int Fd = memfd_create("beltrix-image-file", MFD_CLOEXEC);
    if (Fd < 0) return -1;
    if (const int Error = WriteAll(Fd, *Data)) {
        close(Fd);
        errno = Error;
        return -1;
    }
    lseek(Fd, 0, SEEK_SET);
    return Fd;
}

// The directory of a DOS file as a descriptor, for the *at calls.
int OpenDirOf(const TDosFile& F) { return OpenBeneath(F.Root, F.DirRel, O_PATH | O_DIRECTORY | O_NOFOLLOW); }
}  // namespace

bool IsDosPath(std::string_view P) {
    return P.size() >= 2 && P[1] == ':' && ((P[0] >= 'A' && P[0] <= 'Z') || (P[0] >= 'a' && P[0] <= 'z'));
}

namespace {
// The descriptor of an open made without blocking (a fifo with no writer, a device
// that waits for its line, would keep the open waiting for ever), made blocking again.
// A directory opens for reading on Linux, but is no file to DOS: it is refused here,
// so a stream over a folder fails to open instead of failing at its first read. A file
// read is refused unless it is a regular file: reading a fifo waits for a writer, a
// device may never end.
int CheckOpened(int Fd, OpenMode Mode) {
    if (Fd < 0) return Fd;
    struct stat St;
    int Refused = 0;
    if (fstat(Fd, &St) != 0)
        Refused = errno;
    else if (S_ISDIR(St.st_mode))
        Refused = EISDIR;
    else if (Mode == OpenMode::ReadOnly && !S_ISREG(St.st_mode))
        Refused = ENXIO;  // what Linux itself gives for the open of a socket
    else if (fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK) != 0)
        Refused = errno;
    if (Refused) {
        close(Fd);
        errno = Refused;
        return -1;
    }
    return Fd;
}
}  // namespace

int OpenFile(std::string_view Path, OpenMode Mode) {
    if (!IsDosPath(Path))
        return CheckOpened(open(std::string(Path).c_str(), Flags(Mode) | O_CLOEXEC | O_NONBLOCK, 0666), Mode);
    THostState& Host = THostState::Get();
    auto Ref = Host.Parse(Path);
    if (Ref && Host.KindOf(Ref->Drive) == TDriveKind::Image) {
        if (Mode != OpenMode::ReadOnly) {
            errno = EROFS;
            return -1;
        }
        return OpenImageFile(Path);
    }
    auto File = ResolveFile(Path);
    if (!File) return -1;
    if (!File->Exists && Mode != OpenMode::Create) {
        errno = ENOENT;
        return -1;
    }
    return CheckOpened(OpenBeneath(File->Root, RelOf(*File), Flags(Mode) | O_NONBLOCK, 0666), Mode);
}

bool RenameFile(std::string_view From, std::string_view To) {
    if (!IsDosPath(From) && !IsDosPath(To)) return rename(std::string(From).c_str(), std::string(To).c_str()) == 0;
    if (IsDosPath(From) != IsDosPath(To)) {
        auto Source = IsDosPath(From) ? DosToHostPath(From) : std::optional<std::string>(From);
        auto Target = IsDosPath(To) ? DosToHostPath(To) : std::optional<std::string>(To);
        if (!Source || !Target) return false;
        return rename(Source->c_str(), Target->c_str()) == 0;
    }
    auto Source = ResolveFile(From);
    if (!Source) return false;
    if (!Source->Exists) {
        errno = ENOENT;
        return false;
    }
    auto Target = ResolveFile(To);
    if (!Target) return false;
    if (Source->Drive != Target->Drive) {
        errno = EXDEV;
        return false;
    }
    const int FromDir = OpenDirOf(*Source);
    if (FromDir < 0) return false;
    const int ToDir = OpenDirOf(*Target);
    if (ToDir < 0) {
        close(FromDir);
        return false;
    }
    const bool Ok = renameat(FromDir, Source->HostName.c_str(), ToDir, Target->HostName.c_str()) == 0;
    const int Saved = errno;
    close(FromDir);
    close(ToDir);
    errno = Saved;
    return Ok;
}

bool DeleteFile(std::string_view Path) {
    if (!IsDosPath(Path)) return unlink(std::string(Path).c_str()) == 0;
    auto File = ResolveFile(Path);
    if (!File) return false;
    if (!File->Exists) {
        errno = ENOENT;
        return false;
    }
    const int Dir = OpenDirOf(*File);
    if (Dir < 0) return false;
    const bool Ok = unlinkat(Dir, File->HostName.c_str(), 0) == 0;
    const int Saved = errno;
    close(Dir);
    errno = Saved;
    return Ok;
}

std::optional<std::string> DosToHostPath(std::string_view DosPath) {
    THostState& Host = THostState::Get();
    auto Ref = Host.Parse(DosPath);
    if (!Ref || Host.KindOf(Ref->Drive) != TDriveKind::Directory) return std::nullopt;
    if (Ref->Components.empty()) return Host.Mapping(Ref->Drive)->HostPath;
    auto File = ResolveFile(DosPath);
    if (!File) return std::nullopt;
    return JoinHostPath(File->Root, RelOf(*File));
}

std::optional<std::string> HostToDosPath(std::string_view HostPath) {
    auto Ref = THostState::Get().HostToDosRef(HostPath);
    if (!Ref) return std::nullopt;
    std::string Path = std::string(1, Ref->Drive) + ":\\";
    for (size_t I = 0; I < Ref->Components.size(); ++I) Path += (I ? "\\" : "") + Ref->Components[I];
    return Path;
}
