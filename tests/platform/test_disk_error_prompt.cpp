// The disk-error prompt on the bottom line: what it shows, the answers, the line put back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/disk_error_prompt.h"
#include "platform/memory_backend.h"

namespace {

// Remembers the bottom line as the terminal showed it while the prompt waited.
class TWatchingBackend : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;
    // Takes its picture before fetching the event, while the prompt is still on the line. Each
    // wait overwrites the last, so the text from the final wait is what a test sees.
    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        ShownWhileAsking = Row(Size().Y - 1);
        // Samples the colour under the first letter of the key name; a row without it leaves the
        // earlier value alone.
        if (auto X = ShownWhileAsking.find("Enter"); X != std::string::npos)
            KeyAttrWhileAsking = AttrAt(static_cast<int>(X), Size().Y - 1);
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }
    std::string ShownWhileAsking;
    uint8_t KeyAttrWhileAsking = 0;
};

// Keeps the screen buffer and the terminal separate, so a test can tell what the prompt really
// sent out.
class DiskErrorPromptTest : public ::testing::Test {
protected:
    DiskErrorPromptTest() : Screen(60, 5) {
        // A running alphabet makes a shifted or missing cell show up when the line is compared.
        for (int X = 0; X < Screen.Width(); ++X) Screen.At(X, 4) = TCell{static_cast<uint8_t>('a' + X % 26), 0x30};
        Screen.CursorVisible = true;
    }
    // The first attribute is for the message, the second for the key names.
    TCriticalAction Ask() { return RunDiskErrorPrompt('A', Screen, Term, {0x70, 0x74}); }

    TScreenBuffer Screen;
    TWatchingBackend Term{60, 5};
};

TEST_F(DiskErrorPromptTest, ShowsTheDriveAndChoicesThenPutsTheLineBack) {
    // Taken from Screen because nothing has been sent to Term yet. Finding the same text on Term
    // afterwards means the prompt itself wrote the line back.
    const std::string Before = [&] {
        std::string S;
        for (const TCell& C : Screen.Row(4)) S += static_cast<char>(C.Ch);
        return S;
    }();
    Term.PushKey(kbEsc);
    EXPECT_EQ(Ask(), TCriticalAction::Fail);
    // The text fills all 60 columns: the message takes 0 to 32, Enter Retry 36 to 46 and Esc
    // Cancel 50 to 59. The click positions in the next test depend on this layout.
    EXPECT_EQ(Term.ShownWhileAsking, " Cannot read the disk in drive A:   Enter Retry   Esc Cancel");
    EXPECT_EQ(Term.KeyAttrWhileAsking, 0x74);
    EXPECT_EQ(Term.Row(4), Before);
    EXPECT_EQ(Term.AttrAt(0, 4), 0x30);
    EXPECT_TRUE(Screen.CursorVisible);
}

TEST_F(DiskErrorPromptTest, KeysAndClicksTable) {
    struct Case {
        TEvent Input;
        TCriticalAction Expected;
    };
    const Case Cases[] = {
        {TEvent::Key(kbEnter), TCriticalAction::Retry},
        {TEvent::Key(CharKeyCode('r')), TCriticalAction::Retry},
        {TEvent::Key(CharKeyCode('R')), TCriticalAction::Retry},
        {TEvent::Key(kbEsc), TCriticalAction::Fail},
        {TEvent::Key(CharKeyCode('c')), TCriticalAction::Fail},
        {TEvent::MouseAt(evMouseDown, {38, 4}), TCriticalAction::Retry},   // on "Enter Retry"
        {TEvent::MouseAt(evMouseDown, {52, 4}), TCriticalAction::Fail},    // on "Esc Cancel"
    };
    for (const auto& T : Cases) {
        Term.PushEvent(T.Input);
        EXPECT_EQ(Ask(), T.Expected) << T.Input.What << " " << T.Input.KeyDown.KeyCode;
        // The answer must be taken from the queue, or it would leak into the next case.
        EXPECT_EQ(Term.Pending(), 0u);
    }
}

TEST_F(DiskErrorPromptTest, OtherInputIsIgnoredUntilAnAnswer) {
    Term.PushKey(kbTab);
    Term.PushText("x");
    Term.PushMouse(evMouseDown, {5, 1});  // not on the prompt line
    Term.PushMouse(evMouseDown, {2, 4});  // on the message, not a choice
    Term.PushKey(kbEnter);
    // The prompt has to read past the first four events, none of which is a choice, to reach
    // Enter.
    EXPECT_EQ(Ask(), TCriticalAction::Retry);
}

TEST_F(DiskErrorPromptTest, InstalledHandlerAnswersForTheHostAndGuardRestores) {
    // Answers Retry on purpose, so it can be told apart from the prompt, which gets Esc and
    // answers Fail.
    auto Previous = SetCriticalErrorHandler([](char) { return TCriticalAction::Retry; });
    {
        // What the application's guard does, with this test's screen.
        TDiskErrorPromptGuard Guard(SetCriticalErrorHandler([this](char D) {
            return RunDiskErrorPrompt(D, Screen, Term, {});
        }));
        Term.PushKey(kbEsc);
        EXPECT_EQ(ReportCriticalError('B'), TCriticalAction::Fail);
        // The drive letter given to ReportCriticalError reaches the text of the prompt.
        EXPECT_NE(Term.ShownWhileAsking.find("drive B:"), std::string::npos);
    }
    EXPECT_EQ(ReportCriticalError('B'), TCriticalAction::Retry);  // the one before is back
    // The handler is shared state that outlives this test, so the one found at the start goes
    // back.
    SetCriticalErrorHandler(std::move(Previous));
}

TEST(DiskErrorPromptInApplication, AsksOnTheStatusLineInItsColoursAndRestoresIt) {
    class TTestApp : public TApplication {
    public:
        explicit TTestApp(std::unique_ptr<TTerminalBackend> B) : TApplication(std::move(B)) { InitViews(); }
    };
    auto B = std::make_unique<TWatchingBackend>(80, 25);
    // Bound before the move, since B is empty afterwards.
    TWatchingBackend& Term = *B;
    TTestApp App(std::move(B));
    // The status line must be on the terminal before its text and colour are saved for comparison.
    App.RedrawAll();
    const std::string StatusBefore = Term.Row(24);
    const uint8_t AttrBefore = Term.AttrAt(0, 24);
    {
        auto Guard = InstallDiskErrorPrompt(App);
        Term.PushKey(kbEnter);  // retry once, then give up
        Term.PushKey(kbEsc);
        int Asked = 0;
        while (ReportCriticalError('A') == TCriticalAction::Retry) ++Asked;
        // Enter answers the first report with Retry and counts one; Esc makes the second report
        // Fail and ends the loop.
        EXPECT_EQ(Asked, 1);
        // The row is 80 columns wide here, so only the 33 characters of the message are compared.
        EXPECT_EQ(Term.ShownWhileAsking.substr(0, 33), " Cannot read the disk in drive A:");
        EXPECT_EQ(Term.KeyAttrWhileAsking, static_cast<uint8_t>(App.CurrentPalette()[3]));
        EXPECT_EQ(Term.Row(24), StatusBefore);
        EXPECT_EQ(Term.AttrAt(0, 24), AttrBefore);
    }
    EXPECT_EQ(ReportCriticalError('A'), TCriticalAction::Fail);  // no handler: fails at once
}

}  // namespace
