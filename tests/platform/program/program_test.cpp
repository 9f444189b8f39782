// The application on the memory terminal: layout, the event loop and its idle policy,
// command sets, dialogs with data records, windows, screen modes, resize, the shell and
// palettes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/menus/status_line.h"
#include "platform/program/application.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/background.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"
#include "support/test_app.h"

namespace {

// Replaces the parts of the application that would reach outside the test with counters: the
// out-of-memory report, the shell and its message only leave a number behind. Its idle pass also
// hands evIdle to the desktop, which is how the workers inserted there get their turns.
class TProgramTestApp : public TTestApp {
public:
    using TTestApp::TTestApp;
    void OutOfMemory() override { ++OutOfMemoryCalls; }
    int ExecShell() override {
        // Read during the shell call itself, because DosShell has resumed the terminal by the time
        // it returns to the test.
        ShellRanSuspended = dynamic_cast<TMemoryBackend&>(Terminal()).Suspended;
        ++ShellRuns;
        return 0;
    }
    void WriteShellMsg() override { ++ShellMessages; }
    void Idle() override {
        TApplication::Idle();
        ++IdlePasses;
        // Sent after the base class has done its own idle work, once per pass, so a worker's Seen
        // counts passes one for one.
        Message(DeskTop, evIdle, 0, nullptr);
    }
    int OutOfMemoryCalls = 0, ShellRuns = 0, ShellMessages = 0, IdlePasses = 0;
    bool ShellRanSuspended = false;
};

// Wants a number of idle passes, one after the other, then rests.
class TIdleWorker : public TView {
public:
    // Passes counts the evIdle events wanted in all, the first included; 0 makes a worker that
    // never asks for one and only counts broadcasts.
    explicit TIdleWorker(int Passes) : TView(TRect(0, 0, 1, 1)), Remaining(Passes) {
        EventMask |= evIdle | evBroadcast;
    }
    void HandleEvent(TEvent& E) override {
        TView::HandleEvent(E);
        if (E.What == evIdle) {
            ++Seen;
            // Asks again only while more passes are left. With 4, Remaining goes 3, 2, 1 with a
            // request each time, then 0 without one, so the fourth pass is the last to find idle
            // work pending.
            if (Remaining > 0 && --Remaining > 0) RequestIdle();
        } else if (E.What == evBroadcast && E.Message.Command == cmCommandSetChanged) {
            ++CommandSetChanges;
        }
    }
    int Remaining, Seen = 0, CommandSetChanges = 0;
};

// A control with a 4-byte data record; 'x' adds one.
class TCounter : public TView {
public:
    // Selectable, so that it can take the focus in the dialog and receive the typed keys.
    explicit TCounter(const TRect& R) : TView(R) { Options |= ofSelectable; }
    // Must equal the number of bytes SetData and GetData copy: the record is raw memory, and the
    // caller here supplies exactly one int32_t.
    size_t DataSize() override { return sizeof(int32_t); }
    void SetData(const void* Rec) override { std::memcpy(&Value, Rec, sizeof Value); }
    void GetData(void* Rec) override { std::memcpy(Rec, &Value, sizeof Value); }
    void HandleEvent(TEvent& E) override {
        TView::HandleEvent(E);
        if (E.What == evKeyDown && E.KeyDown.CharCode() == 'x') {
            ++Value;
            // Marks the key as used, so no other view acts on the same 'x'.
            ClearEvent(E);
        }
    }
    int32_t Value = 0;
};

// Term points into the backend that App owns. It is valid only while that application lives, and
// Make replaces both together.
class ViewsProgram : public testing::Test {
protected:
    void SetUp() override { Make(80, 25, smCO80); }
    void Make(int W, int H, uint16_t Mode) {
        // The old application must go first. The assignment below would destroy it only after the
        // new one had been built, and the two would overlap on shared state such as
        // TProgram::Application.
        App.reset();
        auto B = std::make_unique<TMemoryBackend>(W, H);
        B->Mode = Mode;
        // Taken before the move, after which B is empty.
        Term = B.get();
        App = std::make_unique<TProgramTestApp>(std::move(B));
    }
    // Returns what InsertWindow returns, which is null when the application refuses the window for
    // low memory. The desktop owns the window otherwise.
    TWindow* AddWindow(TRect R, int16_t Number = wnNoNumber) {
        auto W = std::make_unique<TWindow>(R, "Win", Number);
        W->Options |= ofTileable;
        return App->InsertWindow(std::move(W));
    }
    TMemoryBackend* Term = nullptr;
    std::unique_ptr<TProgramTestApp> App;
};

TEST_F(ViewsProgram, BuildsMenuBarDesktopAndStatusLineOverTheWholeScreen) {
    App->RedrawAll();
    ASSERT_NE(App->DeskTop, nullptr);
    // Rectangles exclude their lower right corner: row 0 is the menu bar, rows 1 to 23 the desktop
    // and row 24 the status line.
    EXPECT_EQ(App->DeskTop->GetBounds(), TRect(0, 1, 80, 24));
    EXPECT_EQ(Term->CodePageRow(1), std::string(80, '\xB0'));
    EXPECT_EQ(Term->AttrAt(0, 1), 0x19);
    EXPECT_NE(Term->CodePageRow(24).find("Alt+X Exit"), std::string::npos);
    EXPECT_EQ(TProgram::Application, App.get());
}

TEST_F(ViewsProgram, RunEndsOnQuitWhenEveryViewAgrees) {
    struct TStubborn : TWindow {
        using TWindow::TWindow;
        // Refuses the first cmQuit and accepts the second: Asked is 0, then 1, when compared.
        // Other commands pass without being counted, since the left side already decides.
        bool Valid(uint16_t C) override { return C != cmQuit || Asked++ > 0; }
        int Asked = 0;
    };
    auto* W = App->DeskTop->Insert(std::make_unique<TStubborn>(TRect(0, 0, 20, 8), "S", 0));
    // Two requests to quit, queued before Run because it blocks. The first is refused and the loop
    // must go on to read the second, which ends it.
    Term->PushCommand(cmQuit);
    Term->PushKey(kbAltX);  // the status line binds it to cmQuit
    App->Run();
    EXPECT_EQ(W->Asked, 2);
    EXPECT_EQ(Term->Pending(), 0u);
}

TEST_F(ViewsProgram, IdlePassesRunBackToBackOnlyWhileAViewWantsThem) {
    auto* Worker = App->DeskTop->Insert(std::make_unique<TIdleWorker>(4));
    // 300 ms past a full second, so a sleep up to the next one shows as a step of 700. While the
    // first three passes ask for more, the clock must stand still.
    Term->Clock = 5'000'300;
    TEvent E;
    for (int I = 0; I < 3; ++I) App->GetEvent(E);
    EXPECT_EQ(Worker->Seen, 3);
    EXPECT_EQ(Term->Clock, 5'000'300) << "no sleep while idle work is pending";
    App->GetEvent(E);
    EXPECT_EQ(Worker->Seen, 4);
    EXPECT_EQ(E.What, evNothing);
    EXPECT_EQ(Term->Clock, 5'001'000) << "then it sleeps until the next second";
}

TEST_F(ViewsProgram, IdlePassesSendTheScreenOnlyWhenSomethingWasDrawnOrTheCursorMoved) {
    struct TDrawsOnRequest : TIdleWorker {
        using TIdleWorker::TIdleWorker;
        void HandleEvent(TEvent& E) override {
            TIdleWorker::HandleEvent(E);
            // Draws once per request: the flag drops again, so later passes are quiet.
            if (E.What == evIdle && DrawNext) DrawView(), DrawNext = false;
        }
        bool DrawNext = false;
    };
    // The large count keeps idle work pending, so passes follow each other without sleeping and a
    // flush can come only from drawing or the cursor.
    auto* Worker = App->DeskTop->Insert(std::make_unique<TDrawsOnRequest>(100));
    Worker->Options |= ofSelectable;
    // The worker starts one column wide; the cursor later moves to column 1, which must lie inside
    // the view to be shown.
    Worker->GrowTo(2, 1);
    Worker->Select();
    Worker->ShowCursor();
    TEvent E;
    App->GetEvent(E);
    ASSERT_TRUE(Term->CursorShown());
    // Counted after the first GetEvent, which has already sent the initial screen and cursor.
    const size_t Flushes = Term->Flushes;
    for (int I = 0; I < 5; ++I) App->GetEvent(E);
    App->ProcessEvents(3);
    EXPECT_EQ(Term->Flushes, Flushes) << "nothing new to send";
    Worker->DrawNext = true;
    App->GetEvent(E);
    EXPECT_EQ(Term->Flushes, Flushes + 1) << "a view drew";
    // Only the field changes and nothing is drawn, so the flush that follows comes from the
    // cursor's new position alone.
    Worker->Cursor = {1, 0};
    App->GetEvent(E);
    EXPECT_EQ(Term->Flushes, Flushes + 2) << "the cursor moved";
    EXPECT_EQ(Term->CursorPos(), Worker->MakeGlobal({1, 0}));
    App->UpdateScreen();
    EXPECT_EQ(Term->Flushes, Flushes + 3) << "an explicit update always sends";
}

TEST_F(ViewsProgram, ChangedCommandSetIsBroadcastInTheIdleStep) {
    auto* Worker = App->DeskTop->Insert(std::make_unique<TIdleWorker>(0));
    // Lets any change still waiting from the start-up be broadcast first, so that Before is a
    // settled count.
    App->ProcessEvents();
    int Before = Worker->CommandSetChanges;
    // Two commands change at once, yet the test expects a single broadcast: changes are gathered
    // until the idle step.
    TView::DisableCommands({cmTile, cmCascade});
    EXPECT_FALSE(TView::CommandEnabled(cmTile));
    EXPECT_TRUE(TView::CommandEnabled(5000)) << "commands above 255 cannot be disabled";
    App->ProcessEvents();
    EXPECT_EQ(Worker->CommandSetChanges, Before + 1);
    TView::DisableCommands({cmTile});  // no change: no broadcast
    App->ProcessEvents();
    EXPECT_EQ(Worker->CommandSetChanges, Before + 1);
}

TEST_F(ViewsProgram, ExecuteDialogMovesTheDataRecordInAndOut) {
    struct Case {
        uint16_t EndKey;
        int32_t Expected;
        uint16_t Result;
    };
    // An EndKey of 0 stands for sending cmOK as a command. Both records start at 5: two 'x' make
    // 7, which OK copies back, while Esc leaves the record at 5.
    for (Case C : {Case{0, 7, cmOK}, Case{kbEsc, 5, cmCancel}}) {
        auto D = std::make_unique<TDialog>(TRect(0, 0, 30, 8), "Count");
        D->Insert(std::make_unique<TCounter>(TRect(2, 2, 10, 3)));
        // Queued before the dialog opens, because ExecuteDialog returns only when the dialog has
        // ended.
        Term->PushText("xx");
        if (C.EndKey)
            Term->PushKey(C.EndKey);
        else
            Term->PushCommand(cmOK);
        int32_t Rec = 5;
        EXPECT_EQ(App->ExecuteDialog(std::move(D), &Rec), C.Result);
        EXPECT_EQ(Rec, C.Expected);
    }
    EXPECT_EQ(App->DeskTop->Count(), 1u) << "the dialog is gone, the background stays";
}

TEST_F(ViewsProgram, LowMemoryRefusesDialogsAndWindows) {
    App->Low = true;
    int32_t Rec = 1;
    EXPECT_EQ(App->ExecuteDialog(std::make_unique<TDialog>(TRect(0, 0, 30, 8), "D"), &Rec), cmCancel);
    EXPECT_EQ(AddWindow(TRect(0, 0, 20, 8)), nullptr);
    // One call for the dialog and one for the window; the desktop still holds just its background.
    EXPECT_EQ(App->OutOfMemoryCalls, 2);
    EXPECT_EQ(App->DeskTop->Count(), 1u);
    App->Low = false;
    TWindow* W = AddWindow(TRect(0, 0, 20, 8));
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(App->DeskTop->Current, W);
    EXPECT_TRUE(W->GetState(sfActive | sfSelected));
}

TEST_F(ViewsProgram, AltDigitSelectsTheNumberedWindow) {
    TWindow* One = AddWindow(TRect(0, 0, 20, 8), 1);
    // Inserted last, so window 2 is in front and current until Alt+1 brings the first one forward.
    AddWindow(TRect(5, 2, 25, 10), 2);
    Term->PushKey(kbAlt1);
    App->ProcessEvents();
    EXPECT_EQ(App->DeskTop->Current, One);
    EXPECT_EQ(App->DeskTop->First(), One);
    App->RedrawAll();
    // The window's corner at desktop (0, 0) is screen row 1, below the menu bar.
    EXPECT_EQ(Term->CharAt(0, 1), 0xC9) << "active window has the double frame";
}

TEST_F(ViewsProgram, TileAndCascadeCommandsArrangeTileableWindows) {
    TWindow* A = AddWindow(TRect(0, 0, 20, 8));
    TWindow* B = AddWindow(TRect(3, 3, 23, 11));
    Term->PushCommand(cmTile);
    App->ProcessEvents();
    // The front window, B, gets the first tile, and 80 columns split into 40 and 40. Cascade goes
    // the other way: the rear window A fills the desktop and B starts one cell in.
    EXPECT_EQ(B->GetBounds(), TRect(0, 0, 40, 23));
    EXPECT_EQ(A->GetBounds(), TRect(40, 0, 80, 23));
    Term->PushCommand(cmCascade);
    App->ProcessEvents();
    EXPECT_EQ(B->GetBounds(), TRect(1, 1, 80, 23));
    EXPECT_EQ(A->GetBounds(), TRect(0, 0, 80, 23));
}

// A window no narrower than 48 columns, as the browser is.
class TWideWindow : public TWindow {
public:
    TWideWindow() : TWindow(TRect(0, 0, 50, 10), "Wide", wnNoNumber) { Options |= ofTileable; }
    void SizeLimits(TPoint& Min, TPoint& Max) override {
        TWindow::SizeLimits(Min, Max);
        // Only the minimum width is raised; the minimum height and the maximum stay as TWindow set
        // them.
        Min.X = 48;
    }
};

// Tile gives every window a place on the desktop at least its minimum size: fewer
// columns when they do not fit, and windows overlapping from the top down when no grid
// does. With no place for them at all, nothing moves.
TEST_F(ViewsProgram, TileKeepsEveryWindowOnTheDesktopAtItsMinimumSize) {
    struct TCase {
        const char* What;
        TPoint Screen;
        std::vector<TRect> Tiles;  // front window first
    };
    // The desktop has 23 lines. At 80 columns two tiles side by side would be 40 wide, below 48,
    // so they stack; at 100 they get 50 each. Five windows keep a height of 6 and overlap, their
    // tops spread over the remaining 17 lines: 0, 4, 8, 12, 17.
    const TCase Cases[] = {
        {"two: rows, not columns of 40", {80, 25}, {{0, 0, 80, 11}, {0, 11, 80, 23}}},
        {"three rows", {80, 25}, {{0, 0, 80, 7}, {0, 7, 80, 15}, {0, 15, 80, 23}}},
        {"five: 4 lines of each in sight",
         {80, 25},
         {{0, 0, 80, 6}, {0, 4, 80, 10}, {0, 8, 80, 14}, {0, 12, 80, 18}, {0, 17, 80, 23}}},
        {"four, wide enough for two columns",
         {100, 25},
         {{0, 0, 50, 11}, {0, 11, 50, 23}, {50, 0, 100, 11}, {50, 11, 100, 23}}},
        {"two side by side where they fit", {100, 25}, {{0, 0, 50, 23}, {50, 0, 100, 23}}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Term->SetSize(C.Screen.X, C.Screen.Y);
        App->ProcessEvents();
        std::vector<TWindow*> Windows;
        // A new window goes in front, so each is put at the head of the list to match the
        // front-first order of Tiles.
        for (size_t I = 0; I < C.Tiles.size(); ++I)
            Windows.insert(Windows.begin(), App->InsertWindow(std::make_unique<TWideWindow>()));
        Term->PushCommand(cmTile);
        App->ProcessEvents();
        for (size_t I = 0; I < C.Tiles.size(); ++I) EXPECT_EQ(Windows[I]->GetBounds(), C.Tiles[I]) << I;
        // Empties the desktop, as a leftover window would be tiled along with the next case's.
        for (TWindow* W : Windows) W->Close();
        App->ProcessEvents();
    }
    // A desktop narrower than a window: Tile leaves the windows where they are.
    Term->SetSize(40, 25);
    App->ProcessEvents();
    TWindow* W = App->InsertWindow(std::make_unique<TWideWindow>());
    // Read after the insertion, so that only what Tile does can make a difference.
    const TRect Before = W->GetBounds();
    Term->PushCommand(cmTile);
    App->ProcessEvents();
    EXPECT_EQ(W->GetBounds(), Before);
}

TEST_F(ViewsProgram, ScreenModeFollowsTheRowsTheTerminalReallyHas) {
    // Toggles the small font, which asks the terminal for 50 rows; less the menu bar and status
    // line, 48 remain for the desktop.
    App->SetScreenMode(App->ScreenMode ^ smFont8x8);
    EXPECT_EQ(Term->LastRowRequest, 50);
    EXPECT_TRUE(App->ScreenMode & smFont8x8);
    EXPECT_EQ(TView::ShadowSize, (TPoint{1, 1}));
    EXPECT_EQ(App->DeskTop->Size, (TPoint{80, 48}));
    EXPECT_NE(Term->CodePageRow(49).find("Alt+X Exit"), std::string::npos);
    App->SetScreenMode(App->ScreenMode ^ smFont8x8);
    EXPECT_FALSE(App->ScreenMode & smFont8x8);
    EXPECT_EQ(TView::ShadowSize, (TPoint{2, 1}));

    Term->HonourRowRequests = false;  // a terminal that ignores the request
    App->SetScreenMode(App->ScreenMode | smFont8x8);
    // The flag is taken from the rows obtained, not from the request: the terminal stayed at 25,
    // so the bit is clear again.
    EXPECT_FALSE(App->ScreenMode & smFont8x8);
    EXPECT_EQ(App->Size.Y, 25);
}

TEST_F(ViewsProgram, FollowsTerminalResize) {
    TWindow* W = AddWindow(TRect(0, 0, 40, 10));
    // Changes only the terminal; the application takes over the new size while processing events.
    Term->SetSize(100, 30);
    App->ProcessEvents();
    EXPECT_EQ(App->DeskTop->Size, (TPoint{100, 28}));
    EXPECT_EQ(Term->Screen().Height(), 30);
    EXPECT_NE(Term->CodePageRow(29).find("Alt+X Exit"), std::string::npos);
    // The desktop grew from 80 to 100 columns, so the width of 40 becomes 40 * 100 / 80 = 50.
    EXPECT_EQ(W->Size.X, 50) << "windows scale with the desktop (gfGrowRel)";
}

TEST_F(ViewsProgram, DosShellSuspendsRunsAndRedraws) {
    App->RedrawAll();
    App->DosShell();
    EXPECT_EQ(App->ShellMessages, 1);
    EXPECT_EQ(App->ShellRuns, 1);
    EXPECT_TRUE(App->ShellRanSuspended);
    EXPECT_FALSE(Term->Suspended);
    EXPECT_NE(Term->CodePageRow(24).find("Alt+X Exit"), std::string::npos) << "screen drawn again";
}

TEST_F(ViewsProgram, PaletteReplacementNeedsDoneMemoryToReachCachedDrawings) {
    App->RedrawAll();
    std::string P(App->CurrentPalette());
    P[0] = '\x4E';
    // The 50 extra bytes check that a palette that is too long is cut to AppPaletteSize.
    App->SetCurrentPalette(P + std::string(50, '\x11'));
    EXPECT_EQ(App->CurrentPalette().size(), static_cast<size_t>(AppPaletteSize));
    App->RedrawAll();
    EXPECT_EQ(Term->AttrAt(0, 1), 0x19) << "the desktop's cached drawing";
    // Drops the cached drawings, so the next redraw has to look up the colours again and shows the
    // new first entry.
    DoneMemory();
    App->RedrawAll();
    EXPECT_EQ(Term->AttrAt(0, 1), 0x4E);
}

TEST_F(ViewsProgram, MonochromeTerminalGetsMonochromePaletteAndNoShadows) {
    // The mode is read while the application is being built, so each one needs a new application,
    // not a change to the one from SetUp.
    Make(80, 25, smMono);
    EXPECT_EQ(App->AppPalette, apMonochrome);
    EXPECT_EQ(TView::ShadowSize, (TPoint{0, 0}));
    Make(80, 25, smBW80);
    EXPECT_EQ(App->AppPalette, apBlackWhite);
}

TEST_F(ViewsProgram, TerminalCursorFollowsTheFocusedViewUnlessCovered) {
    struct TEdit : TView {
        explicit TEdit(TRect R) : TView(R) {
            Options |= ofSelectable;
            SetCursor(2, 0);
            ShowCursor();
        }
    };
    TWindow* W = AddWindow(TRect(0, 0, 20, 8));
    W->Insert(std::make_unique<TEdit>(TRect(1, 1, 10, 2)));
    App->UpdateScreen();
    EXPECT_TRUE(Term->CursorShown());
    // Column 0 + 1 + 2 = 3 from window, view and cursor; row 1 + 1 + 0 = 2, the first 1 being the
    // menu bar.
    EXPECT_EQ(Term->CursorPos(), (TPoint{3, 2}));
    // A window in front of it, not taking the focus away from the window's view.
    auto Cover = std::make_unique<TView>(TRect(0, 0, 30, 5));
    // Covers screen columns 0-29 and rows 1-5, the cursor's cell (3, 2) among them.
    App->DeskTop->Insert(std::move(Cover));
    App->UpdateScreen();
    EXPECT_FALSE(Term->CursorShown());
}

}  // namespace
