#include "host/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>

namespace {

// Signals that end the program by default and come from outside (faults such as
// SIGSEGV are left alone); SIGXFSZ is ignored instead, so that a file size limit fails
// the write.
constexpr int EndingSignals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF,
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

}  // namespace

TNewFile::TNewFile(const std::string& Target) : Path(Target + std::string(kNewFileSuffix)) {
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
    Created = true;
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

TNewFile::~TNewFile() {
    if (!Created) return;
    if (Fd >= 0) ::close(Fd);
    TSignalsHeld Held;
    // Removed: a handler that returned may have let a stream make the name anew.
    if (Pending.Armed || Pending.Removed) ::unlink(Path.c_str());
    Pending.Armed = 0;
    for (size_t I = 0; I < EndingCount; ++I)
        if (Pending.Installed[I]) ::sigaction(EndingSignals[I], &Pending.Previous[I], nullptr);
    ::sigaction(SIGXFSZ, &Pending.PreviousXfsz, nullptr);
}

bool TNewFile::Interrupted() const { return Pending.Removed != 0; }

bool TNewFile::Close() {
    if (Fd < 0) return true;
    const int Result = ::close(Fd);
    Fd = -1;
    return Result == 0 || errno == EINTR;
}

int TNewFile::Commit(const std::string& Target, bool Replace) {
    TSignalsHeld Held;
    if (!Pending.Armed) return ENOENT;
    int Result = 0;
    if (Replace) {
        if (::rename(Path.c_str(), Target.c_str()) != 0) Result = errno;
    } else {
        Result = RenameNoReplace(Target);
    }
    if (Result == 0) Pending.Armed = 0;
    return Result;
}

int TNewFile::RenameNoReplace(const std::string& Target) {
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
    ::fsync(Fd);
    ::close(Fd);
}

std::string DirectoryOf(const std::string& HostPath) {
    const size_t Slash = HostPath.rfind('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : HostPath.substr(0, Slash);
}
