// Start-up, the status views, the idle step and the screen-mode switch of the real
// application, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "app/memory_view.h"
#include "app/time_view.h"
#include "common/commands.h"
#include "platform/menus/menus.h"
#include "platform/menus/status_line.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"
#include "support/app_fixture.h"

namespace {

// Runs the real application on an in-memory terminal and checks what it draws, where its views sit
// and which commands it enables. A test calls Start, which resets DisplaySettings and closes the
// about box, then queues input on Term and lets the application work through it. Input for a modal
// box has to be supplied before the call that opens the box, because that call returns only once
// the box is closed. The application owns the terminal, so Term is good only until TearDown.
bool IsClockText(const std::string& S) { return std::regex_match(S, std::regex(R"(\d\d:\d\d:\d\d )")); }
// The whole string must match: leading blanks, digits, then at most one unit letter, so "
// 512K" passes and a blank after the number fails.
bool IsMemoryText(const std::string& S) { return std::regex_match(S, std::regex(R"( *\d+[KMGT]?)")); }

TEST_F(AppTest, AboutBoxShowsAtStartAndClosingItLeavesMenuClockStatusAndMemory) {
    Start();
    EXPECT_TRUE(Term->EverShowed("Version"));
    // Start has already sent the Esc that closes the box, so the text is found in the recorded
    // flushes but no longer on the screen; (-1, -1) means not found.
    EXPECT_EQ(Term->Find("Version"), TPoint(-1, -1));

    const std::string Top = CodePageRow(0);
    for (const char* Title : {"File", "Window", "Options", "Help"})
        EXPECT_NE(Top.find(Title), std::string::npos) << Title;
    // The clock's nine columns, 71 to 79, hold eight characters and a trailing blank.
    EXPECT_TRUE(IsClockText(Top.substr(71, 9))) << Top;

    const std::string Bottom = CodePageRow(24);
    EXPECT_NE(Bottom.find("Alt+X Exit"), std::string::npos) << Bottom;
    EXPECT_TRUE(IsMemoryText(Bottom.substr(70, 9))) << Bottom;
    // The memory view ends at column 78, one short of the clock above it, so the last column
    // belongs to the status line.
    EXPECT_EQ(Bottom[79], ' ');
}

TEST_F(AppTest, ViewsArePlacedByTheStartUpRules) {
    TCatalogApp& App = Start();
    ASSERT_NE(App.ClockView, nullptr);
    ASSERT_NE(App.FreeMemView, nullptr);
    // The right and bottom edges are exclusive: 80 - 71 gives nine columns, 1 - 0 one row.
    EXPECT_EQ(App.ClockView->GetBounds(), TRect(71, 0, 80, 1));
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(70, 24, 79, 25));
    EXPECT_EQ(App.StatusLine->GetBounds(), TRect(0, 24, 80, 25));
    EXPECT_EQ(App.MenuBar->GetBounds(), TRect(0, 0, 80, 1));
    EXPECT_EQ(TProgram::Application, &App);
    // Without a configuration file the settings keep their defaults.
    EXPECT_EQ(DisplaySettings.FileMask.Text(), "*.*");
    // The value is copied out first, because EXPECT_EQ takes its arguments by reference and this
    // is a field of a packed block.
    EXPECT_EQ(uint16_t{DisplaySettings.ColumnFlags}, 0x00FF);
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, 0);
    EXPECT_EQ(HiddenAttrMask, 30);
}

TEST_F(AppTest, StartsInTheScreenModeItFinds) {
    TCatalogApp& App = Start(80, 50);
    EXPECT_EQ(App.ScreenMode & smFont8x8, smFont8x8);
    // Nothing asked for this mode: it follows from the 50 rows the terminal had at the start.
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, 0x100);
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(70, 49, 79, 50));
}

// A window that answers the idle step's questions the way a browser window would.
class TFakeBrowser : public TWindow {
public:
    TFakeBrowser(bool AFileListFocused)
        : TWindow(TRect(0, 0, 30, 10), "Fake", wnNoNumber), FileListFocused(AFileListFocused) {
        Options |= ofTileable;
        // The counters and answers in HandleEvent depend on both kinds of event passing the mask.
        EventMask |= evBroadcast | evIdle;
    }
    // Read at each query, so a test can change the answer between two idle steps.
    bool FileListFocused;
    int CloseAllSeen = 0;
    int IdleSeen = 0;
    void HandleEvent(TEvent& E) override {
        TWindow::HandleEvent(E);
        if (E.What == evIdle) ++IdleSeen;
        if (E.What != evBroadcast) return;
        if (E.Message.Command == cmQueryLogWindow) {
            // Clearing the event is the answer yes; a query left as it is counts as no.
            ClearEvent(E);
        } else if (E.Message.Command == cmQueryFileList && FileListFocused) {
            ClearEvent(E);
        } else if (E.Message.Command == cmCloseAll) {
            // The event is not cleared here, so the broadcast goes on to the next window.
            ++CloseAllSeen;
        }
    }
};

