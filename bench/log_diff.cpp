// `beltrix-log diff` of two large logs, by the beltrix-log program built beside it.
//   bench_log_diff [ENTRIES] [--cli PROGRAM]
// Builds catalogues of ENTRIES entries (default 1000000) in the shape of the other
// catalogue benchmarks, without a disk, saves them in temporary files and prints the
// best of five runs of diff into /dev/null for three pairs: the same catalogue twice,
// one with about 0.3% of its files changed, added or removed, and one whose every
// file has another name (a record for each old and each new file). Then the same
// three pairs saved with companions, as a scan of a Linux disk gives them: every name
// a real one in lower case, every tenth file a long name, every thousandth a size
// beyond 32 bits; diff then matches by real path.
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "catalog/catalog_builder.h"
#include "catalog/catalog_save.h"
#include "catalog/log_save.h"
#include "catalog_bench_util.h"
#include "host/system.h"
#include "platform/core/collections.h"

namespace fs = std::filesystem;

namespace {

// The seconds a diff takes; its status is 0 or 1 (the logs differ), 2 is trouble.
double DiffSeconds(const std::string& Cmd) {
    return catbench::Seconds([&] {
        const int Status = std::system(Cmd.c_str());
        if (!WIFEXITED(Status) || WEXITSTATUS(Status) > 1) std::fprintf(stderr, "failed: %s\n", Cmd.c_str());
    });
}

enum class TVariant { Same, Changed, Renamed };

// Records the real names a scan of a Linux disk would give the entry at Place.
void RecordName(TDiskLog& D, uint32_t& Place, const char* Short, long Made) {
    std::string Real = Short;
    for (char& C : Real) C = char(std::tolower(static_cast<unsigned char>(C)));
    if (Made % 10 == 3) Real = "a longer name of file " + Real;
    D.RealNames.Record(Place++, Short, Real, Made % 1000 == 11 ? 3'000'000'000ull + uint64_t(Made) : 0);
}

// catbench::BuildCatalogue's shape; Changed alters every 1000th file's size, drops
// another and adds one, Renamed gives every file a name of its own. Names: with real
// names too.
void Build(TDiskLog& D, long Total, TVariant Variant, bool Names) {
    TCatalogBuilder B(D.Arena());
    uint32_t Place = 0;
    B.BeginDirectory();
    catbench::FillShape(
        B, Total,
        [&](long Made) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "%c%06ld.DAT", Variant == TVariant::Renamed ? 'R' : 'F', Made % 1000000);
            int32_t Size = int32_t(Made % 100000);
            if (Variant == TVariant::Changed) {
                if (Made % 1000 == 7) ++Size;
                if (Made % 1000 == 500) return;
                if (Made % 1000 == 900) {
                    char Added[16];
                    std::snprintf(Added, sizeof Added, "N%06ld.DAT", Made % 1000000);
                    B.Add(TLogEntry(0x20, 0x2B4A6C21, 1, Added));
                    if (Names) RecordName(D, Place, Added, Made);
                }
            }
            B.Add(TLogEntry(0x20, 0x2B4A6C21, Made % 1000 == 11 && Names ? 2147483647 : Size, Name));
            if (Names) RecordName(D, Place, Name, Made);
        },
        [&](long Made) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "D%07ld", Made % 10000000);
            B.Add(TLogEntry(0x10, 0x2B4A6C21, 0, Name));
            if (Names) RecordName(D, Place, Name, Made);
        });
    D.Root = B.EndDirectory();
    catbench::NameBenchDisk(D);
}

}  // namespace

int main(int Argc, char** Argv) {
    const fs::path BinDir = fs::path(ProgramPath()).parent_path();
    fs::path Cli = BinDir.parent_path() / "beltrix-log";
    long Entries = 1000000;
    for (int I = 1; I < Argc; ++I) {
        if (std::strcmp(Argv[I], "--cli") == 0 && I + 1 < Argc)
            Cli = fs::absolute(Argv[++I]);
        else
            Entries = std::atol(Argv[I]);
    }
    if (!fs::exists(Cli)) {
        std::fprintf(stderr, "beltrix-log not found at %s\n", Cli.c_str());
        return 1;
    }
    RegisterObjects();
    RegisterCatalogTypes();

    const std::string Stem = "/tmp/beltrix-diff-bench-" + std::to_string(::getpid());
    const struct {
        TVariant Variant;
        const char* Name;
    } Pairs[] = {{TVariant::Same, "same"}, {TVariant::Changed, "changed"}, {TVariant::Renamed, "renamed"}};
    std::printf("program                       %s\n", Cli.c_str());
    for (const bool Names : {false, true}) {
        for (const auto& P : Pairs) {
            TDiskLog Disk;
            Build(Disk, Entries, P.Variant, Names);
            const std::string File = Stem + "-" + P.Name + ".log";
            const bool Saved =
                Names ? bool(SaveCatalog(Disk, File, TLogReplace::Allowed)) : bool(SaveDiskLog(Disk, File));
            if (!Saved) {
                std::fprintf(stderr, "cannot save %s\n", File.c_str());
                return 1;
            }
        }
        if (!Names)
            std::printf("entries per log               %ld, %.1f MB per log\n", Entries,
                        double(fs::file_size(Stem + "-same.log")) / 1e6);
        else
            std::printf("with companions               %.1f MB per companion\n",
                        double(fs::file_size(Stem + "-same.lnm")) / 1e6);
        const std::string Q = "'";
        for (const auto& P : Pairs) {
            const std::string Diff = Q + Cli.string() + Q + " diff " + Q + Stem + "-same.log" + Q + " " + Q + Stem +
                                     "-" + P.Name + ".log" + Q;
            const std::string Out = Stem + ".txt";
            DiffSeconds(Diff + " > " + Q + Out + Q);  // once untimed, for the cache; and the count
            long Records = 0;
            if (FILE* F = std::fopen(Out.c_str(), "r")) {
                for (int C; (C = std::fgetc(F)) != EOF;) Records += C == '\n';
                std::fclose(F);
            }
            fs::remove(Out);
            double Best = 1e9;
            for (int Run = 0; Run < 5; ++Run) Best = std::min(Best, DiffSeconds(Diff + " > /dev/null"));
            const std::string What = std::string(P.Name) + (Names ? ", names" : "");
            std::printf("diff, %-16s        %.3f s  %ld records\n", What.c_str(), Best, Records);
        }
        for (const auto& P : Pairs) {
            fs::remove(Stem + "-" + P.Name + ".log");
            fs::remove(Stem + "-" + P.Name + ".lnm");
        }
    }
    return 0;
}
