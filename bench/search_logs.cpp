// The search across logs from the command line against the tools people use to find
// files by name. Builds LOGS log files of ENTRIES entries in all (every HITS-th file a
// .TXT), a text listing of the same paths, and times, best of ROUNDS runs each:
//   beltrix-log search '*.LOG' '*.TXT'      (output to a file, as grep's)
//   grep -c '\.TXT$' LISTING
//   plocate with a glob, where plocate and plocate-build are installed
// It also checks that the search gives exactly the hits that grep counts.
// Usage: bench_search_logs [ENTRIES [LOGS [HITS [ROUNDS [BELTRIX-LOG]]]]]
//        (defaults 1000000 20 50 9, the beltrix-log beside the benchmarks' folder)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_builder.h"
#include "catalog/catalog_save.h"
#include "catalog/disk_log.h"
#include "catalog/log_save.h"
#include "platform/core/collections.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A catalogue of Count entries: directories of 24 files and up to 4 subdirectories,
// nine levels at most, every Hits-th file named *.TXT, the others *.DAT. Each entry's
// full path goes to the listing.
// The catalogue's real names (its companion) are what a Linux disk gives: the 8.3
// names in lower case, every tenth file a long name with the same extension.
void BuildLog(TDiskLog& D, long Count, long Hits, long& Serial, std::string& Listing) {
    TCatalogBuilder B(D.Arena());
    long Made = 0;
    uint32_t Place = 0;
    const auto NameOf = [&](const char* Short, bool IsFile) {
        std::string Real = Short;
        for (char& C : Real) C = char(std::tolower(static_cast<unsigned char>(C)));
        if (IsFile && Serial % 10 == 3) Real = "Photo " + std::to_string(Serial) + " from the holiday" + Real.substr(7);
        D.RealNames.Record(Place++, Short, Real, 0);
    };
    std::string Path = "C:\\";
    std::function<void(int)> Fill = [&](int Level) {
        for (int I = 0; I < 24 && Made < Count; ++I, ++Made, ++Serial) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "F%06ld.%s", Serial % 1000000, Serial % Hits == 0 ? "TXT" : "DAT");
            B.Add(TLogEntry(0x20, 0x2B4A6C21, int32_t(Serial % 100000), Name));
            Listing += Path + Name + "\n";
            NameOf(Name, true);
        }
        for (int I = 0; I < 4 && Made < Count && Level < 9; ++I) {
            ++Made;
            char Name[16];
            std::snprintf(Name, sizeof Name, "D%07ld", Serial++ % 10000000);
            B.Add(TLogEntry(0x10, 0x2B4A6C21, 0, Name));
            Listing += Path + Name + "\n";
            NameOf(Name, false);
            const size_t Keep = Path.size();
            Path += Name;
            Path += '\\';
            B.BeginDirectory();
            Fill(Level + 1);
            B.EndDirectory();
            Path.resize(Keep);
        }
    };
    B.BeginDirectory();
    Fill(0);
    D.Root = B.EndDirectory();
    D.Drive.Assign("C:");
}