// Checks the commands in Set one by one and passes over the others. C is 16 bits wide because an
// 8-bit counter would wrap at 255 and never end the loop.
void ExpectEnabled(const TCommandSet& Set, bool Enabled) {
    for (uint16_t C = 0; C < 256; ++C)
        if (Set.Has(C)) {
            EXPECT_EQ(TView::CommandEnabled(C), Enabled) << "command " << C;
        }
}

TEST_F(AppTest, IdleStepEnablesCommandsByWhatTheDesktopHolds) {
    TCatalogApp& App = Start();
    ExpectEnabled(LogWindowCommands, false);
    ExpectEnabled(FileListCommands, false);
    ExpectEnabled(TileCommands, false);

    // The desktop takes ownership; the returned pointer is only for watching and changing the
    // window.
    auto* Browser = App.DeskTop->Insert(std::make_unique<TFakeBrowser>(false));
    App.Idle();
    ExpectEnabled(LogWindowCommands, true);
    ExpectEnabled(FileListCommands, false);
    ExpectEnabled(TileCommands, true);

    Browser->FileListFocused = true;
    App.Idle();
    ExpectEnabled(FileListCommands, true);

    // A hidden window is still in the desktop but leaves nothing to tile.
    Browser->Hide();
    App.Idle();
    ExpectEnabled(TileCommands, false);

    // Browser is not used after this, since the window is no longer the desktop's.
    App.DeskTop->Remove(Browser);
    App.Idle();
    ExpectEnabled(LogWindowCommands, false);
    ExpectEnabled(FileListCommands, false);
}

TEST_F(AppTest, IdleStepSendsEvIdleToTheDesktop) {
    TCatalogApp& App = Start();
    auto* Browser = App.DeskTop->Insert(std::make_unique<TFakeBrowser>(false));
    // Idle is called directly rather than through ProcessEvents, so the number of idle steps is
    // exactly two.
    App.Idle();
    App.Idle();
    EXPECT_EQ(Browser->IdleSeen, 2);
}

TEST_F(AppTest, CloseAllIsBroadcastToEveryWindow) {
    TCatalogApp& App = Start();
    auto* A = App.DeskTop->Insert(std::make_unique<TFakeBrowser>(false));
    auto* B = App.DeskTop->Insert(std::make_unique<TFakeBrowser>(true));
    // The command is queued as a plain command, while the windows count only broadcasts: a count
    // of one each shows that the application turned it into a single broadcast.
    Term->PushCommand(cmCloseAll);
    App.ProcessEvents();
    EXPECT_EQ(A->CloseAllSeen, 1);
    EXPECT_EQ(B->CloseAllSeen, 1);
}

TEST_F(AppTest, TileAndCascadeArrangeTheDesktopsWindows) {
    TCatalogApp& App = Start();
    auto* A = App.DeskTop->Insert(std::make_unique<TFakeBrowser>(false));
    auto* B = App.DeskTop->Insert(std::make_unique<TFakeBrowser>(false));
    const TRect Desk = App.DeskTop->GetExtent();
    Term->PushCommand(cmTile);
    App.ProcessEvents();
    // Side by side, together covering the desktop.
    EXPECT_EQ(A->Size.Y, Desk.Height());
    EXPECT_EQ(B->Size.Y, Desk.Height());
    EXPECT_EQ(A->Size.X + B->Size.X, Desk.Width());
    // Intersect changes the rectangle it is called on, hence the copy; an empty result means the
    // windows do not overlap.
    TRect Shared = A->GetBounds();
    Shared.Intersect(B->GetBounds());
    EXPECT_TRUE(Shared.Empty());

    Term->PushCommand(cmCascade);
    App.ProcessEvents();
    // One behind the other, the front one offset down and to the right.
    EXPECT_EQ(A->GetBounds().B, Desk.B);
    EXPECT_EQ(B->GetBounds().B, Desk.B);
    EXPECT_NE(A->GetBounds().A, B->GetBounds().A);
}

