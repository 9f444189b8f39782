#include "catalog/log_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/dos_file.h"
#include "host/new_file.h"
#include "platform/core/streams.h"

namespace {

// A buffered file stream that can also push its data to the disk.
class TSyncStream : public TBufStream {
public:
    using TBufStream::TBufStream;
    int Descriptor() const { return Handle; }
    // Flush comes first because fsync covers only what the kernel already holds, not bytes in the
    // stream's own buffer. A failure goes through Error as well, since WriteLogFile reads Status
    // and ErrorInfo and not the returned value.
    bool Sync() {
        Flush();
        if (Status != stOk) return false;
        if (::fsync(Handle) != 0) {
            Error(stWriteError, errno);
            return false;
        }
        return true;
    }
};

TLogSaveResult Outcome(TLogSaveResult::TCode Code, std::string Reason, std::string HostPath = {}) {
    TLogSaveResult R;
    R.Code = Code;
    R.Reason = std::move(Reason);
    R.HostPath = std::move(HostPath);
    return R;
}

TLogSaveResult Failed(std::string Reason) { return Outcome(TLogSaveResult::TCode::Failed, std::move(Reason)); }

std::string BaseOf(const std::string& HostPath) {
    const size_t Slash = HostPath.rfind('/');
    return Slash == std::string::npos ? HostPath : HostPath.substr(Slash + 1);
}

// The checks on a resolved target. Old receives the status of the file it replaces.
TLogSaveResult CheckHostTarget(const std::string& Target, TLogReplace Replace, struct stat* Old, bool* HasOld) {
    *HasOld = false;
    const std::string Base = BaseOf(Target);
    if (Base.empty() || Base == "." || Base == "..") return Failed(Target + ": not a file name");
    const std::string Dir = DirectoryOf(Target);
    struct stat DirSt;
    if (::stat(Dir.c_str(), &DirSt) != 0) return Failed("cannot create a file in " + Dir + ": " + std::strerror(errno));
    if (!S_ISDIR(DirSt.st_mode)) return Failed("cannot create a file in " + Dir + ": not a folder");
    long NameMax = ::pathconf(Dir.c_str(), _PC_NAME_MAX);
    if (NameMax <= 0) NameMax = NAME_MAX;
    if (Base.size() + kLogTempSuffix.size() > size_t(NameMax))
        return Failed(Target + ": name too long (at most " + std::to_string(NameMax - long(kLogTempSuffix.size())) +
                      " characters here, as the new file is first written under the name with \"" +
                      std::string(kLogTempSuffix) + "\" added)");
    if (Target.size() + kLogTempSuffix.size() >= PATH_MAX) return Failed(Target + ": path too long");
    struct stat St;
    if (::lstat(Target.c_str(), &St) == 0) {
        if (S_ISDIR(St.st_mode)) return Failed(Target + ": is a directory");
        if (S_ISLNK(St.st_mode)) return Failed(Target + ": is a symbolic link");
        // The save renames a new file over the old one: a device or a fifo would be
        // replaced, not written to.
        if (!S_ISREG(St.st_mode)) return Failed(Target + ": not a regular file");
        if (Replace == TLogReplace::Never)
            return Outcome(TLogSaveResult::TCode::Exists, Target + ": file exists", Target);
        *Old = St;
        *HasOld = true;
    } else if (errno != ENOENT) {
        return Failed(Target + ": " + std::strerror(errno));
    }
    if (::faccessat(AT_FDCWD, Dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return Failed("cannot create a file in " + Dir + ": " + std::strerror(errno));
    return Outcome(TLogSaveResult::TCode::Saved, {}, Target);
}

}  // namespace

// A DOS path goes through DosToHostPath, and a link at its end is refused; a host path is made
// absolute and its links are followed. The file itself need not exist yet.
TLogSaveResult ResolveLogTarget(std::string_view FileName) {
    namespace fs = std::filesystem;
    if (FileName.empty()) return Failed("the file name is empty");
    if (IsDosPath(FileName)) {
        auto Host = DosToHostPath(FileName);
        if (!Host) return Failed(std::string(FileName) + ": no such directory, or the drive cannot be written");
        struct stat St;
        if (::lstat(Host->c_str(), &St) == 0 && S_ISLNK(St.st_mode))
            return Failed(std::string(FileName) + ": is a symbolic link on the host");
        return Outcome(TLogSaveResult::TCode::Saved, {}, *Host);
    }
    const std::string Name(FileName);
    std::error_code Ec;
    const fs::path Absolute = fs::absolute(Name, Ec);
    if (Ec) return Failed(Name + ": cannot tell where it is (no working directory?): " + Ec.message());
    struct stat St;
    if (::lstat(Name.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
        // Through the link to the file it names: that file is replaced, the link stays.
        const fs::path Real = fs::canonical(Absolute, Ec);
        if (Ec == std::errc::no_such_file_or_directory) return Failed(Name + ": a link to a file that does not exist");
        if (Ec) return Failed(Name + ": " + Ec.message());
        return Outcome(TLogSaveResult::TCode::Saved, {}, Real.string());
    }
    // Resolves the part of the path that exists and keeps the rest, so a file still to be made
    // gets through where canonical would fail.
    const fs::path Real = fs::weakly_canonical(Absolute, Ec);
    if (Ec) return Failed(Name + ": " + Ec.message());
    std::string Host = Real.string();
    // weakly_canonical drops a final "/", which says "a folder": keep it so the check refuses it.
    if (Name.back() == '/' && (Host.empty() || Host.back() != '/')) Host += '/';
    return Outcome(TLogSaveResult::TCode::Saved, {}, Host);
}

// Makes nothing, so its answer can be outdated by the time of the save; WriteLogFile repeats the
// checks itself.
TLogSaveResult CheckLogTarget(std::string_view FileName, TLogReplace Replace) {
    TLogSaveResult Where = ResolveLogTarget(FileName);
    if (!Where) return Where;
    struct stat Old;
    bool HasOld = false;
    return CheckHostTarget(Where.HostPath, Replace, &Old, &HasOld);
}

namespace {

// How the bytes of a new file went: a stream status and its errno.
struct TWritten {
    int Status = stOk;
    int Info = 0;
};

// The save of a log whose bytes Write puts into the new file (made beside the target and
// given the old file's mode and owner): checked first, renamed onto the target when
// whole. What Write throws leaves no new file behind.
TLogSaveResult SaveNewFile(std::string_view FileName, TLogReplace Replace,
                           const std::function<TWritten(TNewFile& New)>& Write) {
    TLogSaveResult Where = ResolveLogTarget(FileName);
    if (!Where) return Where;
    const std::string Target = Where.HostPath;
    struct stat Old;
    bool HasOld = false;
    TLogSaveResult Checked = CheckHostTarget(Target, Replace, &Old, &HasOld);
    if (!Checked) return Checked;

    TNewFile New(Target);
    if (!New.Made()) return Failed("cannot create a file in " + DirectoryOf(Target) + ": " + std::strerror(New.Errno));
    TakeModeAndOwner(New.Fd, HasOld ? &Old : nullptr);

    const TWritten Written = Write(New);
    if (New.Interrupted()) return Failed("the save of " + Target + " was interrupted");
    if (Written.Status == stPutError) return Failed("the catalogue's stream types are not registered");
    if (Written.Status != stOk)
        return Failed("cannot write " + Target + ": " + std::strerror(Written.Info != 0 ? Written.Info : EIO));
    const int E = New.Commit(Target, Replace == TLogReplace::Allowed);
    if (E == EEXIST && Replace == TLogReplace::Never)
        return Outcome(TLogSaveResult::TCode::Exists, Target + ": file exists (it appeared during the save)", Target);
    if (E != 0) return Failed("cannot replace " + Target + ": " + std::strerror(E));
    SyncDirectory(DirectoryOf(Target));
    return Outcome(TLogSaveResult::TCode::Saved, {}, Target);
}

}  // namespace

TLogSaveResult WriteLogFile(const TDiskLog& Disk, std::string_view FileName, TLogReplace Replace, TContentHash* Written,
                            const std::function<void(uint64_t Written)>& Progress) {
    return SaveNewFile(FileName, Replace, [&](TNewFile& New) {
        TSyncStream S(New.Path, StreamMode::Create, 64 * 1024);
        // The stream opens the file by name: it must be the one made.
        struct stat Made, Opened;
        if (S.Status == stOk && (::fstat(New.Fd, &Made) != 0 || ::fstat(S.Descriptor(), &Opened) != 0 ||
                                 Made.st_dev != Opened.st_dev || Made.st_ino != Opened.st_ino))
            return TWritten{stInitError, EEXIST};
        S.Progress = Progress;
        S.Put(&Disk);
        if (S.Status == stOk) S.Sync();
        // The bytes as they reached the new file, read back from it.
        if (S.Status == stOk && Written && !HashDescriptor(New.Fd, *Written)) S.Error(stError, errno);
        return TWritten{S.Status, S.ErrorInfo};
    });
}

TLogSaveResult WriteLogThrough(std::string_view FileName, TLogReplace Replace, const std::function<int(int Fd)>& Write,
                               TContentHash* Written) {
    return SaveNewFile(FileName, Replace, [&](TNewFile& New) {
        int E = Write(New.Fd);
        if (E == 0 && ::fsync(New.Fd) != 0) E = errno;
        if (E == 0 && Written && !HashDescriptor(New.Fd, *Written)) E = errno ? errno : EIO;
        return E == 0 ? TWritten{} : TWritten{stWriteError, E};
    });
}

TLogSaveResult SaveDiskLog(const TDiskLog& Disk, std::string_view FileName) {
    return WriteLogFile(Disk, FileName, TLogReplace::Allowed);
}
