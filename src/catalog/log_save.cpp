#include "catalog/log_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "host/dos_file.h"
#include "platform/core/streams.h"

namespace {

// A buffered file stream that can also push its data to the disk.
class TSyncStream : public TBufStream {
public:
    using TBufStream::TBufStream;
    int Descriptor() const { return Handle; }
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

std::string DirectoryOf(const std::string& HostPath) {
    const size_t Slash = HostPath.rfind('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : HostPath.substr(0, Slash);
}

std::string BaseOf(const std::string& HostPath) {
    const size_t Slash = HostPath.rfind('/');
    return Slash == std::string::npos ? HostPath : HostPath.substr(Slash + 1);
}

bool IsDosPath(std::string_view Name) {
    return Name.size() >= 2 && Name[1] == ':' &&
           ((Name[0] >= 'A' && Name[0] <= 'Z') || (Name[0] >= 'a' && Name[0] <= 'z'));
}

// ---- The new file and the signals that end the program --------------------------------

// Signals that end the program by default and come from outside (faults such as
// SIGSEGV are left alone); SIGXFSZ is ignored instead, so that a file size limit fails
// the write.
constexpr int EndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGALRM,
                                 SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
#ifdef SIGPWR
                                 SIGPWR,
#endif
};
constexpr size_t EndingCount = std::size(EndingSignals);

// The new file of the save under way, for the signal handlers (which may not allocate).
// The program has one thread, and one save runs at a time.
struct TPendingFile {
    char Path[PATH_MAX] = {};
    volatile sig_atomic_t Armed = 0;    // Path exists and is ours to remove
    volatile sig_atomic_t Removed = 0;  // a signal removed it
    struct sigaction Previous[EndingCount] = {};
    volatile sig_atomic_t Installed[EndingCount] = {};
    struct sigaction PreviousXfsz = {};
};
TPendingFile Pending;

extern "C" void RemovePendingAndResignal(int Sig) {
    const int SavedErrno = errno;
    if (Pending.Armed) {
        ::unlink(Pending.Path);
        Pending.Armed = 0;
        Pending.Removed = 1;
    }
    // The signal goes on to what was there before (the default action ends the
    // program); it is delivered as soon as this handler returns.
    for (size_t I = 0; I < EndingCount; ++I)
        if (EndingSignals[I] == Sig && Pending.Installed[I]) {
            ::sigaction(Sig, &Pending.Previous[I], nullptr);
            Pending.Installed[I] = 0;
        }
    ::raise(Sig);
    errno = SavedErrno;
}

sigset_t EndingSet() {
    sigset_t Set;
    sigemptyset(&Set);
    for (int Sig : EndingSignals) sigaddset(&Set, Sig);
    return Set;
}

// Blocks the ending signals for its lifetime, so that the new file and the record of it
// come and go together.
class TSignalsHeld {
public:
    TSignalsHeld() {
        const sigset_t Set = EndingSet();
        ::sigprocmask(SIG_BLOCK, &Set, &Old);
    }
    ~TSignalsHeld() { ::sigprocmask(SIG_SETMASK, &Old, nullptr); }
    TSignalsHeld(const TSignalsHeld&) = delete;
    TSignalsHeld& operator=(const TSignalsHeld&) = delete;

private:
    sigset_t Old;
};

// The new file beside the target: created exclusively (nothing else is overwritten),
// removed again unless Commit renamed it, and removed by an ending signal meanwhile.
class TNewFile {
public:
    explicit TNewFile(const std::string& Target) : Path(Target + std::string(kLogTempSuffix)) {
        if (Path.size() >= sizeof Pending.Path) {
            Errno = ENAMETOOLONG;
            return;
        }
        TSignalsHeld Held;
        Fd = ::mkostemp(Path.data(), O_CLOEXEC);
        if (Fd < 0) {
            Errno = errno;
            return;
        }
        std::memcpy(Pending.Path, Path.c_str(), Path.size() + 1);
        Pending.Armed = 1;
        Pending.Removed = 0;
        for (size_t I = 0; I < EndingCount; ++I) {
            struct sigaction Now {};
            ::sigaction(EndingSignals[I], nullptr, &Now);
            Pending.Installed[I] = 0;
            if (Now.sa_handler == SIG_IGN) continue;  // ignored (nohup): it ends nothing
            struct sigaction Mine {};
            Mine.sa_handler = RemovePendingAndResignal;
            sigemptyset(&Mine.sa_mask);
            Pending.Installed[I] = ::sigaction(EndingSignals[I], &Mine, &Pending.Previous[I]) == 0;
        }
        struct sigaction Ignore {};
        Ignore.sa_handler = SIG_IGN;
        sigemptyset(&Ignore.sa_mask);
        ::sigaction(SIGXFSZ, &Ignore, &Pending.PreviousXfsz);
    }

    ~TNewFile() {
        if (Fd < 0) return;
        ::close(Fd);
        TSignalsHeld Held;
        // Removed: a handler that returned may have let the stream make the name anew.
        if (Pending.Armed || Pending.Removed) ::unlink(Path.c_str());
        Pending.Armed = 0;
        for (size_t I = 0; I < EndingCount; ++I)
            if (Pending.Installed[I]) ::sigaction(EndingSignals[I], &Pending.Previous[I], nullptr);
        ::sigaction(SIGXFSZ, &Pending.PreviousXfsz, nullptr);
    }
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    bool Made() const { return Fd >= 0; }
    bool Interrupted() const { return Pending.Removed != 0; }

