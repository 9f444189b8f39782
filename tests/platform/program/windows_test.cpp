// Windows on the desktop: the frame, moving and resizing with the mouse and keyboard,
// zoom, close, next/previous window, Tab between views.
#include <gtest/gtest.h>

#include <memory>

#include "platform/program/application.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/desktop.h"
#include "platform/views/frame.h"
#include "platform/views/window.h"
#include "support/screen_text.h"
#include "support/test_app.h"

namespace {

// Runs whole windows inside an application on an 80 by 25 in-memory terminal and checks their
// bounds, drawn cells and stacking order. Tests put windows on the desktop through Add, mostly
// queue mouse, key or command input on Term, and call Run, which handles the queue before it
// repaints. Mouse and cell positions are screen coordinates while window bounds are desktop
// coordinates, so a window whose top is 2 is grabbed at screen row 3. Term and the window pointers
// are borrowed, since App and the desktop take over the objects.
class ViewsWindow : public testing::Test {
protected:
    void SetUp() override {
        auto B = std::make_unique<TMemoryBackend>(80, 25);
        // Taken before the move below, which leaves B empty.
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
    }
    // A window at desktop position R (the desktop starts on screen row 1).
    TWindow* Add(TRect R, int16_t Number = wnNoNumber, std::string_view Title = "Win") {
        return App->InsertWindow(std::make_unique<TWindow>(R, Title, Number));
    }
    void Run() {
        App->ProcessEvents();
        App->RedrawAll();
    }
    TMemoryBackend* Term = nullptr;
    std::unique_ptr<TTestApp> App;
};

TEST_F(ViewsWindow, FrameShowsTitleIconsNumberAndResizeCorner) {
    Add(TRect(0, 0, 20, 8), 3);
    Run();
    // The desktop starts on screen row 1.
    EXPECT_EQ(ScreenPicture(Term->Screen(), TRect(0, 1, 20, 9)),
              "╔═[■]══ Win ═3═[↑]═╗\n"
              "║                  ║\n"
              "║                  ║\n"
              "║                  ║\n"
              "║                  ║\n"
              "║                  ║\n"
              "║                  ║\n"
              "╚═════════════════─┘\n");
    // Screen row 8 is desktop row 7, the window's bottom line. Both cells belong to that same
    // line, so a difference in colour can only come from the corner icon.
    EXPECT_NE(Term->AttrAt(18, 8), Term->AttrAt(10, 8)) << "the corner is drawn as an icon";
    // The inactive window behind gets a single frame and no icons.
    Add(TRect(30, 0, 50, 8));
    // A newly inserted window becomes the active one, so number 3 falls back to the inactive look
    // without being touched.
    Run();
    EXPECT_EQ(ScreenPicture(Term->Screen(), TRect(0, 1, 50, 9)),
              "┌────── Win ─3─────┐░░░░░░░░░░╔═[■]══ Win ═══[↑]═╗\n"
              "│                  │░░░░░░░░░░║                  ║\n"
              "│                  │░░░░░░░░░░║                  ║\n"
              "│                  │░░░░░░░░░░║                  ║\n"
              "│                  │░░░░░░░░░░║                  ║\n"
              "│                  │░░░░░░░░░░║                  ║\n"
              "│                  │░░░░░░░░░░║                  ║\n"
              "└──────────────────┘░░░░░░░░░░╚═════════════════─┘\n");
}

TEST_F(ViewsWindow, DraggingTheTopLineMovesTheWindow) {
    TWindow* W = Add(TRect(5, 2, 25, 10));
    // Desktop row 2 is the window's top line. The drag goes 10 right and 3 down, which turns (5,
    // 2, 25, 10) into (15, 5, 35, 13) with the size unchanged.
    Term->Drag({10, 3}, {20, 6});
    Run();
    EXPECT_EQ(W->GetBounds(), TRect(15, 5, 35, 13));
    EXPECT_EQ(Term->CharAt(15, 6), 0xC9);
    EXPECT_EQ(Term->CharAt(5, 3), 0xB0) << "the old place shows the desktop again";
}

TEST_F(ViewsWindow, DraggingTheCornerResizesWithinLimitsAndChildrenFollow) {
    TWindow* W = Add(TRect(0, 0, 30, 12));
    auto* Right = W->Insert(std::make_unique<TView>(TRect(20, 1, 29, 2)));
    // With both horizontal edges tied to the owner's right edge the view moves instead of
    // stretching: the window grows from 30 to 40 columns, so 20..29 becomes 30..39.
    Right->GrowMode = gfGrowLoX | gfGrowHiX;
    // The corner is the window's bottom-right cell: (29, 11) on the desktop, row 12 on screen.
    Term->Drag({29, 12}, {39, 15});
    Run();
    EXPECT_EQ(W->Size, (TPoint{40, 15}));
    EXPECT_EQ(Right->GetBounds(), TRect(30, 1, 39, 2));
    // The corner of the 40 by 15 window now lies on screen row 15. Dropping it at (2, 2) asks for
    // 3 columns and 2 rows, so the lower limit decides the size.
    Term->Drag({39, 15}, {2, 2});
    Run();
    EXPECT_EQ(W->Size, TWindow::MinWinSize);
}

TEST_F(ViewsWindow, KeyboardResizeMovesWithArrowsAndGrowsWithShiftArrows) {
    TWindow* W = Add(TRect(5, 5, 25, 15));
    Term->PushCommand(cmResize);
    Term->PushKey(kbRight);
    Term->PushKey(kbDown);
    // The two plain arrows have moved the window to (6, 6, 26, 16); Shift+Right then pushes just
    // the right edge out to 27. Enter accepts the result.
    Term->PushKey(kbRight, kbLeftShift);
    Term->PushKey(kbEnter);
    Run();
    EXPECT_EQ(W->GetBounds(), TRect(6, 6, 27, 16));
    // Left would take the window to column 5, but Esc drops the whole second round and returns to
    // the bounds that Enter accepted in the first.
    Term->PushCommand(cmResize);
    Term->PushKey(kbLeft);
    Term->PushKey(kbEsc);
    Run();
    EXPECT_EQ(W->GetBounds(), TRect(6, 6, 27, 16)) << "Esc puts it back";
}

TEST_F(ViewsWindow, ZoomFillsTheDesktopAndRestores) {
    TWindow* W = Add(TRect(5, 5, 25, 15));
    Term->PushCommand(cmZoom);
    Run();
    EXPECT_EQ(W->GetBounds(), TRect(0, 0, 80, 23));
    // The icon sits four cells before the right end: column 16 in a window 20 wide, 76 in one 80
    // wide.
    EXPECT_EQ(Term->CharAt(76, 1), 0x12) << "the zoom icon turns into the restore icon";
    // A double click on the top line zooms back.
    Term->DoubleClick({40, 1});
    Run();
    EXPECT_EQ(W->GetBounds(), TRect(5, 5, 25, 15));
}

TEST_F(ViewsWindow, CloseIconClosesUnlessTheWindowRefuses) {
    struct TKeeper : TWindow {
        using TWindow::TWindow;
        bool Valid(uint16_t C) override { return C != cmClose; }
    };
    // Inserted before W so that W ends up in front and current. Once W is closed, the later
    // cmClose finds this window.
    App->DeskTop->Insert(std::make_unique<TKeeper>(TRect(40, 0, 60, 8), "Keep", 0));
    TWindow* W = Add(TRect(0, 0, 20, 8));
    // The background is counted too, so the checks compare with this number instead of a fixed
    // one.
    size_t Before = App->DeskTop->Count();
    Term->Click({3, 1});
    Run();
    EXPECT_EQ(App->DeskTop->Count(), Before - 1);
    // W serves only as an address here; the window has left the desktop and must not be used
    // through it.
    EXPECT_NE(App->DeskTop->Current, W);
    Term->PushCommand(cmClose);
    Run();
    EXPECT_EQ(App->DeskTop->Count(), Before - 1) << "Valid(cmClose) said no";
}

TEST_F(ViewsWindow, NextBringsTheBackWindowForwardAndPrevSendsTheFrontBack) {
    TWindow* A = Add(TRect(0, 0, 20, 8));
    TWindow* B = Add(TRect(5, 2, 25, 10));
    TWindow* C = Add(TRect(10, 4, 30, 12));
    EXPECT_EQ(App->DeskTop->Current, C);
    // Front to back the order is C, B, A. Next makes it A, C, B, and the later cmPrev puts A
    // behind again: C, B, A.
    Term->PushKey(kbF6);  // bound to cmNext by the status line
    Run();
    EXPECT_EQ(App->DeskTop->Current, A);
    EXPECT_EQ(App->DeskTop->First(), A);
    Term->PushCommand(cmPrev);
    Run();
    EXPECT_EQ(App->DeskTop->Current, C);
    EXPECT_EQ(App->DeskTop->Last()->Next, nullptr);
    EXPECT_EQ(App->DeskTop->At(1), A) << "just in front of the background";
    (void)B;
}

TEST_F(ViewsWindow, WindowCommandsFollowTheSelectedWindow) {
    EXPECT_FALSE(TView::CommandEnabled(cmClose));
    TWindow* W = Add(TRect(0, 0, 20, 8));
    EXPECT_TRUE(TView::CommandEnabled(cmClose));
    EXPECT_TRUE(TView::CommandEnabled(cmZoom));
    W->Close();
    App->ProcessEvents();
    EXPECT_FALSE(TView::CommandEnabled(cmClose));
}

TEST_F(ViewsWindow, TabMovesTheFocusInsideTheWindow) {
    TWindow* W = Add(TRect(0, 0, 30, 10));
    auto Make = [](int X) {
        auto V = std::make_unique<TView>(TRect(X, 1, X + 5, 2));
        V->Options |= ofSelectable;
        return V;
    };
    TView* First = W->Insert(Make(1));
    TView* Second = W->Insert(Make(10));
    // Second became current when it was inserted last, so the starting point has to be set by
    // hand.
    First->Select();
    Term->PushKey(kbTab);
    Run();
    EXPECT_EQ(W->Current, Second);
    Term->PushKey(kbShiftTab);
    Run();
    EXPECT_EQ(W->Current, First);
    EXPECT_TRUE(First->GetState(sfFocused));
}

}  // namespace