TEST_F(AppTest, ScreenLinesTwiceReturnsWithViewsInPlace) {
    TCatalogApp& App = Start();
    Term->PushCommand(cmScreenLines);
    App.ProcessEvents();
    EXPECT_EQ(Term->Size().Y, 50);
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, 0x100);
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(70, 49, 79, 50));
    EXPECT_EQ(App.ClockView->GetBounds(), TRect(71, 0, 80, 1));
    EXPECT_TRUE(IsMemoryText(CodePageRow(49).substr(70, 9))) << CodePageRow(49);
    EXPECT_NE(CodePageRow(49).find("Alt+X Exit"), std::string::npos);

    // The same command toggles back, so the views must return to their 25-line places, with their
    // text redrawn there.
    Term->PushCommand(cmScreenLines);
    App.ProcessEvents();
    EXPECT_EQ(Term->Size().Y, 25);
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, 0);
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(70, 24, 79, 25));
    EXPECT_EQ(App.ClockView->GetBounds(), TRect(71, 0, 80, 1));
    EXPECT_TRUE(IsMemoryText(CodePageRow(24).substr(70, 9))) << CodePageRow(24);
    EXPECT_TRUE(IsClockText(CodePageRow(0).substr(71, 9))) << CodePageRow(0);
}

TEST_F(AppTest, ScreenLinesOnATerminalThatKeepsItsSizeLeavesTheModeClearAndSaysSo) {
    TCatalogApp& App = Start();
    // The terminal now ignores requests for another number of rows, so the switch to 50 lines
    // fails.
    Term->HonourRowRequests = false;
    Term->PushCommand(cmScreenLines);
    Term->PushKey(kbEnter);  // the notice
    App.ProcessEvents();
    EXPECT_TRUE(Term->EverShowed("The terminal keeps its 25 lines:"));
    EXPECT_EQ(Term->Size().Y, 25);
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, 0);
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(70, 24, 79, 25));
}

TEST_F(AppTest, ResizeKeepsEveryViewOnItsEdge) {
    TCatalogApp& App = Start();
    Term->SetSize(120, 40);
    App.ProcessEvents();
    EXPECT_EQ(App.MenuBar->GetBounds(), TRect(0, 0, 120, 1));
    // Both views keep their distance from the right edge: 120 - 9 = 111 for the clock, 120 - 10 =
    // 110 for the memory view.
    EXPECT_EQ(App.ClockView->GetBounds(), TRect(111, 0, 120, 1));
    EXPECT_EQ(App.StatusLine->GetBounds(), TRect(0, 39, 120, 40));
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(110, 39, 119, 40));
    EXPECT_TRUE(IsClockText(CodePageRow(0).substr(111, 9))) << CodePageRow(0);
    EXPECT_TRUE(IsMemoryText(CodePageRow(39).substr(110, 9))) << CodePageRow(39);
}

TEST_F(AppTest, ATerminalMadeTinyAndLargeAgainShowsTheStatusViewsWhole) {
    TCatalogApp& App = Start();
    // The first two sizes are narrower than the nine-column views. Events are processed after each
    // size, so that the views really go through the tiny layouts and must recover their full
    // width.
    for (TPoint Size : {TPoint{1, 1}, TPoint{5, 2}, TPoint{100, 30}}) {
        Term->SetSize(Size.X, Size.Y);
        App.ProcessEvents();
    }
    EXPECT_EQ(App.ClockView->GetBounds(), TRect(91, 0, 100, 1));
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(90, 29, 99, 30));
    EXPECT_TRUE(IsClockText(CodePageRow(0).substr(91, 9))) << CodePageRow(0);
    EXPECT_TRUE(IsMemoryText(CodePageRow(29).substr(90, 9))) << CodePageRow(29);
}

TEST_F(AppTest, WideTerminalGetsAMenuBarAcrossTheTopLine) {
    TCatalogApp& App = Start(132, 30);
    EXPECT_EQ(App.MenuBar->GetBounds(), TRect(0, 0, 132, 1));
    EXPECT_EQ(App.ClockView->GetBounds(), TRect(123, 0, 132, 1));
}

