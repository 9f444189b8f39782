// Menus and the status line inside the real event loop, on the memory terminal: keys
// reach them from modal views, hints follow the menu, and the command set dims items.
#include <gtest/gtest.h>

#include <functional>

#include "platform/dialogs/dialog.h"
#include "platform/menus/menus.h"
#include "platform/menus/status_line.h"
#include "platform/program/application.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"

namespace {

constexpr uint16_t cmOpenLog = 300;
constexpr uint16_t cmFar = 301;
constexpr uint16_t cmSoon = 40;
constexpr uint16_t hcOpenLog = 1001, hcDialog = 2000;

// Hints by help context; remembers every hint it showed. Hints change only in idle
// passes, so tests type their next keys from OnShow, as a user who reads the hint.
class THintLine : public TStatusLine {
public:
    using TStatusLine::TStatusLine;
    std::string Hint(uint16_t Ctx) override {
        if (Ctx == hcOpenLog) return "Reads a log file";
        if (Ctx == hcDialog) return "In the dialog";
        return "";
    }
    void Draw() override {
        TStatusLine::Draw();
        if (Shown.empty() || Shown.back() != ShownHint()) {
            Shown.push_back(ShownHint());
            if (OnShow) OnShow(ShownHint());
        }
    }
    std::vector<std::string> Shown;
    std::function<void(const std::string&)> OnShow;
};

class TMenuApp : public TApplication {
public:
    explicit TMenuApp(std::unique_ptr<TTerminalBackend> B) : TApplication(std::move(B)) { InitViews(); }
    std::unique_ptr<TMenuBar> InitMenuBar(TRect R) override {
        R.B.Y = R.A.Y + 1;
        return std::make_unique<TMenuBar>(
            R,
            NewMenu(TSubMenu("~F~ile", kbAltF) + NewItem("~O~pen log...", "F3", kbF3, cmOpenLog, hcOpenLog) +
                    NewItem("~S~oon", "", kbNoKey, cmSoon) + NewLine() + NewItem("E~x~it", "Alt+X", kbAltX, cmQuit)));
    }
    std::unique_ptr<TStatusLine> InitStatusLine(TRect R) override {
        R.A.Y = R.B.Y - 1;
        return std::make_unique<THintLine>(
            R, std::vector<TStatusDef>{TStatusDef(0, 0xFFFF) + TStatusItem{"~Alt+X~ Exit", kbAltX, cmQuit} +
                                       TStatusItem{"", kbF9, cmFar} + TStatusItem{"", kbF10, cmMenu}});
    }
    void HandleEvent(TEvent& E) override {
        TApplication::HandleEvent(E);
        if (E.What == evCommand &&
            (E.Message.Command == cmOpenLog || E.Message.Command == cmSoon || E.Message.Command == cmFar)) {
            Commands.push_back(E.Message.Command);
            ClearEvent(E);
        }
    }
    std::vector<uint16_t> Commands;
};

// Ends itself when it receives cmFar.
class TFarDialog : public TDialog {
public:
    TFarDialog() : TDialog(TRect(10, 5, 40, 12), "Far") { HelpCtx = hcDialog; }
    void HandleEvent(TEvent& E) override {
        TDialog::HandleEvent(E);
        if (E.What == evCommand && E.Message.Command == cmFar) {
            EndModal(cmFar);
            ClearEvent(E);
        }
    }
};

class MenusInTheApp : public testing::Test {
protected:
    void SetUp() override {
        Saved = TView::GetCommands();
        TView::EnableCommand(cmSoon);
        auto B = std::make_unique<TMemoryBackend>(60, 20);
        Term = B.get();
        App = std::make_unique<TMenuApp>(std::move(B));
        Line = dynamic_cast<THintLine*>(App->StatusLine);
        App->ProcessEvents();
    }
    void TearDown() override {
        App.reset();
        TView::SetCommands(Saved);
    }
    TMemoryBackend* Term = nullptr;
    std::unique_ptr<TMenuApp> App;
    THintLine* Line = nullptr;
    TCommandSet Saved;
};

TEST_F(MenusInTheApp, F10ThroughTheStatusLineOpensTheMenuAndTheChoiceReachesTheApp) {
    Term->PushKey(kbF10);
    Term->PushKey(kbEnter);  // pulls down File
    Term->PushKey(kbEnter);  // Open log...
    App->ProcessEvents();
    EXPECT_EQ(App->Commands, (std::vector<uint16_t>{cmOpenLog}));
    EXPECT_EQ(Term->Find("Open log"), (TPoint{-1, -1}));  // the box has gone again
}

TEST_F(MenusInTheApp, AStatusLineKeyClosesTheMenuAndIsCarriedOut) {
    Term->PushKey(kbAltF);
    Term->PushKey(kbDown);
    Term->PushKey(kbF9);  // the status line turns it into cmFar
    App->ProcessEvents();
    EXPECT_EQ(App->Commands, (std::vector<uint16_t>{cmFar}));
    EXPECT_EQ(Term->Find("Open log"), (TPoint{-1, -1}));
}

TEST_F(MenusInTheApp, HintFollowsTheHighlightedItemWhileTheMenuIsOpen) {
    Line->OnShow = [this](const std::string& Hint) {
        if (Hint == "Reads a log file") {
            Term->PushKey(kbDown);  // to Soon, which has no hint
        } else {
            Term->PushKey(kbEsc);
            Term->PushKey(kbEsc);
        }
    };
    Term->PushKey(kbAltF);
    App->ProcessEvents();
    EXPECT_EQ(Line->Shown, (std::vector<std::string>{"", "Reads a log file", ""}));
    EXPECT_EQ(Term->CodePageRow(19).find("Reads"), std::string::npos);
}

TEST_F(MenusInTheApp, StatusLineKeysWorkInsideAModalDialog) {
    Line->OnShow = [this](const std::string& Hint) {
        if (Hint == "In the dialog") Term->PushKey(kbF9);
    };
    uint16_t R = App->ExecuteDialog(std::make_unique<TFarDialog>(), nullptr);
    EXPECT_EQ(R, cmFar);
}

TEST_F(MenusInTheApp, DisabledCommandDimsItsItemAfterTheIdleStep) {
    auto& Items = App->MenuBar->Menu->Items[0].SubMenu->Items;
    EXPECT_FALSE(Items[1].Disabled);
    TView::DisableCommand(cmSoon);
    App->ProcessEvents();
    EXPECT_TRUE(Items[1].Disabled);
    Term->PushKey(kbAltF);
    Term->PushKey(kbDown);
    Term->PushKey(kbEnter);  // nothing: the item is dimmed
    Term->PushKey('s');      // nor by its hot letter
    Term->PushKey(kbEsc);
    Term->PushKey(kbEsc);
    App->ProcessEvents();
    EXPECT_TRUE(App->Commands.empty());
    TView::EnableCommand(cmSoon);
    App->ProcessEvents();
    EXPECT_FALSE(Items[1].Disabled);
}

TEST_F(MenusInTheApp, ClickOnTheBarAndOnAnItem) {
    Term->Click({3, 0});  // File
    Term->Click({5, 2});  // its first item
    App->ProcessEvents();
    EXPECT_EQ(App->Commands, (std::vector<uint16_t>{cmOpenLog}));
}

// However a menu was opened and closed, the desktop keeps its selection, so a click on a
// window reaches the window (here: its close icon) instead of only re-selecting the desktop.
TEST_F(MenusInTheApp, ClicksReachWindowsAfterTheMenuClosed) {
    struct TWay {
        const char* Name;
        std::vector<uint16_t> Keys;
    };
    const TWay Ways[] = {
        {"F10, Esc", {kbF10, kbEsc}},
        {"Alt+letter, Esc, Esc", {kbAltF, kbEsc, kbEsc}},
        {"Alt+letter, Esc, hot key", {kbAltF, kbEsc, kbF3}},
        {"Alt+letter, item", {kbAltF, kbEnter}},
        {"F10, Down, Esc, Esc", {kbF10, kbDown, kbEsc, kbEsc}},
    };
    for (const TWay& Way : Ways) {
        SCOPED_TRACE(Way.Name);
        TWindow* W = App->InsertWindow(std::make_unique<TWindow>(TRect(0, 0, 20, 8), "Win", wnNoNumber));
        ASSERT_NE(W, nullptr);
        size_t Before = App->DeskTop->Count();
        for (uint16_t K : Way.Keys) Term->PushKey(K);
        App->ProcessEvents();
        EXPECT_TRUE(App->DeskTop->GetState(sfSelected));
        Term->Click({3, 1});  // the close icon
        App->ProcessEvents();
        EXPECT_EQ(App->DeskTop->Count(), Before - 1);
        while (App->DeskTop->Count() >= Before) App->DeskTop->Remove(App->DeskTop->First()).reset();
    }
}

}  // namespace
