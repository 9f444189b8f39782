// A log over 2 GiB, through everything that reads or writes logs. Writes a log of DIRS
// directories of FILES files each (every 1000th a .TXT) straight in the file format,
// then prints the time and the peak memory of:
//   beltrix-log list LOG > /dev/null        (a process of its own)
//   beltrix-log search 'C:\*.LOG' '*.TXT'   (a process of its own, output counted)
//   the log reader of Load Log               (in this process)
//   saving that catalogue again              (in this process), compared byte for byte
// Usage: bench_big_log [DIRS [FILES [FOLDER [BELTRIX-LOG]]]]
//        (defaults 16380 5000, a log of 2.2 GB; FOLDER /tmp; the beltrix-log beside
//        the benchmarks' folder). Needs twice the log's size on the disk of FOLDER.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "catalog_bench_util.h"
#include "host/system.h"
#include "platform/core/collections.h"
#include "platform/core/stream_types.h"

namespace {

namespace fs = std::filesystem;

void Text(TStream& S, std::string_view T, size_t Width) {
    std::vector<uint8_t> Field(Width + 1, 0);
    Field[0] = uint8_t(T.size());
    std::memcpy(Field.data() + 1, T.data(), T.size());
    S.Write(Field.data(), Field.size());
}

void Item(TStream& S, std::string_view Name, uint8_t Attr, int32_t Size) {
    S.WriteWord(StreamType::LogEntry);
    Text(S, Name, 12);
    S.WriteByte(Attr);
    S.WriteLong(0x2B4A6C21);
    S.WriteLong(Size);
    S.WriteByte(0);  // no note
}

void Collection(TStream& S, int Count) {
    S.WriteWord(StreamType::Collection);
    S.WriteInt16(int16_t(Count));
    S.WriteInt16(int16_t(Count));  // limit
    S.WriteInt16(0);               // delta
}

// The log, entry by entry: nothing of it is kept in memory.
bool WriteLog(const std::string& Path, int Dirs, int Files) {
    TBufStream S(Path, StreamMode::Create, 64 * 1024);
    S.WriteWord(StreamType::DiskLog);
    S.WriteByte(uint8_t(LogSignature.size()));
    S.Write(LogSignature.data(), LogSignature.size());
    Text(S, "C:\\BIG.LOG", 79);
    Text(S, "BIG", 12);
    Text(S, "C:", 2);
    S.WriteLong(0);
    Collection(S, Dirs);
    long Serial = 0;
    char Name[16];
    for (int D = 0; D < Dirs; ++D) {
        std::snprintf(Name, sizeof Name, "D%07d", D);
        Item(S, Name, 0x10, 0);
        Collection(S, Files);
        for (int F = 0; F < Files; ++F, ++Serial) {
            std::snprintf(Name, sizeof Name, "F%07ld.%s", Serial % 10000000, Serial % 1000 == 0 ? "TXT" : "DAT");
            Item(S, Name, 0x20, int32_t(Serial % 100000));
            S.WriteWord(0);
        }
    }
    S.Flush();
    return S.Status == stOk;
}

struct TRun {
    double Seconds = 0;
    long PeakKiB = 0;
    int Status = -1;
};

// Runs Argv with standard output into OutPath; the time and the child's peak memory.
TRun Spawn(const std::vector<std::string>& Argv, const std::string& OutPath) {
    TRun R;
    std::fflush(stdout);  // the child must not print what this process buffered
    R.Seconds = catbench::Seconds([&] {
        const pid_t Pid = ::fork();
        if (Pid == 0) {
            if (!std::freopen(OutPath.c_str(), "w", stdout)) ::_exit(126);
            std::vector<char*> A;
            for (const auto& S : Argv) A.push_back(const_cast<char*>(S.c_str()));
            A.push_back(nullptr);
            ::execv(A[0], A.data());
            ::_exit(127);
        }
        int Status = 0;
        rusage Use{};
        ::wait4(Pid, &Status, 0, &Use);
        R.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        R.PeakKiB = Use.ru_maxrss;
    });
    return R;
}

long Lines(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    long N = 0;
    std::vector<char> Buf(1 << 20);
    while (In.read(Buf.data(), std::streamsize(Buf.size())) || In.gcount() > 0)
        for (std::streamsize I = 0; I < In.gcount(); ++I) N += Buf[size_t(I)] == '\n';
    return N;
}

bool SameBytes(const std::string& A, const std::string& B) {
    std::ifstream X(A, std::ios::binary), Y(B, std::ios::binary);
    std::vector<char> P(1 << 20), Q(1 << 20);
    while (true) {
        X.read(P.data(), std::streamsize(P.size()));
        Y.read(Q.data(), std::streamsize(Q.size()));
        if (X.gcount() != Y.gcount() || std::memcmp(P.data(), Q.data(), size_t(X.gcount())) != 0) return false;
        if (X.gcount() == 0) return true;
    }
}

long PeakKiBSelf() {
    rusage Use{};
    ::getrusage(RUSAGE_SELF, &Use);
    return Use.ru_maxrss;
}

}  // namespace

