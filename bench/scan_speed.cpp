// beltrix-log scan against find on generated trees, with 0 workers (the scanning thread
// alone), 1, 2, 4 and the default number, and the peak memory of each.
//   bench_scan_speed [DIR [ROUNDS [ENTRIES...]]]
// DIR holds the trees (made here by bench_gen_tree when missing: DIR/tree-200000 and
// DIR/tree-1000000 by default; default DIR /tmp/beltrix-scan-bench). Each round runs
// every contender once, in turn, so a busy machine weighs on all alike; the figures
// are medians over ROUNDS (default 5). Warm cache: one untimed find first.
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
// child's own peak resident memory.
TRun Spawn(const std::vector<std::string>& Argv, const std::vector<std::string>& Env) {
    const auto T0 = std::chrono::steady_clock::now();
    const pid_t Pid = fork();
    if (Pid == 0) {
        for (const auto& E : Env) putenv(const_cast<char*>(E.c_str()));
        const int Null = open("/dev/null", O_WRONLY);
        dup2(Null, 1);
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
    std::printf("cores %d, default workers %d (threads that read beside the scan's own), %d rounds, medians\n", Cores(),
                Default, Rounds);
    const std::string Log = "/tmp/beltrix-scan-speed-" + std::to_string(getpid()) + ".log";
    const std::vector<int> Workers = {0, 1, 2, 4, Default};  // 0: the scanning thread alone

    for (long Size : Sizes) {
        const fs::path Tree = Dir / ("tree-" + std::to_string(Size));
        if (!fs::exists(Tree)) {
            fs::create_directories(Dir);
            const std::string Gen = (BinDir / "bench_gen_tree").string();
            if (!Spawn({Gen, Tree.string(), std::to_string(Size)}, {}).Ok) return 1;
        }
        const std::vector<std::string> Find = {"find", Tree.string(), "-printf", "%s %T@ %m %p\n"};
        const std::vector<std::string> Scan = {Cli, "scan", "--force", "T", Log};
        const std::string Drives = "BELTRIX_DRIVES=T=" + Tree.string();
        Spawn(Find, {});  // into the cache
        std::vector<double> FindTimes;
        std::vector<std::vector<double>> ScanTimes(Workers.size());
        std::vector<long> Peak(Workers.size(), 0);
        long FindPeak = 0;
        for (int Round = 0; Round < Rounds; ++Round) {
            const TRun F = Spawn(Find, {});
            FindTimes.push_back(F.Seconds);
            FindPeak = std::max(FindPeak, F.PeakKiB);
            for (size_t W = 0; W < Workers.size(); ++W) {
                const TRun S = Spawn(Scan, {Drives, "BELTRIX_SCAN_THREADS=" + std::to_string(Workers[W])});
                if (!S.Ok) std::fprintf(stderr, "scan failed\n");
                ScanTimes[W].push_back(S.Seconds);
                Peak[W] = std::max(Peak[W], S.PeakKiB);
            }
        }
        const double FindMedian = Median(FindTimes);
        std::printf("\n%s (%ld entries)\n", Tree.c_str(), Size);
        std::printf("  find -printf                 %7.3f s            peak %6.1f MiB\n", FindMedian,
                    double(FindPeak) / 1024);
        for (size_t W = 0; W < Workers.size(); ++W) {
            const double S = Median(ScanTimes[W]);
            std::printf("  beltrix-log scan, %d worker%s %s %7.3f s  %5.2f x find  peak %6.1f MiB\n", Workers[W],
                        Workers[W] == 1 ? " " : "s", W + 1 == Workers.size() ? "(default)" : "         ", S,
                        S / FindMedian, double(Peak[W]) / 1024);
        }
    }
    fs::remove(Log);
    return 0;
}
