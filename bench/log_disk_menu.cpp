// Log Disk from the menu of the real application over a large tree, on the in-memory
// terminal, timed at every screen the program sends:
//   bench_log_disk_menu DIR [ENTRIES]
// DIR is a tree made by bench_gen_tree (made here with ENTRIES, default 1000000, when it
// does not exist yet); it is drive D:, and the log goes to a temporary C:. The keys are
// those of a user: F2, D: in "Select Drive", Enter on the proposed name. Prints the time
// the progress box took to reach the terminal, the scan, the save, the opening of the
// browser, the longest time the terminal went without a new screen (the scan, at best),
// whether the progress box stood on every screen sent while the drive was read, and the
// peak memory of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/catalog_app.h"
#include "catalog/disk_log.h"
#include "catalog/log_file.h"
#include "catalog_bench_util.h"
#include "host/drives.h"
#include "host/system.h"
#include "platform/terminal/memory_backend.h"

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

namespace {

long PeakRssKiB() {
    struct rusage U;
    getrusage(RUSAGE_SELF, &U);
    return U.ru_maxrss;
}

// One screen sent to the terminal: when, and which of the texts of interest it showed.
struct TShot {
    TClock::time_point At;
    bool Reading = false, SaveDialog = false, Saving = false, Browser = false;
};

class TTimedBackend : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;
    std::vector<TShot> Shots;
    void Flush(const TScreenBuffer& Screen) override {
        TMemoryBackend::Flush(Screen);
        TShot S;
        S.At = TClock::now();
        for (const std::string& R : CodePageRows()) {
            S.Reading |= R.find("Reading drive D:") != std::string::npos;
            S.SaveDialog |= R.find("Save Disk To Log") != std::string::npos;
            S.Saving |= R.find("Saving...") != std::string::npos;
            S.Browser |= R.find(" NOLABEL ") != std::string::npos;
        }
        Shots.push_back(S);
    }
};

double Ms(TClock::time_point A, TClock::time_point B) {
    return std::chrono::duration<double, std::milli>(B - A).count();
}

}  // namespace

int main(int Argc, char** Argv) {
    if (Argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [ENTRIES]\n", Argv[0]);
        return 2;
    }
    const fs::path Tree = fs::absolute(Argv[1]);
    const long Wanted = Argc > 2 ? std::atol(Argv[2]) : 1000000;
    const fs::path BinDir = fs::path(ProgramPath()).parent_path();
    if (!catbench::EnsureTree(Tree, Wanted, BinDir)) return 1;
    char Tmpl[] = "/tmp/beltrix-logdisk-bench-XXXXXX";
    if (!mkdtemp(Tmpl)) return 1;
    const fs::path C = Tmpl;
    if (::chdir(C.c_str()) != 0) return 1;
    SetDriveTable("C=" + C.string() + ";D=" + Tree.string());
    RegisterCatalogTypes();
    const long RssAtStart = PeakRssKiB();

    auto B = std::make_unique<TTimedBackend>(80, 25);
    TTimedBackend& Term = *B;
    Term.MaxIdleWaits = 1000000;
    Term.PushKey(kbEsc);  // the about box
    TCatalogApp App(std::move(B), (BinDir.parent_path() / "beltrix.tvr").string());
    App.ProcessEvents();
    const long RssReady = PeakRssKiB();

    Term.Shots.clear();
    for (uint16_t K : {kbF2, kbDown, kbEnter, kbEnter}) Term.PushKey(K);
    const auto Start = TClock::now();
    App.ProcessEvents();
    const auto End = TClock::now();
    const long RssPeak = PeakRssKiB();

    // The first screen of each stage.
    auto First = [&](auto Has) -> const TShot* {
        for (const TShot& S : Term.Shots)
            if (Has(S)) return &S;
        return nullptr;
    };
    const TShot* BoxShown = First([](const TShot& S) { return S.Reading; });
    const TShot* Dialog = First([](const TShot& S) { return S.SaveDialog && !S.Reading; });
    const TShot* SaveBox = First([](const TShot& S) { return S.Saving; });
    const TShot* Browser = First([](const TShot& S) { return S.Browser && !S.Saving && !S.SaveDialog; });
    if (!BoxShown || !Dialog || !SaveBox || !Browser) {
        std::fprintf(stderr, "a stage never reached the terminal\n");
        return 1;
    }
    double LongestGap = 0;
    for (size_t I = 1; I < Term.Shots.size(); ++I)
        LongestGap = std::max(LongestGap, Ms(Term.Shots[I - 1].At, Term.Shots[I].At));
    bool BoxThroughout = true;
    for (const TShot* S = BoxShown; S < Dialog; ++S) BoxThroughout &= S->Reading;

    std::error_code Ec;
    const fs::path Log = C / "nolabel.log";
    long Entries = 0, NameBytes = 0;
    {
        TBufStream S(Log.string(), StreamMode::OpenRead, 64 * 1024);
        if (auto Disk = ReadDiskLog(S)) catbench::Count(Disk->Root, Entries, NameBytes);
    }
    std::printf("log of %s: %.1f MB, %ld entries\n", Tree.c_str(), double(fs::file_size(Log, Ec)) / 1e6, Entries);
    std::printf("F2 to the progress box on the terminal: %8.1f ms\n", Ms(Start, BoxShown->At));
    std::printf("scan (box shown to save dialog):       %8.1f ms\n", Ms(BoxShown->At, Dialog->At));
    std::printf("save (\"Saving...\" to the browser):     %8.1f ms\n", Ms(SaveBox->At, Browser->At));
    std::printf("whole command:                         %8.1f ms\n", Ms(Start, End));
    std::printf("longest time without a new screen:     %8.1f ms\n", LongestGap);
    std::printf("progress box on every screen of the scan: %s\n", BoxThroughout ? "yes" : "no");
    std::printf("peak memory: %.1f MB (%.1f MB before the command, %.1f MB at process start)\n", double(RssPeak) / 1024,
                double(RssReady) / 1024, double(RssAtStart) / 1024);
    fs::remove_all(C, Ec);
    return 0;
}
