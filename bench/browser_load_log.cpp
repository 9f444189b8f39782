// Load Log of a large log file, until the browser window is on the screen: a log of
// ENTRIES entries (the shape of catalog_bench_util.h) is written to a temporary file,
// then the real application, on the in-memory terminal, runs LoadLogFile on it; the
// clock stops at the first screen update that shows the window. The time until the
// root directory's listing is complete (its totals on the screen) is given too.
//
//   bench_browser_load_log [ENTRIES] [resource file]   (default 1000000, beltrix.tvr
//                                                      beside the programs)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/catalog_app.h"
#include "catalog/log_save.h"
#include "catalog_bench_util.h"
#include "log_commands/load_log.h"
#include "platform/terminal/memory_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes when a screen update first shows a text.
class TStopwatchTerminal : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;
    void Flush(const TScreenBuffer& Screen) override {
        TMemoryBackend::Flush(Screen);
        if (!Watching) return;
        if (WindowAt == Clock::time_point{} && Find(" BENCH ") != TPoint(-1, -1)) WindowAt = Clock::now();
        if (TotalsAt == Clock::time_point{} && Find("bytes in 24 files") != TPoint(-1, -1)) TotalsAt = Clock::now();
    }
    bool Watching = false;
    Clock::time_point WindowAt{}, TotalsAt{};
};

double Ms(Clock::time_point From, Clock::time_point To) {
    return std::chrono::duration<double, std::milli>(To - From).count();
}

}  // namespace

int main(int Argc, char** Argv) {
    const long Total = Argc > 1 ? std::atol(Argv[1]) : 1000000;
    const std::string Resources = Argc > 2 ? Argv[2] : catbench::BuildResourceFile();
    const std::string File = "/tmp/beltrix-bench-load-" + std::to_string(::getpid()) + ".log";
    RegisterCatalogTypes();
    {
        TDiskLog Built;
        catbench::BuildCatalogue(Built, Total);
        if (!SaveDiskLog(Built, File)) {
            std::fprintf(stderr, "cannot write %s\n", File.c_str());
            return 1;
        }
    }
    const long Bytes = long(std::filesystem::file_size(File));

    // Best of five, each in a fresh application, with the file in the page cache.
    double Window = 1e9, Listed = 1e9;
    for (int Run = 0; Run < 5; ++Run) {
        auto Backend = std::make_unique<TStopwatchTerminal>(80, 25);
        TStopwatchTerminal& Term = *Backend;
        Term.PushKey(kbEsc);  // the about box
        TCatalogApp App(std::move(Backend), Resources);
        App.ProcessEvents();
        Term.Watching = true;
        const auto T0 = Clock::now();
        LoadLogFile(File);
        App.ProcessEvents();
        if (Term.WindowAt == Clock::time_point{} || Term.TotalsAt == Clock::time_point{}) {
            std::fprintf(stderr, "the window or its totals never showed\n");
            return 1;
        }
        Window = std::min(Window, Ms(T0, Term.WindowAt));
        Listed = std::min(Listed, Ms(T0, Term.TotalsAt));
    }
    std::filesystem::remove(File);
    std::printf("log file                          %ld entries, %ld bytes\n", Total, Bytes);
    std::printf("Load Log until the window shows   %.1f ms  (goal: under 500 ms)\n", Window);
    std::printf("  and the root listed, totals on  %.1f ms\n", Listed);
    return 0;
}
