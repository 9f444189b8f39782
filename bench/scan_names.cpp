// The cost of real names in a scan: the same drive scanned and saved without them (the
// log alone) and with them (the log and its companion), each run in a process of its
// own so that its peak memory is its own.
//   bench_scan_names DIR [ENTRIES [ROUNDS]]
// DIR is a tree made by bench_gen_tree (made here with ENTRIES, default 1000000, when it
// does not exist yet); ROUNDS runs of each (default 3), the best time and the least
// peak memory kept. Prints both, their ratio, and the companion's bytes per entry.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalog/catalog_save.h"
#include "catalog/drive_scan.h"
#include "catalog/entry_places.h"
#include "catalog/log_save.h"
#include "catalog_bench_util.h"
#include "host/drives.h"
#include "host/system.h"
#include "platform/core/collections.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    double Seconds = 1e9;
    long PeakKiB = 0;
};

// Scans T: and saves it to Log in a child; its time and peak resident memory.
TRun Once(bool Names, const std::string& Log) {
    const auto T0 = std::chrono::steady_clock::now();
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        TScanSettings Settings;
        Settings.RealNames = Names;
        TDiskLog Disk('T', Settings);
        const bool Saved = Names ? bool(SaveCatalog(Disk, Log, TLogReplace::Allowed)) : bool(SaveDiskLog(Disk, Log));
        ::_exit(Saved ? 0 : 1);
    }
    int Status = 0;
    struct rusage Usage {};
    ::wait4(Pid, &Status, 0, &Usage);
    TRun R;
    R.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    R.PeakKiB = Usage.ru_maxrss;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) std::fprintf(stderr, "the scan failed\n");
    return R;
}

}  // namespace

int main(int Argc, char** Argv) {
    if (Argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [ENTRIES [ROUNDS]]\n", Argv[0]);
        return 2;
    }
    const fs::path Tree = fs::absolute(Argv[1]);
    const long Wanted = Argc > 2 ? std::atol(Argv[2]) : 1000000;
    const int Rounds = Argc > 3 ? std::atoi(Argv[3]) : 3;
    if (!catbench::EnsureTree(Tree, Wanted, fs::path(ProgramPath()).parent_path())) return 1;
    RegisterObjects();
    RegisterCatalogTypes();
    SetDriveTable("T=" + Tree.string());
    const std::string Log = "/tmp/beltrix-names-bench-" + std::to_string(::getpid()) + ".log";
    const std::string Companion = Log.substr(0, Log.size() - 3) + "lnm";

    Once(true, Log);  // once untimed: the tree in the cache for both
    TRun Without, With;
    for (int R = 0; R < Rounds; ++R) {
        for (bool Names : {false, true}) {
            const TRun Got = Once(Names, Log);
            TRun& Best = Names ? With : Without;
            Best.Seconds = std::min(Best.Seconds, Got.Seconds);
            Best.PeakKiB = Best.PeakKiB == 0 ? Got.PeakKiB : std::min(Best.PeakKiB, Got.PeakKiB);
        }
    }
    // What the companion holds, from a last scan in this process.
    TDiskLog Disk('T');
    const uint32_t Entries = CountEntries(Disk.Root);
    SaveCatalog(Disk, Log, TLogReplace::Allowed);
    const auto LogBytes = fs::file_size(Log);
    const auto NamesBytes = fs::exists(Companion) ? fs::file_size(Companion) : 0;
    fs::remove(Log);
    fs::remove(Companion);

    std::printf("entries                     %u\n", Entries);
    std::printf("scan and save, log alone    %.3f s  peak %ld KiB\n", Without.Seconds, Without.PeakKiB);
    std::printf("scan and save, with names   %.3f s  peak %ld KiB\n", With.Seconds, With.PeakKiB);
    std::printf("cost of the names           time %+.1f%%  memory %+.1f%%\n",
                100.0 * (With.Seconds / Without.Seconds - 1),
                100.0 * (double(With.PeakKiB) / double(Without.PeakKiB) - 1));
    std::printf("real names in memory        %zu bytes, %.2f per entry\n", Disk.RealNames.MemoryUsed(),
                double(Disk.RealNames.MemoryUsed()) / double(Entries));
    std::printf("log                         %ju bytes, %.2f per entry\n", uintmax_t(LogBytes),
                double(LogBytes) / double(Entries));
    std::printf("companion                   %ju bytes, %.2f per entry\n", uintmax_t(NamesBytes),
                double(NamesBytes) / double(Entries));
    return 0;
}
