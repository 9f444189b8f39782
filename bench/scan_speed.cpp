// beltrix-log scan against the tools that walk a tree, on generated trees: find, and
// gdu (parallel, Go) and fdfind (parallel, Rust) where they are installed; beltrix-log
// with 0 workers (the scanning thread alone), 1, 2, 4 and the default number. Each
// command's time and its peak resident memory as the system reports it (the maximum
// resident set of the child, from wait4).
//   bench_scan_speed [DIR [ROUNDS [ENTRIES...]]]
// DIR holds the trees (made here by bench_gen_tree when missing: DIR/tree-200000 and
// DIR/tree-1000000 by default; default DIR /tmp/beltrix-scan-bench). Each round runs
// every contender once, in turn, so a busy machine weighs on all alike; the figures
// are medians over ROUNDS (default 5), with the load average before and after. Warm
// cache: one untimed run of each first. Run it pinned (taskset -c 0-9 bench_scan_speed)
// to compare on the same cores: the children inherit the cores.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/system.h"
#include "host/tree_reader.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    double Seconds = 0;
    long PeakKiB = 0;
    bool Ok = false;
};

// Runs Argv with Env added, standard output to /dev/null; the wall time and the
// child's own peak resident memory. (The child is forked from this small program, so
// its peak is at least what this program holds, a few MiB.)
TRun Spawn(const std::vector<std::string>& Argv, const std::vector<std::string>& Env) {
    const auto T0 = std::chrono::steady_clock::now();
    const pid_t Pid = fork();
    if (Pid == 0) {
        for (const auto& E : Env) putenv(const_cast<char*>(E.c_str()));
        const int Null = open("/dev/null", O_WRONLY);
        dup2(Null, 1);
        dup2(Null, 2);
        std::vector<char*> Args;
        for (const auto& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
        Args.push_back(nullptr);
        execvp(Args[0], Args.data());
        _exit(127);
    }
    TRun R;
    int Status = 0;
    struct rusage Usage {};
    if (Pid > 0 && wait4(Pid, &Status, 0, &Usage) == Pid) {
        R.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
        R.PeakKiB = Usage.ru_maxrss;
        R.Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    }
    return R;
}

double Median(std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2;
}

int Cores() {
    cpu_set_t Set;
    CPU_ZERO(&Set);
    return sched_getaffinity(0, sizeof Set, &Set) == 0 ? CPU_COUNT(&Set) : 0;
}

bool Have(const char* Tool) {
    return std::system((std::string("command -v ") + Tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Load() {
    double L[3] = {};
    if (getloadavg(L, 3) != 3) return "?";
    char Text[64];
    std::snprintf(Text, sizeof Text, "%.1f %.1f %.1f", L[0], L[1], L[2]);
    return Text;
}

struct TContender {
    std::string Name;
    std::vector<std::string> Argv;
    std::vector<std::string> Env;
    std::vector<double> Times;
    long PeakKiB = 0;
    bool Failed = false;
};

}  // namespace

int main(int Argc, char** Argv) {
    const fs::path Dir = Argc > 1 ? fs::path(Argv[1]) : fs::path("/tmp/beltrix-scan-bench");
    const int Rounds = Argc > 2 ? std::max(1, std::atoi(Argv[2])) : 5;
    std::vector<long> Sizes;
    for (int I = 3; I < Argc; ++I) Sizes.push_back(std::atol(Argv[I]));
    if (Sizes.empty()) Sizes = {200000, 1000000};
    const fs::path BinDir = fs::path(ProgramPath()).parent_path();
    const std::string Cli = (BinDir.parent_path() / "beltrix-log").string();
    if (!fs::exists(Cli)) {
        std::fprintf(stderr, "beltrix-log not found at %s\n", Cli.c_str());
        return 1;
    }
    unsetenv("BELTRIX_SCAN_THREADS");
    const int Default = DefaultScanWorkers();
    const bool Gdu = Have("gdu"), Fd = Have("fdfind");
    std::printf("cores %d, default workers %d (threads that read beside the scan's own), %d rounds, medians\n", Cores(),
                Default, Rounds);
    if (!Gdu) std::printf("gdu: not installed, left out (Debian: apt install gdu)\n");
    if (!Fd) std::printf("fdfind: not installed, left out (Debian: apt install fd-find)\n");
    const std::string Log = "/tmp/beltrix-scan-speed-" + std::to_string(getpid()) + ".log";

    for (long Size : Sizes) {
        const fs::path Tree = Dir / ("tree-" + std::to_string(Size));
        if (!fs::exists(Tree)) {
            fs::create_directories(Dir);
            const std::string Gen = (BinDir / "bench_gen_tree").string();
            if (!Spawn({Gen, Tree.string(), std::to_string(Size)}, {}).Ok) return 1;
        }
        std::vector<TContender> All;
        All.push_back({"find -printf", {"find", "-H", Tree.string(), "-printf", "%s %T@ %m %p\n"}, {}, {}, 0, false});
        if (Gdu) All.push_back({"gdu -n -p", {"gdu", "-n", "-p", Tree.string()}, {}, {}, 0, false});
        if (Fd)
            All.push_back(
                {"fdfind -H -I", {"fdfind", "-H", "-I", "--no-ignore", ".", Tree.string()}, {}, {}, 0, false});
        const size_t First = All.size();
        std::vector<int> Workers = {0, 1, 2, 4};
        if (std::find(Workers.begin(), Workers.end(), Default) == Workers.end()) Workers.push_back(Default);
        for (int W : Workers) {
            char Name[64];
            std::snprintf(Name, sizeof Name, "beltrix-log scan, %d worker%s%s", W, W == 1 ? "" : "s",
                          W == Default ? " (default)" : "");
            All.push_back({Name,
                           {Cli, "scan", "--force", "--quiet", "T", Log},
                           {"BELTRIX_DRIVES=T=" + Tree.string(), "BELTRIX_SCAN_THREADS=" + std::to_string(W)},
                           {},
                           0,
                           false});
        }
        const std::string Before = Load();
        for (auto& C : All) Spawn(C.Argv, C.Env);  // into the cache, and the programs too
        for (int Round = 0; Round < Rounds; ++Round)
            for (auto& C : All) {
                const TRun R = Spawn(C.Argv, C.Env);
                C.Failed |= !R.Ok;
                C.Times.push_back(R.Seconds);
                C.PeakKiB = std::max(C.PeakKiB, R.PeakKiB);
            }
        const double FindTime = Median(All[0].Times);
        const double GduTime = Gdu ? Median(All[1].Times) : 0;
        std::printf("\n%s (%ld entries), load average %s before, %s after\n", Tree.c_str(), Size, Before.c_str(),
                    Load().c_str());
        for (size_t I = 0; I < All.size(); ++I) {
            const TContender& C = All[I];
            const double T = Median(C.Times);
            std::printf("  %-38s %7.3f s  peak %7.1f MiB", C.Name.c_str(), T, double(C.PeakKiB) / 1024);
            if (I >= First) {
                std::printf("  %5.2f x find", T / FindTime);
                if (Gdu) std::printf("  %5.2f x gdu", T / GduTime);
            }
            std::printf("%s\n", C.Failed ? "  (FAILED)" : "");
        }
    }
    fs::remove(Log);
    return 0;
}
