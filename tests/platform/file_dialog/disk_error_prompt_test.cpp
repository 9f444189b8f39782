// The disk-error prompt on the bottom line: what it shows, the answers, the line put back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "file_dialog_fixture.h"
#include "host/dos_types.h"
#include "host/file_search.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/file_dialog/file_input_line.h"
#include "platform/file_dialog/file_name_list.h"
#include "platform/program/application.h"
#include "platform/program/disk_error_prompt.h"
#include "platform/terminal/memory_backend.h"
#include "support/screen_text.h"
#include "support/test_app.h"

// A medium that cannot be read. The host reads images with pread; this definition in the
// test program takes the place of the C library's, so reads of the one image named here
// fail with EIO (as a bad sector or a missing floppy does) while FailingReads lasts.
// Every other read goes straight to the kernel.
namespace {
struct {
    dev_t Dev = 0;
    ino_t Ino = 0;
    int FailingReads = 0;  // reads of the image still to fail; -1: all of them
    int Failed = 0;        // reads failed so far
} BadMedium;
}  // namespace

extern "C" ssize_t pread(int Fd, void* Buf, size_t Count, off_t Offset) {
    struct stat St;
    if (BadMedium.FailingReads != 0 && fstat(Fd, &St) == 0 && St.st_dev == BadMedium.Dev &&
        St.st_ino == BadMedium.Ino) {
        if (BadMedium.FailingReads > 0) --BadMedium.FailingReads;
        ++BadMedium.Failed;
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(syscall(SYS_pread64, Fd, Buf, Count, Offset));
}

namespace {

// Remembers the bottom line as the terminal showed it while the prompt waited.
class TWatchingBackend : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;
    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        ShownWhileAsking = CodePageRow(Size().Y - 1);
        if (auto X = ShownWhileAsking.find("Enter"); X != std::string::npos)
            KeyAttrWhileAsking = AttrAt(static_cast<int>(X), Size().Y - 1);
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }
    std::string ShownWhileAsking;
    uint8_t KeyAttrWhileAsking = 0;
};

class DiskErrorPromptTest : public ::testing::Test {
protected:
    DiskErrorPromptTest() : Screen(60, 5) {
        for (int X = 0; X < Screen.Width(); ++X) Screen.At(X, 4) = TCell{static_cast<uint8_t>('a' + X % 26), 0x30};
        Screen.CursorVisible = true;
    }
    TCriticalAction Ask() { return RunDiskErrorPrompt('A', Screen, Term, {0x70, 0x74}); }

    TScreenBuffer Screen;
    TWatchingBackend Term{60, 5};
};

TEST_F(DiskErrorPromptTest, ShowsTheDriveAndChoicesThenPutsTheLineBack) {
    const std::string Before = ScreenCodePageRow(Screen, 4);
    Term.PushKey(kbEsc);
    EXPECT_EQ(Ask(), TCriticalAction::Fail);
    EXPECT_EQ(Term.ShownWhileAsking, " Cannot read the disk in drive A:   Enter Retry   Esc Cancel");
    EXPECT_EQ(Term.KeyAttrWhileAsking, 0x74);
    EXPECT_EQ(Term.CodePageRow(4), Before);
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
        {TEvent::MouseAt(evMouseDown, {38, 4}), TCriticalAction::Retry},  // on "Enter Retry"
        {TEvent::MouseAt(evMouseDown, {52, 4}), TCriticalAction::Fail},   // on "Esc Cancel"
    };
    for (const auto& T : Cases) {
        Term.PushEvent(T.Input);
        EXPECT_EQ(Ask(), T.Expected) << T.Input.What << " " << T.Input.KeyDown.KeyCode;
        EXPECT_EQ(Term.Pending(), 0u);
    }
}

TEST_F(DiskErrorPromptTest, OtherInputIsIgnoredUntilAnAnswer) {
    Term.PushKey(kbTab);
    Term.PushText("x");
    Term.PushMouse(evMouseDown, {5, 1});  // not on the prompt line
    Term.PushMouse(evMouseDown, {2, 4});  // on the message, not a choice
    Term.PushKey(kbEnter);
    EXPECT_EQ(Ask(), TCriticalAction::Retry);
}

TEST_F(DiskErrorPromptTest, InstalledHandlerAnswersForTheHostAndGuardRestores) {
    auto Previous = SetCriticalErrorHandler([](char) { return TCriticalAction::Retry; });
    {
        // What the application's guard does, with this test's screen.
        TDiskErrorPromptGuard Guard(
            SetCriticalErrorHandler([this](char D) { return RunDiskErrorPrompt(D, Screen, Term, {}); }));
        Term.PushKey(kbEsc);
        EXPECT_EQ(ReportCriticalError('B'), TCriticalAction::Fail);
        EXPECT_NE(Term.ShownWhileAsking.find("drive B:"), std::string::npos);
    }
    EXPECT_EQ(ReportCriticalError('B'), TCriticalAction::Retry);  // the one before is back
    SetCriticalErrorHandler(std::move(Previous));
}

