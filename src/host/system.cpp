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
int64_t ReadFirstNumber(const std::string& path) {
    std::ifstream in(path);
    int64_t v = -1;
    if (!(in >> v)) return -1;
    return v;
}

// MemAvailable of /proc/meminfo in bytes, or -1.
int64_t SystemAvailable() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kb;
    std::string unit;
    while (in >> key >> kb) {
        std::getline(in, unit);
        if (key == "MemAvailable:") return kb * 1024;
    }
    return -1;
}

// Room left under the memory limit of the process's cgroup, or -1 without a limit.
int64_t CgroupRoom() {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("0::", 0) != 0) continue;
        const std::string dir = "/sys/fs/cgroup" + line.substr(3);
        const int64_t max = ReadFirstNumber(dir + "/memory.max");  // "max" reads as no number
        const int64_t cur = ReadFirstNumber(dir + "/memory.current");
        if (max < 0 || cur < 0) return -1;
        return max > cur ? max - cur : 0;
    }
    return -1;
}

int64_t ComputeMemAvail() {
    int64_t avail = SystemAvailable();
    if (avail < 0) avail = int64_t(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    const auto bound = [&](int64_t room) {
        if (room >= 0 && room < avail) avail = room;
    };
    bound(CgroupRoom());
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident, shared, text, lib, data = 0;
    statm >> size >> resident >> shared >> text >> lib >> data;
    const int64_t page = sysconf(_SC_PAGESIZE);
    struct rlimit rl;
    if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        bound(std::max<int64_t>(0, int64_t(rl.rlim_cur) - size * page));
    if (getrlimit(RLIMIT_DATA, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        bound(std::max<int64_t>(0, int64_t(rl.rlim_cur) - data * page));
    return avail < 0 ? 0 : avail;
}
}  // namespace

std::string ProgramPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, size_t(n));
}

std::string GetExeBase() {
    std::string path = ProgramPath();
    if (path.empty()) {
        std::string list = GetEnv("PATH");
        for (auto& c : list)
            if (c == ':') c = ';';
        path = FSearch("beltrix", list);
        if (!path.empty() && path[0] != '/') {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
        }
    }
    if (path.empty()) return {};
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) path.resize(dot);
    return path;
}

std::string GetEnv(std::string_view Name) {
    const char* v = std::getenv(std::string(Name).c_str());
    return v ? std::string(v) : std::string();
}

TTimeOfDay GetTime() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm {};
    localtime_r(&ts.tv_sec, &tm);
    TTimeOfDay t;
    t.Hour = uint16_t(tm.tm_hour);
    t.Minute = uint16_t(tm.tm_min);
    t.Second = uint16_t(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    t.Hundredths = uint16_t(ts.tv_nsec / 10'000'000);
    return t;
}

int64_t MemAvail() {
    // Asked on every idle pass: read the system's figures at most ten times a second.
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    static int64_t value = 0;
    const auto now = Clock::now();
    if (last == Clock::time_point{} || now - last >= std::chrono::milliseconds(100)) {
        value = ComputeMemAvail();
        last = now;
    }
    return value;
}

bool LowMemory() { return MemAvail() < LowMemoryReserve; }

std::string ShellCommand() {
    std::string shell = GetEnv("COMSPEC");
    if (shell.empty()) shell = GetEnv("SHELL");
    if (shell.empty()) shell = "/bin/sh";
    return shell;
}

int ShellProblem(const std::string& shell) {
    struct stat st {};
    if (stat(shell.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return EACCES;
    if (access(shell.c_str(), X_OK) != 0) return errno;
    return 0;
}

TShellRun RunShell() {
    const std::string shell = ShellCommand();
    // A failed exec sends its errno back through a pipe that a successful one closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return {errno, -1};
    const pid_t pid = fork();
    if (pid < 0) {
        const int err = errno;
        close(report[0]);
        close(report[1]);
        return {err, -1};
    }
    if (pid == 0) {
        close(report[0]);
        execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
        const int err = errno;
        ssize_t n = write(report[1], &err, sizeof err);
        (void)n;
        _exit(127);
    }
    close(report[1]);
    int execError = 0;
    ssize_t got;
    while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {}
    close(report[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return {errno, -1};
    }
    if (got == static_cast<ssize_t>(sizeof execError)) return {execError, -1};
    return {0, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}
