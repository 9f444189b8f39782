#include "host/dos_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "host/code_page.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/fat_image.h"
#include "host/file_descriptor.h"
#include "host/detail/host_state.h"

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
    THostState& host = THostState::Get();
    auto ref = host.Parse(Path);
    if (!ref || !host.Mapping(ref->Drive)) {
        errno = ENODEV;
        return std::nullopt;
    }
    const TDriveKind kind = host.KindOf(ref->Drive);
    if (kind == TDriveKind::Image) {
        errno = EROFS;
        return std::nullopt;
    }
    if (kind != TDriveKind::Directory) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (ref->Components.empty()) {
        errno = EISDIR;
        return std::nullopt;
    }
    const std::string name = ref->Components.back();
    ref->Components.pop_back();
    if (name.find_first_of("*?") != std::string::npos) {
        errno = EINVAL;
        return std::nullopt;
    }
    TDosFile file;
    file.Drive = ref->Drive;
    file.Root = host.Mapping(ref->Drive)->HostPath;
    auto rel = host.ResolveHostDir(ref->Drive, ref->Components);
    if (!rel) rel = host.ResolveHostDir(ref->Drive, ref->Components, true);
    if (!rel) {
        errno = ENOENT;
        return std::nullopt;
    }
    file.DirRel = *rel;
    // The listing as it is now, so that an existing file keeps its own host name.
    auto listing = host.ListHostDir(ref->Drive, file.DirRel, file.DirRel.empty());
    if (!listing) {
        errno = ENOENT;
        return std::nullopt;
    }
    if (const TDirEntry* e = listing->Find(name)) {
        file.HostName = e->HostName;
        file.Exists = true;
    } else {
        file.HostName = NewHostName(name);
    }
    return file;
}

std::string RelOf(const TDosFile& f) { return f.DirRel.empty() ? f.HostName : f.DirRel + "/" + f.HostName; }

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
    THostState& host = THostState::Get();
    auto ref = host.Parse(Path);
    if (!ref || ref->Components.empty()) {
        errno = ENOENT;
        return -1;
    }
    const std::string name = ref->Components.back();
    ref->Components.pop_back();
    auto listing = host.ListImageDir(ref->Drive, ref->Components);
    const TDirEntry* e = listing ? listing->Find(name) : nullptr;
    if (!e) {
        errno = ENOENT;
        return -1;
    }
    if (e->Attr & (faDirectory | faVolumeID)) {
        errno = EISDIR;
        return -1;
    }
    TFatImage* image = host.Image(ref->Drive);
    auto data = image ? image->ReadFile(e->FirstCluster, uint32_t(e->Size)) : std::nullopt;
    if (!data) {
        errno = EIO;
        return -1;
    }
    const int fd = memfd_create("beltrix-image-file", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (const int error = WriteAll(fd, *data)) {
        close(fd);
        errno = error;
        return -1;
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// The directory of a DOS file as a descriptor, for the *at calls.
int OpenDirOf(const TDosFile& f) { return OpenBeneath(f.Root, f.DirRel, O_PATH | O_DIRECTORY | O_NOFOLLOW); }
}  // namespace

bool IsDosPath(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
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
    struct stat st;
    int refused = 0;
    if (fstat(Fd, &st) != 0)
        refused = errno;
    else if (S_ISDIR(st.st_mode))
        refused = EISDIR;
    else if (Mode == OpenMode::ReadOnly && !S_ISREG(st.st_mode))
        refused = ENXIO;  // what Linux itself gives for the open of a socket
    else if (fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK) != 0)
        refused = errno;
    if (refused) {
        close(Fd);
        errno = refused;
        return -1;
    }
    return Fd;
}
}  // namespace

int OpenFile(std::string_view Path, OpenMode Mode) {
    if (!IsDosPath(Path))
        return CheckOpened(open(std::string(Path).c_str(), Flags(Mode) | O_CLOEXEC | O_NONBLOCK, 0666), Mode);
    THostState& host = THostState::Get();
    auto ref = host.Parse(Path);
    if (ref && host.KindOf(ref->Drive) == TDriveKind::Image) {
        if (Mode != OpenMode::ReadOnly) {
            errno = EROFS;
            return -1;
        }
        return OpenImageFile(Path);
    }
    auto file = ResolveFile(Path);
    if (!file) return -1;
    if (!file->Exists && Mode != OpenMode::Create) {
        errno = ENOENT;
        return -1;
    }
    return CheckOpened(OpenBeneath(file->Root, RelOf(*file), Flags(Mode) | O_NONBLOCK, 0666), Mode);
}

bool RenameFile(std::string_view From, std::string_view To) {
    if (!IsDosPath(From) && !IsDosPath(To)) return rename(std::string(From).c_str(), std::string(To).c_str()) == 0;
    if (IsDosPath(From) != IsDosPath(To)) {
        auto from = IsDosPath(From) ? DosToHostPath(From) : std::optional<std::string>(From);
        auto to = IsDosPath(To) ? DosToHostPath(To) : std::optional<std::string>(To);
        if (!from || !to) return false;
        return rename(from->c_str(), to->c_str()) == 0;
    }
    auto from = ResolveFile(From);
    if (!from) return false;
    if (!from->Exists) {
        errno = ENOENT;
        return false;
    }
    auto to = ResolveFile(To);
    if (!to) return false;
    if (from->Drive != to->Drive) {
        errno = EXDEV;
        return false;
    }
    const int fromDir = OpenDirOf(*from);
    if (fromDir < 0) return false;
    const int toDir = OpenDirOf(*to);
    if (toDir < 0) {
        close(fromDir);
        return false;
    }
    const bool ok = renameat(fromDir, from->HostName.c_str(), toDir, to->HostName.c_str()) == 0;
    const int saved = errno;
    close(fromDir);
    close(toDir);
    errno = saved;
    return ok;
}

bool DeleteFile(std::string_view Path) {
    if (!IsDosPath(Path)) return unlink(std::string(Path).c_str()) == 0;
    auto file = ResolveFile(Path);
    if (!file) return false;
    if (!file->Exists) {
        errno = ENOENT;
        return false;
    }
    const int dir = OpenDirOf(*file);
    if (dir < 0) return false;
    const bool ok = unlinkat(dir, file->HostName.c_str(), 0) == 0;
    const int saved = errno;
    close(dir);
    errno = saved;
    return ok;
}

std::optional<std::string> DosToHostPath(std::string_view DosPath) {
    THostState& host = THostState::Get();
    auto ref = host.Parse(DosPath);
    if (!ref || host.KindOf(ref->Drive) != TDriveKind::Directory) return std::nullopt;
    if (ref->Components.empty()) return host.Mapping(ref->Drive)->HostPath;
    auto file = ResolveFile(DosPath);
    if (!file) return std::nullopt;
    return JoinHostPath(file->Root, RelOf(*file));
}

std::optional<std::string> HostToDosPath(std::string_view HostPath) {
    auto ref = THostState::Get().HostToDosRef(HostPath);
    if (!ref) return std::nullopt;
    std::string path = std::string(1, ref->Drive) + ":\\";
    for (size_t i = 0; i < ref->Components.size(); ++i) path += (i ? "\\" : "") + ref->Components[i];
    return path;
}
