/*
 * Answers questions about the system the program runs on: its own path, the environment, the time
 * of day, the memory left and the user's shell. MemAvail caches the figure that ComputeMemAvail
 * draws from /proc, the cgroup and the resource limits, and LowMemory compares that figure with
 * the reserve. RunShell starts the shell that ShellCommand picks and waits for it to end.
 */
#include "host/system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "host/dos_path.h"

namespace {
// A missing file and a text such as "max" both give -1, which callers take as no figure.
int64_t ReadFirstNumber(const std::string& Path) {
    std::ifstream In(Path);
    int64_t V = -1;
    if (!(In >> V)) return -1;
    return V;
}

// MemAvailable of /proc/meminfo in bytes, or -1.
int64_t SystemAvailable() {
    std::ifstream In("/proc/meminfo");
    std::string Key;
    int64_t Kb;
    std::string Unit;
    while (In >> Key >> Kb) {
        // Drops the rest of the line, the unit included, so that the next read starts at a key.
        std::getline(In, Unit);
        if (Key == "MemAvailable:") return Kb * 1024;
    }
    return -1;
}

// Room left under the memory limit of the process's cgroup, or -1 without a limit.
int64_t CgroupRoom() {
    std::ifstream In("/proc/self/cgroup");
    std::string Line;
    while (std::getline(In, Line)) {
        // The cgroup v2 entry looks like "0::/user.slice"; cutting three characters keeps the
        // slash that joins it to the mount point.
        if (Line.rfind("0::", 0) != 0) continue;
        const std::string Dir = "/sys/fs/cgroup" + Line.substr(3);
        const int64_t Max = ReadFirstNumber(Dir + "/memory.max");  // "max" reads as no number
        const int64_t Cur = ReadFirstNumber(Dir + "/memory.current");
        if (Max < 0 || Cur < 0) return -1;
        // Usage above the limit gives 0, since a negative result would read as no limit.
        return Max > Cur ? Max - Cur : 0;
    }
    return -1;
}

int64_t ComputeMemAvail() {
    int64_t Available = SystemAvailable();
    if (Available < 0) Available = int64_t(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    // Each bound can only lower the figure, so the tightest limit wins; a negative room means
    // there is no such limit.
    const auto Bound = [&](int64_t Room) {
        if (Room >= 0 && Room < Available) Available = Room;
    };
    Bound(CgroupRoom());
    std::ifstream Statm("/proc/self/statm");
    // These are counts of pages. Size and Data stay 0 when the file cannot be read, and the limits
    // below then count in full.
    int64_t Size = 0, Resident, Shared, Text, Lib, Data = 0;
    Statm >> Size >> Resident >> Shared >> Text >> Lib >> Data;
    const int64_t Page = sysconf(_SC_PAGESIZE);
    struct rlimit Rl;
    if (getrlimit(RLIMIT_AS, &Rl) == 0 && Rl.rlim_cur != RLIM_INFINITY)
        Bound(std::max<int64_t>(0, int64_t(Rl.rlim_cur) - Size * Page));
    if (getrlimit(RLIMIT_DATA, &Rl) == 0 && Rl.rlim_cur != RLIM_INFINITY)
        Bound(std::max<int64_t>(0, int64_t(Rl.rlim_cur) - Data * Page));
    return Available < 0 ? 0 : Available;
}
}  // namespace

std::string ProgramPath() {
    char Buf[4096];
    const ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
    if (N <= 0) return {};
    // readlink writes no terminating zero, so the length has to come from its result.
    return std::string(Buf, size_t(N));
}

std::string GetExeBase() {
    std::string Path = ProgramPath();
    if (Path.empty()) {
        std::string List = GetEnv("PATH");
        // PATH is separated by colons, while FSearch is handed a list with semicolons.
        for (auto& C : List)
            if (C == ':') C = ';';
        Path = FSearch("beltrix", List);
        // A hit through a relative PATH entry is tied to the current directory now, so that a
        // later change of directory does not matter.
        if (!Path.empty() && Path[0] != '/') {
            char Cwd[4096];
            if (getcwd(Cwd, sizeof Cwd)) Path = std::string(Cwd) + "/" + Path;
        }
    }
    if (Path.empty()) return {};
    const size_t Slash = Path.rfind('/');
    const size_t Dot = Path.rfind('.');
    // Cuts an extension of the file name only: the dot in "/opt/v1.2/beltrix" lies before the last
    // slash, and the one in "/opt/.beltrix" begins the name, so both paths stay whole.
    if (Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash + 1)) Path.resize(Dot);
    return Path;
}

