// The listing of a large log by the beltrix-log program built beside it.
//   bench_log_list [FILE.LOG [ENTRIES]] [--cli PROGRAM]
// FILE.LOG is listed (a scan of a bench_gen_tree tree, for instance). Where it does not
// exist yet, a catalogue of ENTRIES entries (default 1000000) is built without a disk,
// in the shape of the other catalogue benchmarks, and saved there; without FILE.LOG
// such a log is built in a temporary file and removed at the end.
// --cli times another beltrix-log, for a before/after comparison. Prints the best of
// five runs of: reading the log in this process, and `beltrix-log list` into /dev/null,
// into a pipe and into a file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "catalog_bench_util.h"
#include "host/system.h"
#include "platform/core/collections.h"

namespace fs = std::filesystem;

int main(int Argc, char** Argv) {
    const fs::path BinDir = fs::path(ProgramPath()).parent_path();
    std::vector<std::string> Operands;
    fs::path Cli = BinDir.parent_path() / "beltrix-log";
    for (int I = 1; I < Argc; ++I) {
        if (std::strcmp(Argv[I], "--cli") == 0 && I + 1 < Argc)
            Cli = fs::absolute(Argv[++I]);
        else
            Operands.emplace_back(Argv[I]);
    }
    if (!fs::exists(Cli)) {
        std::fprintf(stderr, "beltrix-log not found at %s\n", Cli.c_str());
        return 1;
    }
    RegisterObjects();
    RegisterCatalogTypes();

    const std::string Stem = "/tmp/beltrix-list-bench-" + std::to_string(::getpid());
    const bool Temporary = Operands.empty();
    const std::string Log = Temporary ? Stem + ".log" : fs::absolute(Operands[0]).string();
    const bool Built = !fs::exists(Log);
    if (Built) {
        TDiskLog Disk;
        catbench::BuildCatalogue(Disk, Operands.size() > 1 ? std::atol(Operands[1].c_str()) : 1000000);
        if (!SaveDiskLog(Disk, Log)) {
            std::fprintf(stderr, "cannot save %s\n", Log.c_str());
            return 1;
        }
    }
    long Entries = 0, NameBytes = 0;
    {
        auto Disk = ReadLogFile(Log);
        if (!Disk) {
            std::fprintf(stderr, "%s: not a readable log file\n", Log.c_str());
            return 1;
        }
        catbench::Count(Disk->Root, Entries, NameBytes);
    }

    const std::string Q = "'";
    const std::string List = Q + Cli.string() + Q + " list " + Q + Log + Q;
    const std::string OutFile = Stem + ".txt";
    catbench::ShellSeconds(List + " > /dev/null");  // once untimed, for the cache
    double Read = 1e9, ToNull = 1e9, ToPipe = 1e9, ToFile = 1e9;
    for (int Run = 0; Run < 5; ++Run) {
        Read = std::min(Read, catbench::Seconds([&] {
                            if (!ReadLogFile(Log)) std::fprintf(stderr, "read failed\n");
                        }));
        ToNull = std::min(ToNull, catbench::ShellSeconds(List + " > /dev/null"));
        ToPipe = std::min(ToPipe, catbench::ShellSeconds(List + " | cat > /dev/null"));
        ToFile = std::min(ToFile, catbench::ShellSeconds(List + " > " + Q + OutFile + Q));
    }
    const auto Bytes = fs::file_size(OutFile);
    fs::remove(OutFile);
    if (Temporary) fs::remove(Log);

    std::printf("program                       %s\n", Cli.c_str());
    std::printf("entries                       %ld (%s)\n", Entries, Temporary ? "built" : Log.c_str());
    std::printf("listing                       %.1f MB, %.1f bytes per line\n", double(Bytes) / 1e6,
                double(Bytes) / double(Entries + 1));
    std::printf("read log (in process)         %.3f s\n", Read);
    std::printf("list > /dev/null              %.3f s  %9.0f entries/s\n", ToNull, double(Entries) / ToNull);
    std::printf("list | cat > /dev/null        %.3f s\n", ToPipe);
    std::printf("list > file                   %.3f s\n", ToFile);
    return 0;
}
