#include "prefs/detail/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string>

#include "host/dos_file.h"
#include "host/file_descriptor.h"
#include "host/new_file.h"
#include "platform/core/streams.h"
#include "prefs/detail/plain_file.h"

namespace {

int SaveInPlace(std::string_view FileName, std::span<const uint8_t> Bytes) {
    TPlainFile F(FileName, StreamMode::Create);
    if (F.Status == stOk) {
        F.Write(Bytes.data(), Bytes.size());
        F.Close();
    }
    return F.Status;
}

// Errors that say this folder lets no new file be made, or renamed, here.
bool FolderRefuses(int Errno) { return Errno == EACCES || Errno == EPERM || Errno == EROFS || Errno == ENAMETOOLONG; }

// The new file written and renamed onto Target (Old: the file it replaces, if any). None
// when the folder does not allow it; the target is then untouched.
std::optional<int> SaveByRenaming(const std::string& Target, const struct stat* Old, std::span<const uint8_t> Bytes) {
    TNewFile New(Target);
    if (!New.Made()) {
        if (FolderRefuses(New.Errno)) return std::nullopt;
        return stInitError;
    }
    TakeModeAndOwner(New.Fd, Old);
    if (WriteAll(New.Fd, Bytes) != 0 || ::fsync(New.Fd) != 0 || !New.Close() || New.Interrupted()) return stWriteError;
    if (const int E = New.Commit(Target, true)) {
        // A sticky folder keeps others' files from being replaced; such a file may still
        // be the user's to write.
        if (E == EACCES || E == EPERM) return std::nullopt;
        return stWriteError;
    }
    SyncDirectory(DirectoryOf(Target));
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