std::string GetEnv(std::string_view Name) {
    const char* V = std::getenv(std::string(Name).c_str());
    return V ? std::string(V) : std::string();
}

TTimeOfDay GetTime() {
    struct timespec Ts;
    clock_gettime(CLOCK_REALTIME, &Ts);
    struct tm Tm {};
    localtime_r(&Ts.tv_sec, &Tm);
    TTimeOfDay T;
    T.Hour = uint16_t(Tm.tm_hour);
    T.Minute = uint16_t(Tm.tm_min);
    // The C library may report second 60 for a leap second; it is shown as 59.
    T.Second = uint16_t(Tm.tm_sec > 59 ? 59 : Tm.tm_sec);
    T.Hundredths = uint16_t(Ts.tv_nsec / 10'000'000);
    return T;
}

int64_t MemAvail() {
    // Asked on every idle pass: read the system's figures at most ten times a second.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point Last{};
    static int64_t Value = 0;
    const auto Now = Clock::now();
    // The steady clock keeps the interval right when the wall clock is set.
    if (Last == Clock::time_point{} || Now - Last >= std::chrono::milliseconds(100)) {
        Value = ComputeMemAvail();
        Last = Now;
    }
    return Value;
}

bool LowMemory() { return MemAvail() < LowMemoryReserve; }

std::string ShellCommand() {
    std::string Shell = GetEnv("COMSPEC");
    if (Shell.empty()) Shell = GetEnv("SHELL");
    if (Shell.empty()) Shell = "/bin/sh";
    return Shell;
}

// Gives 0 for a regular file that may be executed, else an error number that says why not.
int ShellProblem(const std::string& Shell) {
    struct stat St {};
    if (stat(Shell.c_str(), &St) != 0) return errno;
    if (S_ISDIR(St.st_mode)) return EISDIR;
    if (!S_ISREG(St.st_mode)) return EACCES;
    if (access(Shell.c_str(), X_OK) != 0) return errno;
    return 0;
}

TShellRun RunShell() {
    const std::string Shell = ShellCommand();
    // A failed exec sends its errno back through a pipe that a successful one closes.
    int Report[2];
    // Close-on-exec makes a successful exec close the child's write end, which the parent sees as
    // end of file.
    if (pipe2(Report, O_CLOEXEC) != 0) return {errno, -1};
    const pid_t Pid = fork();
    if (Pid < 0) {
        const int Err = errno;
        close(Report[0]);
        close(Report[1]);
        return {Err, -1};
    }
    if (Pid == 0) {
        close(Report[0]);
        execl(Shell.c_str(), Shell.c_str(), static_cast<char*>(nullptr));
        const int Err = errno;
        ssize_t N = write(Report[1], &Err, sizeof Err);
        (void)N;
        // _exit skips the exit handlers and stream buffers copied from the parent, which would
        // otherwise run or be written twice.
        _exit(127);
    }
    // The parent must close its own write end first, or the read below would never see the end of
    // the pipe.
    close(Report[1]);
    int ExecError = 0;
    ssize_t Got;
    while ((Got = read(Report[0], &ExecError, sizeof ExecError)) < 0 && errno == EINTR) {}
    close(Report[0]);
    int Status = 0;
    // The child is reaped even after a failed exec, so that no zombie stays behind.
    while (waitpid(Pid, &Status, 0) < 0) {
        if (errno != EINTR) return {errno, -1};
    }
    if (Got == static_cast<ssize_t>(sizeof ExecError)) return {ExecError, -1};
    // A shell ended by a signal has no exit code and gives -1, with error 0 because it did start.
    return {0, WIFEXITED(Status) ? WEXITSTATUS(Status) : -1};
}
