#include "prefs/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "platform/core/streams.h"
#include "prefs/plain_file.h"

namespace {

bool IsDosPath(std::string_view Name) {
    return Name.size() >= 2 && Name[1] == ':' &&
           ((Name[0] >= 'A' && Name[0] <= 'Z') || (Name[0] >= 'a' && Name[0] <= 'z'));
}

std::string FolderOf(const std::string& Path) {
    const size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

int SaveInPlace(std::string_view FileName, std::span<const uint8_t> Bytes) {
    TPlainFile F(FileName, StreamMode::Create);
    if (F.Status == stOk) {
        F.Write(Bytes.data(), Bytes.size());
        F.Close();
    }
    return F.Status;
}

// 0, or the system's error number.
int WriteAll(int Fd, std::span<const uint8_t> Bytes) {
    while (!Bytes.empty()) {
        const ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
        if (N < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        Bytes = Bytes.subspan(size_t(N));
    }
    return 0;
}

// The new file beside a target, created exclusively; removed again unless it was renamed.
class TPartialFile {
public:
    explicit TPartialFile(const std::string& Target) {
        static constexpr std::string_view Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device Random;
        for (int Try = 0; Try < 100; ++Try) {
            std::string Name = Target + ".partial-";
            for (int I = 0; I < 6; ++I) Name += Letters[Random() % Letters.size()];
            Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (Fd >= 0) {
                Path = std::move(Name);
                return;
            }
            if (errno != EEXIST) break;
        }
        Errno = errno;
    }
    ~TPartialFile() {
        if (Fd >= 0) ::close(Fd);
        if (!Path.empty()) ::unlink(Path.c_str());
    }
    TPartialFile(const TPartialFile&) = delete;
    TPartialFile& operator=(const TPartialFile&) = delete;

    bool Made() const { return !Path.empty(); }
    bool Close() {
        const int Result = ::close(Fd);
        Fd = -1;
        return Result == 0 || errno == EINTR;
    }
    // 0, or the system's error number.
    int RenameTo(const std::string& Target) {
        if (::rename(Path.c_str(), Target.c_str()) != 0) return errno;
        Path.clear();
        return 0;
    }

    int Fd = -1;
    int Errno = 0;

private:
    std::string Path;
};

// Errors that say this folder lets no new file be made, or renamed, here.
bool FolderRefuses(int Errno) {
    return Errno == EACCES || Errno == EPERM || Errno == EROFS || Errno == ENAMETOOLONG;
}

// The new file written and renamed onto Target (Old: the file it replaces, if any). None
// when the folder does not allow it; the target is then untouched.
std::optional<int> SaveByRenaming(const std::string& Target, const struct stat* Old, std::span<const uint8_t> Bytes) {
    TPartialFile New(Target);
    if (!New.Made()) {
        if (FolderRefuses(New.Errno)) return std::nullopt;
        return stInitError;
    }
    if (Old) {
        // The owner where the user may set it (root), else at least the group.
        if (::fchown(New.Fd, Old->st_uid, Old->st_gid) != 0) (void)::fchown(New.Fd, uid_t(-1), Old->st_gid);
        if (::fchmod(New.Fd, Old->st_mode & 07777) != 0) return stWriteError;
    }
    if (WriteAll(New.Fd, Bytes) != 0 || ::fsync(New.Fd) != 0 || !New.Close()) return stWriteError;
    if (const int E = New.RenameTo(Target)) {
        // A sticky folder keeps others' files from being replaced; such a file may still
        // be the user's to write.
        if (E == EACCES || E == EPERM) return std::nullopt;
        return stWriteError;
    }
    // The rename itself reaches the disk; a failure here loses nothing.
    const int Folder = ::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Folder >= 0) {
        ::fsync(Folder);
        ::close(Folder);
    }
    return stOk;
}

}  // namespace

int SaveWholeFile(std::string_view FileName, std::span<const uint8_t> Bytes) {
    if (FileName.empty() || IsDosPath(FileName)) return SaveInPlace(FileName, Bytes);
    std::string Target(FileName);
    struct stat St;
    if (::lstat(Target.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
        char Real[PATH_MAX];
        if (!::realpath(Target.c_str(), Real)) return SaveInPlace(FileName, Bytes);
        Target = Real;
    }
    std::optional<int> Status;
    if (::lstat(Target.c_str(), &St) == 0) {
        if (S_ISREG(St.st_mode) && ::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) == 0)
            Status = SaveByRenaming(Target, &St, Bytes);
    } else if (errno == ENOENT) {
        Status = SaveByRenaming(Target, nullptr, Bytes);
    }
    return Status ? *Status : SaveInPlace(FileName, Bytes);
}
