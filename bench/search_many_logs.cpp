// The search over many large logs: time and peak memory of beltrix-log search and of the
// program's search (the lines gathered for the results window, cut at 16,380), for a
// rare mask and for every name.
//   bench_search_many_logs [ENTRIES [LOGS [ROUNDS [BELTRIX-LOG]]]]
//   (defaults 1000000 100 3, the beltrix-log beside the benchmarks' folder)
// One log of ENTRIES entries (directories of 24 files and up to 4 subdirectories, one
// file in 10,000 a .TXT, the rest .DAT) is written and copied under LOGS names, then
// searched with '*.TXT' and with '*.*': beltrix-log's output goes to /dev/null. Every
// search runs in a child process of its own, so its peak resident memory is the
// system's figure (wait4); the figures are the best of ROUNDS, after one untimed run
// that brings the logs into the cache. The program's search runs as its Search command
// runs it: with the default threads, and with one, as it did before it had threads.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_builder.h"
#include "catalog/disk_log.h"
#include "catalog/log_save.h"
#include "catalog_bench_util.h"
#include "host/drives.h"
#include "search/walk/search_logs.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    double Seconds = 1e9;
    long PeakKiB = 0;
    bool Ok = true;
};

// Runs Work in a child process (its exit status: Work's result); the wall time and the
// child's peak resident memory.
TRun InChild(const std::function<int()>& Work) {
    const auto T0 = std::chrono::steady_clock::now();
    const pid_t Pid = fork();
    if (Pid == 0) _exit(Work());
    TRun R;
    int Status = 0;
    struct rusage Usage {};
    if (Pid < 0 || wait4(Pid, &Status, 0, &Usage) != Pid) return {0, 0, false};
    R.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    R.PeakKiB = Usage.ru_maxrss;
    R.Ok = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    return R;
}

TRun Best(int Rounds, const std::function<int()>& Work) {
    InChild(Work);  // into the cache
    TRun B;
    for (int I = 0; I < Rounds; ++I) {
        const TRun R = InChild(Work);
        B.Ok &= R.Ok;
        B.PeakKiB = std::max(B.PeakKiB, R.PeakKiB);
        B.Seconds = std::min(B.Seconds, R.Seconds);
    }
    return B;
}

// A catalogue of Count entries: directories of 24 files and up to 4 subdirectories,
// nine levels at most.
int WriteLog(long Count, const std::string& File) {
    RegisterObjects();
    RegisterCatalogTypes();
    TDiskLog D;
    TCatalogBuilder B(D.Arena());
    B.BeginDirectory();
    // Every 10,000th file is a .TXT, the rare mask's hits; a directory is named after
    // the entry before it.
    catbench::FillShape(
        B, Count,
        [&](long N) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "F%06ld.%s", N % 1000000, N % 10000 == 0 ? "TXT" : "DAT");
            B.Add(TLogEntry(0x20, 0x2B4A6C21, int32_t(N % 100000), Name));
        },
        [&](long N) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "D%07ld", (N - 1) % 10000000);
            B.Add(TLogEntry(0x10, 0x2B4A6C21, 0, Name));
        });
    D.Root = B.EndDirectory();
    catbench::NameBenchDisk(D);
    return SaveDiskLog(D, File) ? 0 : 1;
}

// beltrix-log search, its output to /dev/null.
int RunTool(const std::string& Tool, const std::string& Dir, const std::string& Mask) {
    const pid_t Pid = fork();
    if (Pid == 0) {
        const int Null = open("/dev/null", O_WRONLY);
        dup2(Null, 1);
        if (chdir(Dir.c_str()) != 0) _exit(126);
        setenv("BELTRIX_DRIVES", ("C=" + Dir).c_str(), 1);
        execl(Tool.c_str(), Tool.c_str(), "search", "C:\\*.LOG", Mask.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int Status = 0;
    return Pid > 0 && waitpid(Pid, &Status, 0) == Pid && WIFEXITED(Status) ? WEXITSTATUS(Status) : 1;
}

// The program's search: the lines of the results window.
int RunProgramSearch(const std::string& Dir, const std::string& Mask, int Workers) {
    SetDriveTable("C=" + Dir);
    TSearchCriteria C{"C:\\*.LOG", Mask, "ALLFILES"};
    C.Upcase();
    return SearchLogs(C, {}, Workers)->Count() > 0 ? 0 : 1;
}

}  // namespace

int main(int Argc, char** Argv) {
    const long Entries = Argc > 1 ? std::atol(Argv[1]) : 1000000;
    const long Logs = Argc > 2 ? std::atol(Argv[2]) : 100;
    const int Rounds = Argc > 3 ? std::atoi(Argv[3]) : 3;
    const std::string Tool =
        Argc > 4 ? Argv[4] : (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "beltrix-log").string();
    if (Entries <= 0 || Logs <= 0 || Rounds <= 0) {
        std::fprintf(stderr, "usage: bench_search_many_logs [ENTRIES [LOGS [ROUNDS [BELTRIX-LOG]]]]\n");
        return 2;
    }
    std::string Tmpl = (fs::temp_directory_path() / "beltrix-many-logs-XXXXXX").string();
    if (!mkdtemp(Tmpl.data())) return 1;
    const std::string Dir = Tmpl;
    const std::string First = Dir + "/DISK000.LOG";
    // Written by a child: the catalogue's memory stays out of this process and so out
    // of the figures of the children forked from it later.
    if (!InChild([&] { return WriteLog(Entries, First); }).Ok) {
        std::fprintf(stderr, "cannot write the log in %s\n", Dir.c_str());
        return 1;
    }
    for (long L = 1; L < Logs; ++L) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "/DISK%03ld.LOG", L);
        fs::copy_file(First, Dir + Name);
    }
    const double Size = double(fs::file_size(First)) * double(Logs);
    double Load[3] = {};
    getloadavg(Load, 3);
    std::printf("%ld logs of %ld entries (%.2f GB in all), best of %d, load average %.1f %.1f %.1f\n", Logs, Entries,
                Size / 1e9, Rounds, Load[0], Load[1], Load[2]);
    const int Threads = DefaultSearchWorkers();
    for (const std::string Mask : {"*.TXT", "*.*"}) {
        std::printf("\n%s\n", Mask.c_str());
        const TRun Cli = Best(Rounds, [&] { return RunTool(Tool, Dir, Mask); });
        std::printf("  beltrix-log search (%d threads)       %7.3f s  peak %7.1f MiB%s\n", Threads, Cli.Seconds,
                    double(Cli.PeakKiB) / 1024, Cli.Ok ? "" : "  (FAILED)");
        for (int Workers : {Threads, 1}) {
            const TRun Program = Best(Rounds, [&] { return RunProgramSearch(Dir, Mask, Workers); });
            std::printf("  the program's search (%d thread%s)%s %7.3f s  peak %7.1f MiB%s\n", Workers,
                        Workers == 1 ? "" : "s", Workers == 1 ? "     " : "    ", Program.Seconds,
                        double(Program.PeakKiB) / 1024, Program.Ok ? "" : "  (FAILED)");
        }
    }
    getloadavg(Load, 3);
    std::printf("\nload average after: %.1f %.1f %.1f\n", Load[0], Load[1], Load[2]);
    if (const char* Keep = std::getenv("BENCH_KEEP"); Keep && *Keep == '1') {
        std::printf("kept %s\n", Dir.c_str());
    } else {
        std::error_code Ec;
        fs::remove_all(Dir, Ec);
    }
    return 0;
}
