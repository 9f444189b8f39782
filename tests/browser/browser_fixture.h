// Browser windows on the framework's application in memory: small catalogues built by
// hand, OpenBrowser, and a view in front of the windows that hears every cmDirFocused.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/dir_tree.h"
#include "browser/log_window.h"
#include "browser/open_browser.h"
#include "common/commands.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/desktop.h"
#include "support/hand_catalog.h"
#include "support/screen_text.h"
#include "support/test_app.h"
#include "support/text.h"

// Hears cmDirFocused in front of every window without taking part otherwise.
class TDirFocusRecorder : public TView {
public:
    TDirFocusRecorder() : TView(TRect(0, 0, 0, 0)) { EventMask = evBroadcast; }
    void HandleEvent(TEvent& E) override {
        if (E.What == evBroadcast && E.Message.Command == cmDirFocused)
            Paths.push_back(*static_cast<const std::string*>(E.Message.InfoPtr));
    }
    const TStreamRec* StreamRec() const override { return nullptr; }
    std::vector<std::string> Paths;
};

// The framework's application with the program's idle step: evIdle to the desktop.
class TBrowserTestApp : public TTestApp {
public:
    using TTestApp::TTestApp;
    void Idle() override {
        TTestApp::Idle();
        Message(DeskTop, evIdle, 0, nullptr);
    }
    // The program's message box takes the focus, and the windows redraw their views,
    // while the failure is reported.
    void OutOfMemory() override {
        ++OutOfMemoryCalls;
        if (DeskTop)
            DeskTop->ForEach([](TView* V) {
                if (auto* G = dynamic_cast<TGroup*>(V)) G->Redraw();
            });
    }
    int OutOfMemoryCalls = 0;
};

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto B = std::make_unique<TMemoryBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TBrowserTestApp>(std::move(B));
    }
    void TearDown() override { App.reset(); }

    // Opens a browser on Disk and returns its window (the desktop's front browser).
    TLogWindow& Open(std::unique_ptr<TDiskLog> Disk) {
        OpenBrowser(std::move(Disk));
        auto* W = dynamic_cast<TLogWindow*>(Message(App->DeskTop, evBroadcast, cmQueryLogWindow, nullptr));
        EXPECT_NE(W, nullptr);
        return *W;
    }
    // Puts the recorder in front of the windows, from now on.
    TDirFocusRecorder& Record() {
        if (!Recorder) Recorder = App->DeskTop->Insert(std::make_unique<TDirFocusRecorder>());
        return *Recorder;
    }
    void Keys(std::initializer_list<uint16_t> Codes) {
        for (uint16_t K : Codes) Term->PushKey(K);
        App->ProcessEvents();
    }
    void Type(std::string_view Text) {
        Term->PushText(Text);
        App->ProcessEvents();
    }
    std::string CodePageRow(int Y, int X = 0, int Len = -1) const {
        return ScreenCodePageRow(Term->Screen(), Y, X, Len);
    }
    // The tree's lines as a terminal shows them (graph and text), without the padding
    // on the right.
    std::vector<std::string> TreeLines(const TLogWindow& W) const {
        std::vector<std::string> Lines;
        const TPoint At = W.Tree->MakeGlobal({0, 0});
        for (int Y = 0; Y < W.Tree->Size.Y; ++Y) {
            const std::string L = TrimRight(ScreenUtf8Row(Term->Screen(), At.Y + Y, At.X, W.Tree->Size.X));
            if (!L.empty()) Lines.push_back(L);
        }
        return Lines;
    }

    std::unique_ptr<TBrowserTestApp> App;
    TMemoryBackend* Term = nullptr;
    TDirFocusRecorder* Recorder = nullptr;
};
