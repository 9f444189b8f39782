// How long a file list takes to list a directory of 16,380 entries, the most a
// directory holds: from cmDirFocused to cmTotalsChanged, through the real
// application's event loop on the in-memory terminal (one entry per idle pass, each
// pass the program's whole idle step and a screen update). In name order the entries
// arrive as a directory drive's scan gives them (byte order of their names) and as a
// FAT image may (in no order); in size order their sizes are random.
//
//   bench_file_list_fill [resource file]   (default: beltrix.tvr beside the programs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/catalog_app.h"
#include "browser/file_list.h"
#include "browser/file_totals.h"
#include "catalog/catalog_builder.h"
#include "catalog/disk_log.h"
#include "catalog_bench_util.h"
#include "common/commands.h"
#include "listing/display_settings.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/desktop.h"
#include "platform/views/scrollbar.h"
#include "platform/views/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Entries = 16380;

// The moment the totals arrive.
class TTotalsStopwatch : public TView {
public:
    explicit TTotalsStopwatch(const TRect& R) : TView(R) { EventMask = evBroadcast; }
    void HandleEvent(TEvent& E) override {
        TView::HandleEvent(E);
        if (E.What == evBroadcast && E.Message.Command == cmTotalsChanged) {
            At = Clock::now();
            Files = static_cast<const TFileTotals*>(E.Message.InfoPtr)->Files;
        }
    }
    Clock::time_point At{};
    int Files = -1;
};

// The first wait for input ends the run: the loop waits only once no list fills.
class TQuitWhenIdle : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;
    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        if (TimeoutMs > 0 && Pending() == 0) PushKey(kbAltX);
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }
};

std::unique_ptr<TDiskLog> Catalogue(bool Shuffled, std::mt19937& Random) {
    std::vector<std::string> Names;
    for (int I = 0; I < Entries; ++I) {
        char N[16];
        std::snprintf(N, sizeof N, "F%07d.%s", I, I % 3 == 0 ? "TXT" : (I % 3 == 1 ? "DAT" : "EXE"));
        Names.push_back(N);
    }
    if (Shuffled) std::shuffle(Names.begin(), Names.end(), Random);
    auto D = std::make_unique<TDiskLog>();
    D->Drive.Assign("C:");
    D->VolumeLabel.Assign("BENCH");
    TCatalogBuilder B(D->Arena());
    B.BeginDirectory();
    B.Add(TLogEntry(0x10, 0, 0, "BIG"));
    B.BeginDirectory();
    std::uniform_int_distribution<int32_t> Size(0, 50'000'000);
    for (const auto& N : Names) B.Add(TLogEntry(0x20, 0x2A5B6C00u + uint32_t(Random() % 100000), Size(Random), N));
    B.EndDirectory();
    D->Root = B.EndDirectory();
    return D;
}

struct Figure {
    double Ms;
    int Files;
    int IdlePasses;
};

// A window laid out as a browser window's right side: the list with its scroll bars
// and, where the totals line stands, the stopwatch.
Figure ListOnce(const std::string& ResourceFile, const TDiskLog& Disk, uint16_t SortKey) {
    DisplaySettings = TDisplaySettings();
    DisplaySettings.SortKey = SortKey;
    auto B = std::make_unique<TQuitWhenIdle>(80, 25);
    B->PushKey(kbEsc);  // the about box
    TCatalogApp App(std::move(B), ResourceFile);
    App.ProcessEvents();

    const int W = 75, H = 16, T = W / 3;
    auto Win = std::make_unique<TWindow>(TRect(0, 0, W, H), "BENCH", wnNoNumber);
    auto* V = Win->Insert(std::make_unique<TScrollBar>(TRect(W - 1, 1, W, H - 4)));
    auto* Hz = Win->Insert(std::make_unique<TScrollBar>(TRect(T + 1, H - 4, W - 2, H - 3)));
    auto List = std::make_unique<TFileList>(TRect(T, 1, W - 1, H - 4), Hz, V);
    List->DiskLog = &Disk;
    TFileList* L = Win->Insert(std::move(List));
    auto* Watch = Win->Insert(std::make_unique<TTotalsStopwatch>(TRect(T + 2, H - 3, W - 1, H - 2)));
    Win->MoveTo(2, 1);
    App.DeskTop->Insert(std::move(Win));
    L->Focus();
    App.ProcessEvents();

    int Passes = 0;
    struct TPassCounter : TView {
        int& N;
        TPassCounter(int& AN) : TView(TRect(0, 0, 0, 0)), N(AN) { EventMask = evIdle; }
        void HandleEvent(TEvent& E) override {
            if (E.What == evIdle) ++N;
        }
    };
    App.DeskTop->Insert(std::make_unique<TPassCounter>(Passes));

    const std::string Path = "C:\\BIG";
    const auto Start = Clock::now();
    Message(App.DeskTop, evBroadcast, cmDirFocused, const_cast<std::string*>(&Path));
    App.Run();
    return {std::chrono::duration<double, std::milli>(Watch->At - Start).count(), Watch->Files, Passes};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string ResourceFile = argc > 1 ? argv[1] : catbench::BuildResourceFile();
    if (!std::filesystem::exists(ResourceFile)) {
        std::fprintf(stderr, "no resource file at %s\n", ResourceFile.c_str());
        return 1;
    }
    RegisterCatalogTypes();
    std::mt19937 Random(20261222);
    const auto Ordered = Catalogue(false, Random);
    const auto Shuffled = Catalogue(true, Random);
    const struct {
        const char* What;
        const TDiskLog& Disk;
        uint16_t SortKey;
        double GoalMs;
    } Runs[] = {
        {"name order, entries in name order (directory drive)", *Ordered, 0, 50},
        {"name order, entries in no order (FAT image)", *Shuffled, 0, 50},
        {"size order, random sizes", *Ordered, 2, 150},
    };
    std::printf("listing one directory of %d entries, cmDirFocused to cmTotalsChanged, best of 5 runs\n", Entries);
    for (const auto& R : Runs) {
        double Best = 1e9;
        Figure Last{};
        for (int I = 0; I < 5; ++I) {
            Last = ListOnce(ResourceFile, R.Disk, R.SortKey);
            Best = std::min(Best, Last.Ms);
        }
        std::printf("  %-52s %7.1f ms (goal %3.0f ms)  %d files, %d idle passes, %.2f us a pass\n", R.What, Best,
                    R.GoalMs, Last.Files, Last.IdlePasses, 1000.0 * Best / std::max(1, Last.IdlePasses));
    }
    return 0;
}