// Runs Argv with its output to OutFile (a path), in Dir; wall seconds, or -1 on failure.
double Run(const std::vector<std::string>& Argv, const std::string& OutFile, const std::string& Dir) {
    std::vector<char*> A;
    for (const auto& S : Argv) A.push_back(const_cast<char*>(S.c_str()));
    A.push_back(nullptr);
    posix_spawn_file_actions_t Fa;
    posix_spawn_file_actions_init(&Fa);
    posix_spawn_file_actions_addopen(&Fa, 1, OutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string Here = fs::current_path().string();
    fs::current_path(Dir);
    const auto T0 = std::chrono::steady_clock::now();
    pid_t Pid;
    int Status = -1;
    const bool Spawned = posix_spawnp(&Pid, A[0], &Fa, nullptr, A.data(), environ) == 0;
    if (Spawned) waitpid(Pid, &Status, 0);
    const double S = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    fs::current_path(Here);
    posix_spawn_file_actions_destroy(&Fa);
    return Spawned && WIFEXITED(Status) ? S : -1;
}

// Output goes to a file: with /dev/null as its output GNU grep stops at the first match.
double Best(int Rounds, const std::vector<std::string>& Argv, const std::string& Dir) {
    double B = 1e9;
    for (int I = 0; I < Rounds; ++I) {
        const double S = Run(Argv, Dir + "/timed-out.txt", Dir);
        if (S < 0) return -1;
        B = std::min(B, S);
    }
    return B;
}

std::string ReadAll(const std::string& F) {
    std::string S;
    if (FILE* P = std::fopen(F.c_str(), "rb")) {
        char Buf[65536];
        size_t N;
        while ((N = std::fread(Buf, 1, sizeof Buf, P)) > 0) S.append(Buf, N);
        std::fclose(P);
    }
    return S;
}

bool Have(const char* Tool) {
    return std::system((std::string("command -v ") + Tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    const long Entries = Argc > 1 ? std::atol(Argv[1]) : 1000000;
    const long Logs = Argc > 2 ? std::atol(Argv[2]) : 20;
    const long Hits = Argc > 3 ? std::atol(Argv[3]) : 50;
    const int Rounds = Argc > 4 ? std::atoi(Argv[4]) : 9;
    const std::string Tool =
        Argc > 5 ? Argv[5] : (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "beltrix-log").string();
    if (Entries <= 0 || Logs <= 0 || Hits <= 0 || Rounds <= 0) {
        std::fprintf(stderr, "usage: bench_search_logs [ENTRIES [LOGS [HITS [ROUNDS [BELTRIX-LOG]]]]]\n");
        return 2;
    }
    RegisterObjects();
    RegisterCatalogTypes();

    std::string Tmpl = (fs::temp_directory_path() / "beltrix-search-bench-XXXXXX").string();
    if (!mkdtemp(Tmpl.data())) return 1;
    const std::string Dir = Tmpl;
    std::string Listing;
    long Serial = 0;
    long LogBytes = 0, CompanionBytes = 0;
    fs::create_directory(Dir + "/aside");
    for (long L = 0; L < Logs; ++L) {
        TDiskLog D;
        const long Count = Entries / Logs + (L < Entries % Logs ? 1 : 0);
        BuildLog(D, Count, Hits, Serial, Listing);
        char Name[32];
        std::snprintf(Name, sizeof Name, "DISK%02ld", L);
        D.VolumeLabel.Assign(Name);
        D.LogName.Assign(std::string("C:\\") + Name + ".LOG");
        const TCatalogSaveResult Saved = SaveCatalog(D, Dir + "/" + Name + ".LOG", TLogReplace::Allowed);
        if (!Saved || !Saved.NamesSaved) {
            std::fprintf(stderr, "cannot save the logs in %s\n", Dir.c_str());
            return 1;
        }
        LogBytes += long(fs::file_size(Dir + "/" + Name + ".LOG"));
        CompanionBytes += long(fs::file_size(Saved.CompanionPath));
        // Put aside: the first runs are of logs without companions.
        fs::rename(Saved.CompanionPath, Dir + "/aside/" + fs::path(Saved.CompanionPath).filename().string());
    }
    const std::string ListFile = Dir + "/listing.txt";
    if (FILE* F = std::fopen(ListFile.c_str(), "wb")) {
        std::fwrite(Listing.data(), 1, Listing.size(), F);
        std::fclose(F);
    }
    setenv("BELTRIX_DRIVES", ("C=" + Dir).c_str(), 1);

    const std::vector<std::string> Search{Tool, "search", "*.LOG", "*.TXT"};
    const std::vector<std::string> Grep{"grep", "-c", "\\.TXT$", ListFile};
    // Exactness first: the hit lines (those that begin with a space) against grep's count.
    const std::string Out = Dir + "/out.txt";
    Run(Search, Out, Dir);
    const std::string Lines = ReadAll(Out);
    long HitLines = 0, AllLines = 0;
    for (size_t P = 0; P < Lines.size();) {
        const size_t E = Lines.find('\n', P);
        if (Lines[P] == ' ') ++HitLines;
        ++AllLines;
        if (E == std::string::npos) break;
        P = E + 1;
    }
    Run(Grep, Out, Dir);
    const long GrepCount = std::atol(ReadAll(Out).c_str());

    // Warm: every file in the page cache before the timed runs.
    Best(1, Search, Dir);
    Best(1, Grep, Dir);
    const double TSearch = Best(Rounds, Search, Dir);
    const double TGrep = Best(Rounds, Grep, Dir);

    // The same logs with their companions: the hits must be the same, the time within
    // 1.5 times; and a mask that only the long names fit.
    for (const auto& E : fs::directory_iterator(Dir + "/aside"))
        fs::rename(E.path(), Dir + "/" + E.path().filename().string());
    Run(Search, Out, Dir);
    const bool SameWithNames = ReadAll(Out) == Lines;
    Best(1, Search, Dir);
    const double TNamed = Best(Rounds, Search, Dir);
    const std::vector<std::string> LongSearch{Tool, "search", "*.LOG", "PHOTO*"};
    const double TLong = Best(Rounds, LongSearch, Dir);
    Run(LongSearch, Out, Dir);
    long LongHits = 0;
    for (const std::string S = ReadAll(Out); const char C : S) LongHits += C == '\n';

    std::printf("entries                %ld in %ld logs (%ld bytes of logs), listing %zu bytes\n", Entries, Logs,
                LogBytes, Listing.size());
    std::printf("companions             %ld bytes, %.2f bytes per entry\n", CompanionBytes,
                double(CompanionBytes) / double(Entries));
    std::printf("hits                   search %ld hit lines (%ld lines in all), grep -c %ld: %s\n", HitLines, AllLines,
                GrepCount, HitLines == GrepCount ? "same" : "DIFFERENT");
    std::printf("beltrix-log search     %.4f s (best of %d)\n", TSearch, Rounds);
    std::printf("  with companions      %.4f s (best of %d)  %.2f x without; hits %s\n", TNamed, Rounds,
                TNamed / TSearch, SameWithNames ? "the same" : "DIFFERENT");
    std::printf("  'PHOTO*' (long names) %.4f s (best of %d)  %ld lines\n", TLong, Rounds, LongHits);
    std::printf("grep -c '\\.TXT$'       %.4f s (best of %d)  search = %.2f x grep\n", TGrep, Rounds, TSearch / TGrep);
    if (Have("plocate") && Have("plocate-build")) {
        // plocate's database is built from the same listing (one path a line).
        const std::string Db = Dir + "/paths.db";
        const std::string Build = "plocate-build -p '" + ListFile + "' '" + Db + "' 2>/dev/null";
        if (std::system(Build.c_str()) == 0) {
            const std::vector<std::string> Locate{"plocate", "-d", Db, "*.TXT"};
            const double TLocate = Best(Rounds, Locate, Dir);
            std::printf("plocate -d DB '*.TXT'  %.4f s (best of %d)  search = %.2f x plocate\n", TLocate, Rounds,
                        TSearch / TLocate);
        } else {
            std::printf("plocate                could not build its database from the listing\n");
        }
    } else {
        std::printf("plocate                not installed: no figure\n");
    }
    // BENCH_KEEP=1 keeps the logs and the listing for a closer look (the folder is named).
    if (const char* Keep = std::getenv("BENCH_KEEP"); Keep && *Keep == '1') {
        std::printf("kept                   %s\n", Dir.c_str());
    } else {
        std::error_code Ec;
        fs::remove_all(Dir, Ec);
    }
    return HitLines == GrepCount && SameWithNames ? 0 : 1;
}
