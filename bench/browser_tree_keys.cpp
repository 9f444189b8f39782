// Holding a key in the directory tree of a browser window, through the real
// application's event loop on an in-memory terminal, a key every INTERVAL ms of real
// time (key repeat). A key's time runs from the moment the loop takes it until the
// first screen update after it: the tree's step, the announcement, the start of the
// new listing (the old one, complete or not, is dropped), one idle pass and the
// update. Between keys the loop fills the list one entry per idle pass.
//  1. Down through a root of DIRS directories of FILES files each, DIRS keys (with the
//     defaults no listing can be finished before the next key comes).
//  2. The same at the usual key repeat of 30 a second, 300 keys: most listings are
//     complete when the next key comes, and that key drops all their copies.
//  3. Up from the bottom of a whole catalogue of a million entries (about 40,000
//     directories) expanded with "*", 1000 keys: the tree at its largest.
//
//   bench_browser_tree_keys [DIRS] [FILES] [INTERVAL] [resource file]
//                           (default 1000 directories, 16380 files, 5 ms)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/catalog_app.h"
#include "browser/dir_tree.h"
#include "browser/log_window.h"
#include "browser/open_browser.h"
#include "catalog/catalog_builder.h"
#include "catalog_bench_util.h"
#include "common/commands.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

// Gives Key every Interval of real time, Keys in all, then Alt+X; sleeps in waits as a
// terminal would. Times each key until the next screen update.
class TKeyRepeatTerminal : public TMemoryBackend {
public:
    TKeyRepeatTerminal() : TMemoryBackend(80, 25) {}
    void Repeat(uint16_t AKey, int AKeys, std::chrono::microseconds AInterval) {
        Key = AKey;
        Keys = AKeys;
        Given = 0;
        Interval = AInterval;
        Times.clear();
        Started = true;
    }

    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        if (Pending() > 0) return TMemoryBackend::GetEvent(Event, TimeoutMs);
        if (!Started) return false;
        auto Now = Clock::now();
        if (Timing) return false;  // the last key waits for its screen update
        if (Given == Keys) {
            PushKey(kbAltX);
            Started = false;
            return TMemoryBackend::GetEvent(Event, TimeoutMs);
        }
        if (Now < Due && TimeoutMs > 0) {
            std::this_thread::sleep_until(std::min(Due, Now + std::chrono::milliseconds(TimeoutMs)));
            Now = Clock::now();
        }
        if (Now < Due) return false;
        Due = Now + Interval;
        ++Given;
        PushKey(Key);
        TakenAt = Clock::now();
        Timing = true;
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }
    void Flush(const TScreenBuffer& Screen) override {
        TMemoryBackend::Flush(Screen);
        if (!Timing) return;
        Timing = false;
        Times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - TakenAt).count());
    }

    bool Started = false;
    std::vector<double> Times;

private:
    uint16_t Key = kbDown;
    int Keys = 0;
    std::chrono::microseconds Interval{};
    int Given = 0;
    Clock::time_point Due{}, TakenAt{};
    bool Timing = false;
};

// Counts the listings that were completed (the reports to its window).
class TTotalsCounter : public TView {
public:
    TTotalsCounter() : TView(TRect(0, 0, 0, 0)) { EventMask = evBroadcast; }
    void HandleEvent(TEvent& E) override {
        if (E.What == evBroadcast && E.Message.Command == cmTotalsChanged) ++Completed;
    }
    int Completed = 0;
};

// A root of Dirs directories that all hold the same Files files: the catalogue never
// changes, so they may share one collection, and the largest directories cost the
// memory of one.
std::unique_ptr<TDiskLog> Catalogue(int Dirs, int Files) {
    auto D = std::make_unique<TDiskLog>();
    D->Drive.Assign("C:");
    D->VolumeLabel.Assign("BENCH");
    TCatalogBuilder B(D->Arena());
    B.BeginDirectory();
    B.Add(TLogEntry(0x10, 0x2B4A6C21, 0, "SHARED"));
    B.BeginDirectory();
    char Name[16];
    for (int J = 0; J < Files; ++J) {
        std::snprintf(Name, sizeof Name, "F%07d.DAT", int((long(J) * 7919) % Files));
        B.Add(TLogEntry(0x20, 0x2B4A6C21, J * 13, Name));
    }
    const TEntryCollection* Shared = B.EndDirectory();
    B.EndDirectory();
    auto* Items = static_cast<TLogEntry*>(D->Arena().Allocate(sizeof(TLogEntry) * size_t(Dirs), alignof(TLogEntry)));
    for (int I = 0; I < Dirs; ++I) {
        std::snprintf(Name, sizeof Name, "D%07d", I);
        ::new (Items + I) TLogEntry(0x10, 0x2B4A6C21, 0, Name);
        Items[I].SubDir = Shared;
    }
    D->Root =
        D->Arena().New<TEntryCollection>(Items, Dirs, TEntryCollection::GrownLimit(Dirs), TEntryCollection::GrowBy);
    return D;
}

