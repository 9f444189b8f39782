// Writing and reading back a log file of many entries, and the memory of a loaded
// catalogue. Usage: bench_catalog_logfile [ENTRIES] [FILE]   (default 1000000, /tmp)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "catalog_bench_util.h"
#include "platform/core/collections.h"

int main(int Argc, char** Argv) {
    const long Total = Argc > 1 ? std::atol(Argv[1]) : 1000000;
    const std::string File = Argc > 2 ? Argv[2] : "/tmp/beltrix-bench-" + std::to_string(::getpid()) + ".log";
    RegisterObjects();
    RegisterCatalogTypes();

    TDiskLog Built;
    catbench::BuildCatalogue(Built, Total);
    long Entries = 0, NameBytes = 0;
    catbench::Count(Built.Root, Entries, NameBytes);

    // Best of three runs of each, so one slow moment of the machine does not count.
    double Write = 1e9, Save = 1e9, Read = 1e9, Cat = 1e9;
    for (int Run = 0; Run < 3; ++Run) {
        Write = std::min(Write, catbench::Seconds([&] {
                             TBufStream S(File, StreamMode::Create, 64 * 1024);
                             S.Put(&Built);
                             S.Flush();
                             if (S.Status != stOk) std::fprintf(stderr, "write failed\n");
                         }));
        Save = std::min(Save, catbench::Seconds([&] {
                            if (!SaveDiskLog(Built, File)) std::fprintf(stderr, "save failed\n");
                        }));
        Read = std::min(Read, catbench::Seconds([&] {
                            if (!ReadLogFile(File)) std::fprintf(stderr, "read failed\n");
                        }));
        Cat = std::min(Cat, catbench::ShellSeconds("cat '" + File + "' > /dev/null"));
    }

    // Memory of a loaded catalogue: what the catalogue accounts for, and what the
    // allocator handed out while it was read.
    auto Resident = [] {
        long Pages = 0, Rss = 0;
        if (FILE* F = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(F, "%ld %ld", &Pages, &Rss) != 2) Rss = 0;
            std::fclose(F);
        }
        return double(Rss) * double(::sysconf(_SC_PAGESIZE));
    };
    const double RssBefore = Resident();
    auto Loaded = ReadLogFile(File);
    const double Heap = Resident() - RssBefore;
    const double PerEntry = double(Loaded->MemoryUsed()) / double(Entries);

    const long Size = long(std::filesystem::file_size(File));
    std::filesystem::remove(File);
    std::printf("entries                       %ld (%ld bytes of log file)\n", Entries, Size);
    std::printf("write log (Put, buffered)     %.3f s\n", Write);
    std::printf("save log (temp, fsync, rename) %.3f s\n", Save);
    std::printf("read log                      %.3f s\n", Read);
    std::printf("cat of the same file          %.3f s  (read = %.1f x cat)\n", Cat, Read / Cat);
    std::printf("loaded catalogue              %.1f bytes per entry (resident memory grew %.1f)\n", PerEntry,
                Heap / double(Entries));
    std::printf("  beyond the 13-byte name field %.1f bytes per entry\n", PerEntry - 13.0);
    std::printf("  beyond the name's characters  %.1f bytes per entry (names average %.1f)\n",
                PerEntry - double(NameBytes) / double(Entries), double(NameBytes) / double(Entries));
    return 0;
}
