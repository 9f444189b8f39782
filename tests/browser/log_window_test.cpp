// The browser window: where it opens and how large, the rectangles of its views and how
// they follow the window, its title and limits, its answers to the application's
// questions, cmCloseAll, and the totals line.
#include <gtest/gtest.h>

#include "browser/detail/totals_line.h"
#include "browser/file_list.h"
#include "browser/note_line.h"
#include "browser_fixture.h"
#include "platform/views/palettes.h"
#include "platform/views/scrollbar.h"
#include "platform/views/window.h"

namespace {

using BrowserWindow = BrowserTest;

// A catalogue that counts its releases.
class TCountedDisk : public TDiskLog {
public:
    explicit TCountedDisk(int& ACount) : Count(ACount) {
        VolumeLabel.Assign("COUNTED");
        Drive.Assign("C:");
    }
    ~TCountedDisk() override { ++Count; }
    int& Count;
};

TEST_F(BrowserWindow, TheFirstOpensAt2_1With75By16TitledWithTheLabel) {
    TLogWindow& W = Open(MakeDisk({Dir("DOS")}, "NOLABEL"));
    EXPECT_EQ(W.GetBounds(), TRect(2, 1, 77, 17));
    EXPECT_EQ(W.Options & ofTileable, ofTileable);
    EXPECT_EQ(W.Number, wnNoNumber);
    EXPECT_EQ(W.Current, W.Tree);
    EXPECT_EQ(W.Tree->Cursor, TPoint(0, 0));
    EXPECT_TRUE(Term->CursorShown());
    EXPECT_EQ(Term->CursorPos(), W.Tree->MakeGlobal({0, 0}));
    // On the screen: the desktop starts on line 1.
    const std::string Top = ScreenUtf8Row(Term->Screen(), 2, 2, 75);
    EXPECT_EQ(Top.rfind("╔", 0), 0u) << Top;
    EXPECT_NE(Top.find(" NOLABEL "), std::string::npos) << Top;
    EXPECT_EQ(ScreenUtf8Row(Term->Screen(), 3, 3, 5), "└──C:");
    EXPECT_EQ(ScreenUtf8Row(Term->Screen(), 17, 2, 1), "╚");
}

TEST_F(BrowserWindow, ViewsFollowTheirGrowModesAndTheTreeKeepsItsWidth) {
    TLogWindow& W = Open(MakeDisk({Dir("DOS")}));
    struct TCase {
        const char* What;
        const TView* View;
        TRect At75By16, At60By10;
    };
    const TCase Cases[] = {
        {"tree's vertical bar", W.Tree->VScrollBar, {24, 1, 25, 15}, {24, 1, 25, 9}},
        {"tree's horizontal bar", W.Tree->HScrollBar, {2, 15, 23, 16}, {2, 9, 23, 10}},
        {"tree", W.Tree, {1, 1, 24, 15}, {1, 1, 24, 9}},
        {"list's vertical bar", W.FileList->VScrollBar, {74, 1, 75, 12}, {59, 1, 60, 6}},
        {"list's horizontal bar", W.FileList->HScrollBar, {26, 12, 73, 13}, {26, 6, 58, 7}},
        {"file list", W.FileList, {25, 1, 74, 12}, {25, 1, 59, 6}},
        {"totals line", W.Totals, {27, 13, 74, 14}, {27, 7, 59, 8}},
        {"note line", W.NoteLine, {27, 14, 74, 15}, {27, 8, 59, 9}},
    };
    for (const TCase& C : Cases) EXPECT_EQ(C.View->GetBounds(), C.At75By16) << C.What;
    W.GrowTo(60, 10);
    for (const TCase& C : Cases) EXPECT_EQ(C.View->GetBounds(), C.At60By10) << C.What;
    for (const TCase& C : Cases)
        EXPECT_EQ(C.View->Options & ofPostProcess, dynamic_cast<const TScrollBar*>(C.View) ? ofPostProcess : 0)
            << C.What;
    EXPECT_EQ(W.FileList->HScrollBar->MaxVal, 40);

    // No narrower than 48 columns, no lower than 6 lines.
    W.GrowTo(10, 2);
    EXPECT_EQ(W.Size, TPoint(48, 6));
    EXPECT_EQ(W.Tree->Size.X, 23);
}

TEST_F(BrowserWindow, EachNextOpensOneStepFromTheFrontBrowserWithItsSize) {
    TLogWindow& First = Open(MakeDisk({}));
    First.Locate(TRect(10, 3, 60, 15));  // moved and resized by the user
    TLogWindow& Second = Open(MakeDisk({}));
    EXPECT_EQ(Second.GetBounds(), TRect(11, 4, 61, 16));
    EXPECT_EQ(Second.Tree->Size.X, 23);
    EXPECT_EQ(Second.Totals->GetBounds(), TRect(27, 9, 49, 10));

    // A window that is no browser in front (search results) is passed over.
    App->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 8), "Search Results", wnNoNumber));
    TLogWindow& Third = Open(MakeDisk({}));
    EXPECT_EQ(Third.GetBounds(), TRect(12, 5, 62, 17));

    // At the desktop's edges the windows get smaller, down to 48 by 6, and stay on it.
    TLogWindow* Last = &Third;
    for (int I = 0; I < 6; ++I) Last = &Open(MakeDisk({}));
    EXPECT_EQ(Last->GetBounds(), TRect(18, 11, 68, 23));
    Last = &Open(MakeDisk({}));
    EXPECT_EQ(Last->GetBounds(), TRect(19, 12, 69, 23));
    for (int I = 0; I < 13; ++I) Last = &Open(MakeDisk({}));
    EXPECT_EQ(Last->GetBounds(), TRect(32, 17, 80, 23));
    EXPECT_EQ(Open(MakeDisk({})).GetBounds(), TRect(32, 17, 80, 23));
}