int main(int Argc, char** Argv) {
    const int Dirs = Argc > 1 ? std::atoi(Argv[1]) : 16380;
    const int Files = Argc > 2 ? std::atoi(Argv[2]) : 5000;
    const fs::path Folder = fs::absolute(Argc > 3 ? Argv[3] : "/tmp") / ("beltrix-big-" + std::to_string(::getpid()));
    const fs::path Cli =
        Argc > 4 ? fs::absolute(Argv[4]) : fs::path(ProgramPath()).parent_path().parent_path() / "beltrix-log";
    if (Dirs < 1 || Dirs > MaxCollectionSize || Files < 0 || Files > MaxCollectionSize) {
        std::fprintf(stderr, "DIRS and FILES: 1 to %d\n", MaxCollectionSize);
        return 2;
    }
    RegisterObjects();
    RegisterCatalogTypes();
    fs::create_directories(Folder);
    const std::string Log = (Folder / "big.log").string(), Out = (Folder / "out.txt").string();
    const double Write = catbench::Seconds([&] {
        if (!WriteLog(Log, Dirs, Files)) std::fprintf(stderr, "cannot write %s\n", Log.c_str());
    });
    const auto Size = fs::file_size(Log);
    const long Entries = long(Dirs) * (Files + 1);
    std::printf("log                           %.2f GB, %ld entries, written in %.1f s\n", double(Size) / 1e9, Entries,
                Write);

    const TRun List = Spawn({Cli.string(), "list", Log}, "/dev/null");
    std::printf("list > /dev/null              %.1f s  peak %ld KiB  status %d\n", List.Seconds, List.PeakKiB,
                List.Status);
    ::setenv("BELTRIX_DRIVES", ("C=" + Folder.string()).c_str(), 1);
    const TRun Search = Spawn({Cli.string(), "search", "C:\\*.LOG", "*.TXT"}, Out);
    std::printf("search *.TXT                  %.1f s  peak %ld KiB  status %d  %ld lines (hits %ld)\n", Search.Seconds,
                Search.PeakKiB, Search.Status, Lines(Out), (Entries - Dirs + 999) / 1000);

    std::unique_ptr<TDiskLog> Disk;
    LogReadResult Why = LogReadResult::Ok;
    const long Before = PeakKiBSelf();
    const double Read = catbench::Seconds([&] { Disk = ReadLogFile(Log, &Why); });
    std::printf("read (Load Log's reader)      %.1f s  peak %ld KiB  %s\n", Read, PeakKiBSelf() - Before,
                Disk ? "read" : "refused");
    if (Disk) {
        const std::string Again = (Folder / "again.log").string();
        TLogSaveResult Saved;
        const double Save = catbench::Seconds([&] { Saved = SaveDiskLog(*Disk, Again); });
        std::printf("save again                    %.1f s  %s\n", Save,
                    !Saved                  ? Saved.Reason.c_str()
                    : SameBytes(Log, Again) ? "the same bytes"
                                            : "OTHER BYTES");
    }
    fs::remove_all(Folder);
    return 0;
}
