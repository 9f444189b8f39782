// A drive scan into a log file beside find over the same tree.
//   bench_catalog_scan DIR [ENTRIES]
// DIR is a tree made by bench_gen_tree (made here with ENTRIES, default 200000, when it
// does not exist yet). Prints entries per second for: find -printf '%s %T@ %m %p\n',
// the scan and save in this process, and the beltrix-log program built beside it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "catalog_bench_util.h"
#include "host/drives.h"
#include "host/system.h"
#include "platform/core/collections.h"

namespace fs = std::filesystem;

int main(int Argc, char** Argv) {
    if (Argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [ENTRIES]\n", Argv[0]);
        return 2;
    }
    const fs::path Tree = fs::absolute(Argv[1]);
    const long Wanted = Argc > 2 ? std::atol(Argv[2]) : 200000;
    const fs::path BinDir = fs::path(ProgramPath()).parent_path();
    if (!catbench::EnsureTree(Tree, Wanted, BinDir)) return 1;
    RegisterObjects();
    RegisterCatalogTypes();
    SetDriveTable("T=" + Tree.string());
    const std::string Log = "/tmp/beltrix-scan-bench-" + std::to_string(::getpid()) + ".log";
    const std::string Q = "'";

    // Once untimed, so every contender finds the directories in the cache.
    catbench::ShellSeconds("find " + Q + Tree.string() + Q + " -printf '%s %T@ %m %p\\n' > /dev/null");

    double Find = 1e9, Scan = 1e9, Cli = 1e9;
    long Entries = 0, NameBytes = 0;
    size_t Memory = 0;
    const fs::path CliPath = BinDir.parent_path() / "beltrix-log";
    const bool HaveCli = fs::exists(CliPath);
    for (int Run = 0; Run < 3; ++Run) {
        Find = std::min(
            Find, catbench::ShellSeconds("find " + Q + Tree.string() + Q + " -printf '%s %T@ %m %p\\n' > /dev/null"));
        Scan = std::min(Scan, catbench::Seconds([&] {
                            TDiskLog Disk('T');
                            if (!SaveDiskLog(Disk, Log)) std::fprintf(stderr, "save failed\n");
                            if (Entries == 0) {
                                catbench::Count(Disk.Root, Entries, NameBytes);
                                Memory = Disk.MemoryUsed();
                            }
                        }));
        if (HaveCli)
            Cli = std::min(Cli, catbench::ShellSeconds("BELTRIX_DRIVES=" + Q + "T=" + Tree.string() + Q + " " + Q +
                                                       CliPath.string() + Q + " scan --force T " + Log));
    }
    std::filesystem::remove(Log);
    std::printf("entries catalogued            %ld\n", Entries);
    std::printf("scanned catalogue             %.1f bytes per entry, %.1f beyond the name's characters\n",
                double(Memory) / double(Entries), double(Memory - size_t(NameBytes)) / double(Entries));
    std::printf("find -printf                  %.3f s  %9.0f entries/s\n", Find, double(Entries) / Find);
    std::printf("scan and save (in process)    %.3f s  %9.0f entries/s  (%.2f x find)\n", Scan, double(Entries) / Scan,
                Scan / Find);
    if (HaveCli)
        std::printf("beltrix-log scan              %.3f s  %9.0f entries/s  (%.2f x find)\n", Cli,
                    double(Entries) / Cli, Cli / Find);
    else
        std::printf("beltrix-log scan              not found at %s\n", CliPath.c_str());
    return 0;
}