// A zoomed front window hands on the size and place it has when not zoomed: the new
// one is not zoomed, and zooms to the whole desktop.
TEST_F(BrowserWindow, TheNextAfterAZoomedOneTakesItsUnzoomedPlace) {
    TLogWindow& First = Open(MakeDisk({}));
    First.Locate(TRect(10, 3, 60, 15));
    First.Zoom();
    ASSERT_EQ(First.GetBounds(), TRect(0, 0, 80, 23));
    TLogWindow& Second = Open(MakeDisk({}));
    EXPECT_EQ(Second.GetBounds(), TRect(11, 4, 61, 16));
    EXPECT_FALSE(Second.IsZoomed());
    EXPECT_EQ(Term->Screen().At(61 - 4, 4 + 1).Ch, 0x18) << "the zoom icon, not the unzoom one";
    Second.Zoom();
    EXPECT_EQ(Second.GetBounds(), TRect(0, 0, 80, 23));
    Second.Zoom();
    EXPECT_EQ(Second.GetBounds(), TRect(11, 4, 61, 16));
}

TEST_F(BrowserWindow, AnswersTheQueryForABrowserAndClosesOnCloseAll) {
    EXPECT_EQ(Message(App->DeskTop, evBroadcast, cmQueryLogWindow, nullptr), nullptr);
    int Released = 0;
    Open(std::make_unique<TCountedDisk>(Released));
    TLogWindow& Front = Open(std::make_unique<TCountedDisk>(Released));
    auto* Other = App->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 30, 8), "Search Results", wnNoNumber));
    EXPECT_EQ(Message(App->DeskTop, evBroadcast, cmQueryLogWindow, nullptr), &Front);
    // The tree is focused: no file list to speak of.
    EXPECT_EQ(Message(&Front, evBroadcast, cmQueryFileList, nullptr), nullptr);

    Message(App->DeskTop, evBroadcast, cmCloseAll, nullptr);
    App->ProcessEvents();
    EXPECT_EQ(Released, 2);
    EXPECT_EQ(Message(App->DeskTop, evBroadcast, cmQueryLogWindow, nullptr), nullptr);
    EXPECT_EQ(Other->Owner, App->DeskTop);
}

TEST_F(BrowserWindow, LowMemoryReleasesTheWindowAndItsCatalogue) {
    int Released = 0;
    App->Low = true;
    OpenBrowser(std::make_unique<TCountedDisk>(Released));
    EXPECT_EQ(Released, 1);
    EXPECT_EQ(App->OutOfMemoryCalls, 1);
    EXPECT_EQ(Message(App->DeskTop, evBroadcast, cmQueryLogWindow, nullptr), nullptr);
}

TEST_F(BrowserWindow, TotalsLineShowsTheLastReportInSixtyFourBits) {
    TLogWindow& W = Open(MakeDisk({}));
    const TPoint At = W.Totals->MakeGlobal({0, 0});
    auto Shown = [&] { return TrimRight(CodePageRow(At.Y, At.X, W.Totals->Size.X)); };
    EXPECT_EQ(Shown(), "0 bytes in 0 files");
    struct TCase {
        TFileTotals Totals;
        const char* Text;
    };
    for (const TCase& C :
         {TCase{{1, 512}, "512 bytes in 1 files"}, TCase{{3, 6000000000}, "6000000000 bytes in 3 files"},
          TCase{{2, -5}, "-5 bytes in 2 files"}, TCase{{0, 0}, "0 bytes in 0 files"}}) {
        TFileTotals T = C.Totals;
        Message(&W, evBroadcast, cmTotalsChanged, &T);
        App->ProcessEvents();
        EXPECT_EQ(Shown(), C.Text);
    }
    // The colour of the file list's normal text, across the whole width.
    const TPalette AppPal = App->GetPalette();
    const auto Normal = static_cast<uint8_t>(AppPal[cpBlueWindow[5] - 1]);
    for (int X = 0; X < W.Totals->Size.X; ++X) EXPECT_EQ(Term->AttrAt(At.X + X, At.Y), Normal);
}