    // Renames the file onto Target; 0, or the system's error number (EEXIST when the
    // name is taken and Replace is Never).
    int Commit(const std::string& Target, TLogReplace Replace) {
        TSignalsHeld Held;
        if (!Pending.Armed) return ENOENT;
        int Result = 0;
        if (Replace == TLogReplace::Allowed) {
            if (::rename(Path.c_str(), Target.c_str()) != 0) Result = errno;
        } else {
            Result = RenameNoReplace(Target);
        }
        if (Result == 0) Pending.Armed = 0;
        return Result;
    }

    std::string Path;
    int Fd = -1;
    int Errno = 0;

private:
    int RenameNoReplace(const std::string& Target) {
        if (::renameat2(AT_FDCWD, Path.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS) return errno;
        // A filesystem without the flag: a second hard link also fails when the name is
        // taken; where there are no hard links either, look and rename, the best it allows.
        if (::link(Path.c_str(), Target.c_str()) == 0) {
            ::unlink(Path.c_str());
            return 0;
        }
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
        struct stat St;
        if (::lstat(Target.c_str(), &St) == 0) return EEXIST;
        return ::rename(Path.c_str(), Target.c_str()) == 0 ? 0 : errno;
    }
};

// The checks on a resolved target. Old receives the status of the file it replaces.
TLogSaveResult CheckHostTarget(const std::string& Target, TLogReplace Replace, struct stat* Old, bool* HasOld) {
    *HasOld = false;
    const std::string Base = BaseOf(Target);
    if (Base.empty() || Base == "." || Base == "..") return Failed(Target + ": not a file name");
    const std::string Dir = DirectoryOf(Target);
    struct stat DirSt;
    if (::stat(Dir.c_str(), &DirSt) != 0)
        return Failed("cannot create a file in " + Dir + ": " + std::strerror(errno));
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

// The new file takes what a file in its place should have: a replaced file's owner
// (where allowed) and mode; else the mode a newly created file gets.
void TakeModeAndOwner(int Fd, const struct stat* Old) {
    if (Old) {
        if (::fchown(Fd, Old->st_uid, Old->st_gid) != 0 && ::fchown(Fd, uid_t(-1), Old->st_gid) != 0) {
            // Not allowed: the file stays the user's own.
        }
        ::fchmod(Fd, Old->st_mode & 0777);
        return;
    }
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    ::fchmod(Fd, 0666 & ~Mask);
}

void SyncDirectory(const std::string& Dir) {
    const int Fd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0) return;
    ::fsync(Fd);  // the rename itself reaches the disk; a failure here loses nothing
    ::close(Fd);
}

}  // namespace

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
    const fs::path Real = fs::weakly_canonical(Absolute, Ec);
    if (Ec) return Failed(Name + ": " + Ec.message());
    std::string Host = Real.string();
    // weakly_canonical drops a final "/", which says "a folder": keep it so the check refuses it.
    if (Name.back() == '/' && (Host.empty() || Host.back() != '/')) Host += '/';
    return Outcome(TLogSaveResult::TCode::Saved, {}, Host);
}

TLogSaveResult CheckLogTarget(std::string_view FileName, TLogReplace Replace) {
    TLogSaveResult Where = ResolveLogTarget(FileName);
    if (!Where) return Where;
    struct stat Old;
    bool HasOld = false;
    return CheckHostTarget(Where.HostPath, Replace, &Old, &HasOld);
}

TLogSaveResult WriteLogFile(const TDiskLog& Disk, std::string_view FileName, TLogReplace Replace) {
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

    int Status = stOk, Info = 0;
    {
        TSyncStream S(New.Path, StreamMode::Create, 64 * 1024);
        // The stream opens the file by name: it must be the one made above.
        struct stat Made, Opened;
        if (S.Status == stOk && (::fstat(New.Fd, &Made) != 0 || ::fstat(S.Descriptor(), &Opened) != 0 ||
                                 Made.st_dev != Opened.st_dev || Made.st_ino != Opened.st_ino)) {
            Status = stInitError;
            Info = EEXIST;
        } else {
            S.Put(&Disk);
            if (S.Status == stOk) S.Sync();
            Status = S.Status;
            Info = S.ErrorInfo;
        }
    }
    if (New.Interrupted()) return Failed("the save of " + Target + " was interrupted");
    if (Status == stPutError) return Failed("the catalogue's stream types are not registered");
    if (Status != stOk) return Failed("cannot write " + Target + ": " + std::strerror(Info != 0 ? Info : EIO));
    const int E = New.Commit(Target, Replace);
    if (E == EEXIST && Replace == TLogReplace::Never)
        return Outcome(TLogSaveResult::TCode::Exists, Target + ": file exists (it appeared during the save)", Target);
    if (E != 0) return Failed("cannot replace " + Target + ": " + std::strerror(E));
    SyncDirectory(DirectoryOf(Target));
    return Outcome(TLogSaveResult::TCode::Saved, {}, Target);
}

bool SaveDiskLog(const TDiskLog& Disk, std::string_view FileName, std::string* Error) {
    TLogSaveResult R = WriteLogFile(Disk, FileName, TLogReplace::Allowed);
    if (!R && Error) *Error = R.Reason;
    return bool(R);
}