// One run of held keys in a new browser window on Disk; Prepare runs first, untimed.
void HeldKeys(TCatalogApp& App, TKeyRepeatTerminal& Term, std::unique_ptr<TDiskLog> Disk, uint16_t Key, int Keys,
              double IntervalMs, const char* Title, const std::function<void(TLogWindow&)>& Prepare) {
    OpenBrowser(std::move(Disk));
    App.ProcessEvents();
    auto* Window = dynamic_cast<TLogWindow*>(Message(App.DeskTop, evBroadcast, cmQueryLogWindow, nullptr));
    Prepare(*Window);
    App.ProcessEvents();
    auto* Counter = Window->Insert(std::make_unique<TTotalsCounter>());
    Term.Repeat(Key, Keys, std::chrono::microseconds(long(IntervalMs * 1000)));
    App.Run();

    std::vector<double> T = Term.Times;
    std::sort(T.begin(), T.end());
    double Sum = 0;
    for (double V : T) Sum += V;
    std::printf("%s, a key every %.1f ms\n", Title, IntervalMs);
    std::printf("  keys timed               %zu (focus ended on line %d of %d)\n", T.size(), Window->Tree->Foc,
                Window->Tree->Limit.Y);
    if (!T.empty())
        std::printf("  per key: mean %.3f ms, median %.3f ms, 99th %.3f ms, max %.3f ms  (goal: each under 2 ms)\n",
                    Sum / double(T.size()), T[T.size() / 2], T[T.size() * 99 / 100], T.back());
    std::printf("  listings completed       %d of %zu started (the others dropped for the next key)\n",
                Counter->Completed, T.size());
    Window->Close();
    App.ProcessEvents();
}

}  // namespace

int main(int Argc, char** Argv) {
    const int Dirs = Argc > 1 ? std::atoi(Argv[1]) : 1000;
    const int Files = Argc > 2 ? std::atoi(Argv[2]) : 16380;
    const double IntervalMs = Argc > 3 ? std::atof(Argv[3]) : 5.0;
    const std::string Resources = Argc > 4 ? Argv[4] : catbench::BuildResourceFile();
    RegisterCatalogTypes();

    auto Backend = std::make_unique<TKeyRepeatTerminal>();
    TKeyRepeatTerminal& Term = *Backend;
    Term.PushKey(kbEsc);  // the about box
    TCatalogApp App(std::move(Backend), Resources);
    App.ProcessEvents();

    const std::string Title =
        "Down through " + std::to_string(Dirs) + " directories of " + std::to_string(Files) + " files";
    HeldKeys(App, Term, Catalogue(Dirs, Files), kbDown, Dirs, IntervalMs, Title.c_str(), [](TLogWindow&) {});

    HeldKeys(App, Term, Catalogue(Dirs, Files), kbDown, std::min(Dirs, 300), 33.3,
             (Title + ", at the usual key repeat").c_str(), [](TLogWindow&) {});

    auto Big = std::make_unique<TDiskLog>();
    catbench::BuildCatalogue(*Big, 1000000);
    HeldKeys(
        App, Term, std::move(Big), kbUp, 1000, IntervalMs, "Up from the bottom of a million entries, all expanded",
        [](TLogWindow& W) {
            const auto T0 = std::chrono::steady_clock::now();
            TEvent Star = TEvent::Key(CharKeyCode('*'), 0);
            W.Tree->HandleEvent(Star);
            const double Ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - T0).count();
            TEvent End = TEvent::Key(kbCtrlPgDn, 0);
            W.Tree->HandleEvent(End);
            std::printf("\"*\" on the drive line of a million entries: %d lines in %.1f ms\n", W.Tree->Limit.Y, Ms);
        });
    return 0;
}