// Three files of 2,000,000,000 bytes in the root, DOS with two small ones, EMPTY
// without entries.
std::unique_ptr<TDiskLog> LargeFiles() {
    return MakeDisk({File("A.DAT", 2000000000), File("B.DAT", 2000000000), File("C.DAT", 2000000000),
                     Dir("DOS", {File("X.COM", 10), File("Y.COM", 20)}), Dir("EMPTY")});
}

TEST_F(BrowserWindow, TheFileListFollowsTheTreeAndTheTotalsTheFileList) {
    TLogWindow& W = Open(LargeFiles());
    const TPoint At = W.Totals->MakeGlobal({0, 0});
    auto Totals = [&] { return TrimRight(CodePageRow(At.Y, At.X, W.Totals->Size.X)); };
    // OpenBrowser announced the root; the list has taken its first entry already.
    EXPECT_EQ(W.FileList->Dir, "C:");
    EXPECT_EQ(W.FileList->Items.Count(), 1);
    App->ProcessEvents();
    EXPECT_EQ(Totals(), "6000000000 bytes in 3 files");
    EXPECT_NE(CodePageRow(W.FileList->MakeGlobal({0, 0}).Y).find("a        dat    1907M"), std::string::npos)
        << CodePageRow(W.FileList->MakeGlobal({0, 0}).Y);

    // A step in the tree starts a listing; the totals keep the last numbers until it
    // is complete.
    TEvent Down = TEvent::Key(kbDown, 0);
    W.Tree->HandleEvent(Down);
    EXPECT_EQ(W.FileList->Dir, "C:\\DOS");
    EXPECT_EQ(Totals(), "6000000000 bytes in 3 files");
    App->ProcessEvents();
    EXPECT_EQ(Totals(), "30 bytes in 2 files");
    Type("e");
    EXPECT_EQ(W.FileList->Dir, "C:\\EMPTY");
    EXPECT_EQ(Totals(), "0 bytes in 0 files");
}

TEST_F(BrowserWindow, OnlyTheFocusedPaneShowsItsScrollBarsAndAnswersForTheList) {
    TLogWindow& W = Open(LargeFiles());
    App->ProcessEvents();
    auto Shown = [](const TView* V) { return (V->State & sfVisible) != 0; };
    struct TState {
        bool TreeBars, ListBars, Answers;
    };
    auto Expect = [&](const char* When, TState S) {
        SCOPED_TRACE(When);
        EXPECT_EQ(Shown(W.Tree->VScrollBar), S.TreeBars);
        EXPECT_EQ(Shown(W.Tree->HScrollBar), S.TreeBars);
        EXPECT_EQ(Shown(W.FileList->VScrollBar), S.ListBars);
        EXPECT_EQ(Shown(W.FileList->HScrollBar), S.ListBars);
        EXPECT_EQ(Message(&W, evBroadcast, cmQueryFileList, nullptr) == &W, S.Answers);
    };
    Expect("opened", {true, false, false});
    Keys({kbTab});
    Expect("Tab to the list", {false, true, true});
    // On screen: the list's vertical bar on the frame's right line, none beside the tree.
    const TPoint Bar = W.FileList->VScrollBar->MakeGlobal({0, 0});
    EXPECT_EQ(ScreenUtf8Row(Term->Screen(), Bar.Y, Bar.X, 1), "▲");
    const TPoint TreeBar = W.Tree->VScrollBar->MakeGlobal({0, 0});
    EXPECT_EQ(CodePageRow(TreeBar.Y, TreeBar.X, 1), " ");
    Keys({kbShiftTab});
    Expect("Shift+Tab back", {true, false, false});
    // The focused list of an empty directory does not count.
    Type("e");
    Keys({kbTab});
    Expect("the list of EMPTY", {false, true, false});
    auto* Other = App->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 20, 6), "Other", wnNoNumber));
    App->ProcessEvents();
    Expect("another window in front", {false, false, false});
    Other->Close();
    App->ProcessEvents();
    Expect("in front again", {false, true, false});
}

}  // namespace