TEST_F(AppTest, F10OpensTheMenuAndAltXQuits) {
    TCatalogApp& App = Start();
    Term->Shots.clear();
    Term->PushKey(kbF10);
    Term->PushKey(kbEnter);  // pulls down the first menu
    // The two Escs back out of the menu and the menu bar, so that Alt+X reaches the program
    // itself.
    Term->PushKey(kbEsc);
    Term->PushKey(kbEsc);
    Term->PushKey(kbAltX);
    App.Run();  // returns on the quit command
    EXPECT_TRUE(Term->EverShowed("Load Log..."));
    EXPECT_TRUE(Term->EverShowed("DOS Shell"));
    // No key is left over, so Run did not return before Alt+X was read.
    EXPECT_EQ(Term->Pending(), 0u);
}

TEST_F(AppTest, AboutCommandShowsTheBoxAgainWithItsHintOnTheStatusLine) {
    TCatalogApp& App = Start();
    // The box of the start was recorded too; without clearing, the check for "Version" would pass
    // even if the command did nothing.
    Term->Shots.clear();
    Term->PushCommand(cmAbout);
    // Held back until the program waits for input, so the open box and its hint are drawn before
    // Enter closes it.
    Term->KeysWhenWaiting.push_back(kbEnter);
    App.ProcessEvents();
    EXPECT_TRUE(Term->EverShowed("Version"));
    EXPECT_EQ(Term->Find("Version"), TPoint(-1, -1));
    // While it was open, the status line named the way out, then the focused button's hint.
    bool HintShown = false;
    // rfind with position 0 tests only the beginning of the row; one matching flush is enough.
    for (const auto& Shot : Term->Shots) HintShown |= Shot[24].rfind(" Esc Cancel \xB3 Close this box ", 0) == 0;
    EXPECT_TRUE(HintShown);
}

// The dialogs and boxes built in code have no help context of their own: while one is
// open the status line names the way out, not the program's keys, which do nothing there.
TEST_F(AppTest, WhileADialogIsOpenTheStatusLineShowsWhatWorksInIt) {
    TCatalogApp& App = Start();
    Term->Shots.clear();
    Term->PushKey(kbF7);
    Term->KeysWhenWaiting = {kbEsc, kbEnter};  // the search dialog cancelled, then its box
    App.ProcessEvents();
    ASSERT_TRUE(Term->EverShowed("Search Criteria"));
    ASSERT_TRUE(Term->EverShowed("Search Aborted"));
    size_t InDialog = 0;
    for (const auto& Shot : Term->Shots) {
        const bool Open = std::any_of(Shot.begin(), Shot.end(), [](const std::string& R) {
            return R.find(" Search Criteria ") != R.npos || R.find("Search Aborted") != R.npos;
        });
        if (!Open) continue;
        ++InDialog;
        // Unlike the hint of the about box, this must hold in every flush that shows the dialog or
        // its box.
        EXPECT_EQ(Shot[24].rfind(" Esc Cancel \xB3 Tab: next field  Enter: the default button ", 0), 0u) << Shot[24];
    }
    // Keeps the loop from passing merely because no flush matched.
    EXPECT_GT(InDialog, 1u);
    EXPECT_NE(CodePageRow(24).find("Alt+X Exit"), std::string::npos) << "back when they are closed";
}

TEST_F(AppTest, OutOfMemoryShowsItsMessage) {
    TCatalogApp& App = Start();
    // OutOfMemory runs its box before it returns, so the Enter that closes it is queued first.
    Term->PushKey(kbEnter);
    App.OutOfMemory();
    EXPECT_TRUE(Term->EverShowed("There is not enough memory"));
}

class TShellFreeApp : public TCatalogApp {
public:
    using TCatalogApp::TCatalogApp;
    int Shells = 0;
    // Stands in for the real shell: counts the call and reports success, so no process is started.
    int ExecShell() override {
        ++Shells;
        return 0;
    }
};

TEST_F(AppTest, DosShellGivesTheTerminalBackAndRedraws) {
    auto& App = Start<TShellFreeApp>();
    Term->PushCommand(cmShell);
    App.ProcessEvents();
    EXPECT_EQ(App.Shells, 1);
    // One suspend, and no longer suspended: the terminal was handed over once and taken back.
    EXPECT_EQ(Term->Suspends, 1);
    EXPECT_FALSE(Term->Suspended);
    EXPECT_NE(CodePageRow(0).find("File"), std::string::npos);
    EXPECT_NE(CodePageRow(24).find("Alt+X Exit"), std::string::npos);
}

}  // namespace
