// Browser windows in the real application: the idle step enables the command sets
// while a browser is there, and Close All closes every browser and nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "browser/log_window.h"
#include "browser/open_browser.h"
#include "catalog/catalog_builder.h"
#include "common/commands.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"
#include "support/app_fixture.h"

namespace {

// The root holds README.TXT and DOS (which holds nothing).
std::unique_ptr<TDiskLog> SmallDisk() {
    auto D = std::make_unique<TDiskLog>();
    D->VolumeLabel.Assign("SMALL");
    D->Drive.Assign("C:");
    TCatalogBuilder B(D->Arena());
    B.BeginDirectory();
    B.Add(TLogEntry(0x20, 0, 512, "README.TXT"));
    B.Add(TLogEntry(0x10, 0, 0, "DOS"));
    D->Root = B.EndDirectory();
    return D;
}

int BrowserCount(TDeskTop& Desk) {
    int N = 0;
    Desk.ForEach([&](TView* V) { N += dynamic_cast<TLogWindow*>(V) != nullptr; });
    return N;
}

TEST_F(AppTest, BrowserCommandSetsFollowTheFrontBrowserAndItsFocusedList) {
    TCatalogApp& App = Start();
    struct TState {
        bool LogWindow, FileList;
    };
    auto Expect = [&](const char* When, TState S) {
        SCOPED_TRACE(When);
        for (uint16_t C : {32, 33, 34}) EXPECT_EQ(TView::CommandEnabled(C), S.LogWindow) << C;
        for (uint16_t C = 103; C <= 114; ++C) EXPECT_EQ(TView::CommandEnabled(C), S.FileList) << C;
    };
    Expect("no browser", {false, false});
    OpenBrowser(SmallDisk());
    App.ProcessEvents();
    Expect("a browser, its tree focused", {true, false});
    Term->PushKey(kbTab);
    App.ProcessEvents();
    Expect("its list focused, one line", {true, true});
    Term->PushKey(kbShiftTab);
    Term->PushKey(kbDown);  // DOS: nothing to list
    Term->PushKey(kbTab);
    App.ProcessEvents();
    Expect("its list focused, empty", {true, false});
    Term->PushKey(kbAltF3);
    App.ProcessEvents();
    Expect("closed", {false, false});
}

TEST_F(AppTest, CloseAllClosesEveryBrowserAndLeavesOtherWindows) {
    TCatalogApp& App = Start();
    OpenBrowser(SmallDisk());
    OpenBrowser(SmallDisk());
    App.InsertWindow(std::make_unique<TWindow>(TRect(5, 5, 40, 12), "Search Results", wnNoNumber));
    App.ProcessEvents();
    ASSERT_EQ(BrowserCount(*App.DeskTop), 2);
    Term->PushCommand(cmCloseAll);
    App.ProcessEvents();
    EXPECT_EQ(BrowserCount(*App.DeskTop), 0);
    EXPECT_EQ(App.DeskTop->Count(), 2u);  // the background and the other window
    EXPECT_NE(Term->Find("Search Results"), TPoint(-1, -1));
}

// Two browsers do not fit side by side on 80 columns (each needs 48): Tile stacks them,
// each the desktop's width, one above the other.
TEST_F(AppTest, TileStacksTwoBrowsersThatDoNotFitSideBySide) {
    TCatalogApp& App = Start();
    OpenBrowser(SmallDisk());
    OpenBrowser(SmallDisk());
    App.ProcessEvents();
    Term->PushCommand(cmTile);
    App.ProcessEvents();
    std::vector<TRect> Tiles;
    App.DeskTop->ForEach([&](TView* V) {
        if (dynamic_cast<TLogWindow*>(V)) Tiles.push_back(V->GetBounds());
    });
    EXPECT_EQ(Tiles, (std::vector<TRect>{TRect(0, 0, 80, 11), TRect(0, 11, 80, 23)}));
    EXPECT_NE(CodePageRow(1).find(" SMALL "), std::string::npos) << CodePageRow(1);
    EXPECT_NE(CodePageRow(12).find(" SMALL "), std::string::npos) << CodePageRow(12);
}

}  // namespace
