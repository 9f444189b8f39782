// Cost of drawing an 80x50 screen of windows and sending it to a terminal, and the bytes
// a one-line change sends. The terminal is the real ncursesw backend writing to a file.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/curses/terminal_ncurses.h"
#include "platform/program/application.h"
#include "platform/views/desktop.h"
#include "platform/views/list_viewer.h"
#include "platform/views/scrollbar.h"
#include "platform/views/window.h"

namespace {

// Row 0 takes its first word from Changed, which starts out as the "Line " of the other rows, so
// changing that one string alters exactly one line of text.
class TLines : public TListViewer {
public:
    using TListViewer::TListViewer;
    TPalette GetPalette() const override { return "\x06\x06\x07\x06\x06"; }
    std::string GetText(int Item, int) override {
        return (Item == 0 ? Changed : std::string("Line ")) + std::to_string(Item) + " of a window full of text";
    }
    std::string Changed = "Line ";
};

class TBenchApp : public TApplication {
public:
    explicit TBenchApp(std::unique_ptr<TTerminalBackend> B) : TApplication(std::move(B)) { InitViews(); }
    bool LowMemory() override { return false; }
};

// The flush comes first because fstat sees only what has reached the descriptor, not bytes still
// in F's buffer.
long FileSize(FILE* F) {
    std::fflush(F);
    struct stat St {};
    fstat(fileno(F), &St);
    return static_cast<long>(St.st_size);
}

// Processor time, so waiting doesn't count: 500,000 ticks at 1,000,000 per second over 2000 rounds
// give 250 us each.
double CpuMicros(std::clock_t From, std::clock_t To, int N) {
    return 1e6 * static_cast<double>(To - From) / CLOCKS_PER_SEC / N;
}

}  // namespace

int main() {
    // Set before the backend is made: ncurses takes the screen size from these, and a plain file
    // has no window size to ask for.
    setenv("LINES", "50", 1);
    setenv("COLUMNS", "80", 1);
    FILE* Out = std::tmpfile();
    FILE* In = std::fopen("/dev/null", "r");
    if (!Out || !In) return 1;
    TBenchApp App(MakeTerminalBackend(Out, In, "xterm-256color"));
    std::printf("screen %dx%d\n", App.Size.X, App.Size.Y);

    TLines* First = nullptr;
    // All six windows start on the same rectangle and are marked tileable for Tile below to spread
    // them out.
    for (int I = 0; I < 6; ++I) {
        auto W = std::make_unique<TWindow>(TRect(0, 0, 40, 16), "Window " + std::to_string(I + 1),
                                           static_cast<int16_t>(I + 1));
        W->Options |= ofTileable;
        auto* Bar = W->Insert(std::make_unique<TScrollBar>(TRect(39, 1, 40, 15)));
        // Both side edges of the bar follow the window's right border, while the list keeps its
        // top left corner and stretches.
        Bar->GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
        auto* L = W->Insert(std::make_unique<TLines>(TRect(1, 1, 39, 15), 1, nullptr, Bar));
        L->GrowMode = gfGrowHiX | gfGrowHiY;
        L->SetRange(100);
        // Borrowed pointer: the list belongs to its window, which is handed to App next.
        if (!First) First = L;
        App.InsertWindow(std::move(W));
    }
    App.Tile();
    // The first full paint goes out here, ahead of the baseline, so it isn't counted as redraw
    // output.
    App.RedrawAll();

    constexpr int N = 2000;
    long Before = FileSize(Out);
    std::clock_t C0 = std::clock();
    for (int I = 0; I < N; ++I) App.RedrawAll();
    std::clock_t C1 = std::clock();
    // Total for all N redraws, not per redraw.
    long Unchanged = FileSize(Out) - Before;
    std::printf("redraw of the whole screen, nothing changed: %.1f us CPU each, %ld bytes sent in %d redraws\n",
                CpuMicros(C0, C1, N), Unchanged, N);

    C0 = std::clock();
    for (int I = 0; I < N; ++I) {
        // Dropped in every round, or later rounds could reuse the drawings of the first.
        DoneMemory();
        App.DrawView();
    }
    C1 = std::clock();
    std::printf("drawing every view anew (cached drawings dropped): %.1f us CPU each\n", CpuMicros(C0, C1, N));
    // Sends anything still pending, outside the timing and before the next byte count starts.
    App.UpdateScreen();

    Before = FileSize(Out);
    First->Changed = "Edited ";
    First->DrawView();
    App.UpdateScreen();
    std::printf("one changed line: %ld bytes sent\n", FileSize(Out) - Before);

    Before = FileSize(Out);
    App.RedrawAll();
    std::printf("the same screen again: %ld bytes sent\n", FileSize(Out) - Before);
    return 0;
}
