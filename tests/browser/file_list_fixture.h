// A framework application whose idle step sends evIdle to the desktop, as the
// program's does, and windows laid out like a browser window: a selectable pane on the
// left (standing for the tree), the file list with its two scroll bars on the right,
// and a view under it that records every cmTotalsChanged.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/file_list.h"
#include "browser/file_totals.h"
#include "common/commands.h"
#include "common/resources.h"
#include "listing/display_settings.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/desktop.h"
#include "platform/views/scrollbar.h"
#include "platform/views/window.h"
#include "support/hand_catalog.h"
#include "support/settings_fixture.h"
#include "support/test_app.h"

class TIdleApp : public TTestApp {
public:
    using TTestApp::TTestApp;
    void Idle() override {
        TTestApp::Idle();
        ++IdlePasses;
        Message(DeskTop, evIdle, 0, nullptr);
    }
    void OutOfMemory() override { ++OutOfMemoryCalls; }
    int IdlePasses = 0;
    int OutOfMemoryCalls = 0;
};

// Remembers each report with the list's range at that moment.
class TTotalsCatcher : public TView {
public:
    struct Report {
        TFileTotals Totals;
        int Range;
    };
    TTotalsCatcher(const TRect& R, const TListViewer*& AList) : TView(R), List(AList) { EventMask = evBroadcast; }
    void HandleEvent(TEvent& E) override {
        TView::HandleEvent(E);
        if (E.What == evBroadcast && E.Message.Command == cmTotalsChanged)
            Reports.push_back({*static_cast<const TFileTotals*>(E.Message.InfoPtr), List ? List->Range : -1});
    }
    std::vector<Report> Reports;
    const TListViewer*& List;
};

// The left pane: a plain list viewer, selectable, so Tab moves between the panes.
class TOtherPane : public TListViewer {
public:
    using TListViewer::TListViewer;
};

template <class List = TFileList>
struct TListWindow {
    TWindow* Window = nullptr;
    List* Files = nullptr;
    TScrollBar* HBar = nullptr;
    TScrollBar* VBar = nullptr;
    TTotalsCatcher* Totals = nullptr;
    const TListViewer* ListRef = nullptr;
};

// Builds a 75 by 16 window at (X, Y) of the desktop showing Disk, with the geometry of
// a browser window, and inserts it. The tree pane is focused, as in a new browser.
template <class List = TFileList>
std::unique_ptr<TListWindow<List>> InsertListWindow(TDeskTop& Desk, const TDiskLog& Disk, int X = 2, int Y = 1) {
    auto W = std::make_unique<TListWindow<List>>();
    const int Wd = 75, H = 16, T = Wd / 3;
    auto Win = std::make_unique<TWindow>(TRect(0, 0, Wd, H), "TEST", wnNoNumber);
    auto Bar = [&](TRect R, uint8_t Grow) {
        auto B = std::make_unique<TScrollBar>(R);
        B->Options |= ofPostProcess;
        B->GrowMode = Grow;
        return Win->Insert(std::move(B));
    };
    auto* TreeV = Bar(TRect(T - 1, 1, T, H - 1), gfGrowHiY);
    auto* TreeH = Bar(TRect(2, H - 1, T - 2, H), gfGrowLoY | gfGrowHiY);
    auto Other = std::make_unique<TOtherPane>(TRect(1, 1, T - 1, H - 1), 1, TreeH, TreeV);
    Other->Options |= ofFramed;
    Win->Insert(std::move(Other));
    W->VBar = Bar(TRect(Wd - 1, 1, Wd, H - 4), gfGrowLoX | gfGrowHiX | gfGrowHiY);
    W->HBar = Bar(TRect(T + 1, H - 4, Wd - 2, H - 3), gfGrowLoY | gfGrowHiX | gfGrowHiY);
    W->HBar->SetRange(0, 40);
    auto L = std::make_unique<List>(TRect(T, 1, Wd - 1, H - 4), W->HBar, W->VBar);
    L->Options |= ofFramed;
    L->GrowMode = gfGrowHiX | gfGrowHiY;
    L->DiskLog = &Disk;
    W->Files = Win->Insert(std::move(L));
    W->ListRef = W->Files;
    auto Catcher = std::make_unique<TTotalsCatcher>(TRect(T + 2, H - 3, Wd - 1, H - 2), W->ListRef);
    W->Totals = Win->Insert(std::move(Catcher));
    Win->SelectNext(false);
    Win->Options |= ofTileable;
    Win->MoveTo(X, Y);
    W->Window = Desk.Insert(std::move(Win));
    return W;
}

class FileListTest : public DisplaySettingsTest {
protected:
    void SetUp() override {
        DisplaySettingsTest::SetUp();
        auto B = std::make_unique<TMemoryBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TIdleApp>(std::move(B));
    }
    void TearDown() override {
        App.reset();
        DisplaySettingsTest::TearDown();
    }

    // Tells the desktop a directory was focused, as the tree does.
    void Focus(const std::string& Path) {
        Message(App->DeskTop, evBroadcast, cmDirFocused, const_cast<std::string*>(&Path));
    }
    // Runs the loop until nothing is left to do (every list filled).
    void Settle() { App->ProcessEvents(); }
    std::string CodePageRow(int Y) const { return Term->CodePageRow(Y); }
    // Line I of the list of a window at (2,1): screen column 27, row 3 + I.
    std::string ListLine(int I, int X = 27, int Y = 3) const { return CodePageRow(Y + I).substr(size_t(X), 47); }

    TMemoryBackend* Term = nullptr;
    std::unique_ptr<TIdleApp> App;
};