TEST(DiskErrorPromptInApplication, AsksOnTheStatusLineInItsColoursAndRestoresIt) {
    auto B = std::make_unique<TWatchingBackend>(80, 25);
    TWatchingBackend& Term = *B;
    TTestApp App(std::move(B));
    App.RedrawAll();
    const std::string StatusBefore = Term.CodePageRow(24);
    const uint8_t AttrBefore = Term.AttrAt(0, 24);
    {
        auto Guard = InstallDiskErrorPrompt(App);
        Term.PushKey(kbEnter);  // retry once, then give up
        Term.PushKey(kbEsc);
        int Asked = 0;
        while (ReportCriticalError('A') == TCriticalAction::Retry) ++Asked;
        EXPECT_EQ(Asked, 1);
        EXPECT_EQ(Term.ShownWhileAsking.substr(0, 33), " Cannot read the disk in drive A:");
        EXPECT_EQ(Term.KeyAttrWhileAsking, static_cast<uint8_t>(App.CurrentPalette()[3]));
        EXPECT_EQ(Term.CodePageRow(24), StatusBefore);
        EXPECT_EQ(Term.AttrAt(0, 24), AttrBefore);
    }
    EXPECT_EQ(ReportCriticalError('A'), TCriticalAction::Fail);  // no handler: fails at once
}

// The real road: a FAT image as drive D:, read by the host through the file search,
// the prompt installed by the application, the answer from the terminal.
class FailingMediumTest : public TempDriveTest {
protected:
    void MakeTree() override {
        TempDriveTest::MakeTree();
        Image = (Root / "disk.img").string();
        const std::string Cmd = "mkfs.fat -C -F 12 -n BADDISK '" + Image +
                                "' 360 >/dev/null 2>&1 && "
                                "MTOOLS_SKIP_CHECK=1 mmd -i '" +
                                Image + "' ::LOGS >/dev/null 2>&1";
        HaveImage = std::system(Cmd.c_str()) == 0;
    }
    void SetUp() override {
        TempDriveTest::SetUp();
        if (!HaveImage) GTEST_SKIP() << "mkfs.fat or mmd missing";
        SetDriveTable("C=" + (Root / "c").string() + ";D=" + Image);
        struct stat St;
        ASSERT_EQ(stat(Image.c_str(), &St), 0);
        BadMedium = {};
        BadMedium.Dev = St.st_dev;
        BadMedium.Ino = St.st_ino;
        auto B = std::make_unique<TWatchingBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
        Guard.emplace(InstallDiskErrorPrompt(*App));
    }
    void TearDown() override {
        BadMedium = {};
        Guard.reset();
        App.reset();
        TempDriveTest::TearDown();
    }

    std::string Image;
    bool HaveImage = false;
    TWatchingBackend* Term = nullptr;
    std::unique_ptr<TTestApp> App;
    std::optional<TDiskErrorPromptGuard> Guard;
};

TEST_F(FailingMediumTest, CancelMakesTheSearchFailAndRetryReadsAgain) {
    BadMedium.FailingReads = -1;
    Term->PushKey(kbEsc);
    TSearchRec S;
    EXPECT_NE(FindFirst("D:\\*.*", faDirectory, S), ssFound);
    EXPECT_EQ(Term->ShownWhileAsking.substr(0, 33), " Cannot read the disk in drive D:");
    EXPECT_EQ(Term->Pending(), 0u);
    EXPECT_EQ(BadMedium.Failed, 1);

    // The medium reads again after one more failure: Retry gets the listing.
    BadMedium.FailingReads = 1;
    Term->ShownWhileAsking.clear();
    Term->PushKey(kbEnter);
    int St = FindFirst("D:\\*.*", faDirectory, S);
    while (St == ssFound && S.Name != "LOGS") St = FindNext(S);
    EXPECT_EQ(St, ssFound);
    EXPECT_NE(Term->ShownWhileAsking.find("drive D:"), std::string::npos);
    EXPECT_EQ(Term->Pending(), 0u);
    EXPECT_EQ(BadMedium.Failed, 2);
}

TEST_F(FailingMediumTest, FileDialogOnAnUnreadableDriveAsksOnceAndListsNothing) {
    auto D = std::make_unique<TFileDialog>("*.LOG", "Load Log", "Log Name:", fdOKButton, 2);
    BadMedium.FailingReads = -1;
    Term->PushKey(kbEsc);
    D->FileName->SetText("D:");
    EXPECT_FALSE(D->Valid(cmFileOpen));
    EXPECT_EQ(Term->Pending(), 0u);
    EXPECT_EQ(BadMedium.Failed, 1);
    EXPECT_EQ(D->Directory, "D:\\");
    EXPECT_EQ(D->FileList->List()->Count(), 0);

    // Once the disk reads again, the same drive lists.
    BadMedium.FailingReads = 0;
    D->FileName->SetText("D:");
    EXPECT_FALSE(D->Valid(cmFileOpen));
    ASSERT_EQ(D->FileList->List()->Count(), 1);
    EXPECT_EQ(D->FileList->List()->ItemAt(0)->Name, "LOGS");
}

}  // namespace
