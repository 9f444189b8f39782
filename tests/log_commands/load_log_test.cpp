// Load Log in the real application: the file dialog, the progress box, the browser it
// opens, "Log File Corrupt" for a file that is not a sound log, and what a file that
// cannot be opened says instead.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "browser/log_window.h"
#include "catalog/log_bytes.h"
#include "common/commands.h"
#include "host/drives.h"
#include "log_commands/load_log.h"
#include "platform/dialogs/history_store.h"
#include "platform/views/desktop.h"
#include "support/app_fixture.h"
#include "support/child_run.h"
#include "support/temp_drive.h"

namespace {

// A log of drive D: labelled TOOLS: the root holds DOS (with one file) and README.TXT.
std::vector<uint8_t> SoundLog() {
    TLogBytes L;
    L.Head("D:\\TOOLS.LOG", "TOOLS", "D:").Collection(2);
    L.Item("DOS", 0x10, 0, 0).Collection(1).Item("CMD.EXE", 0x20, 0, 1000).None();
    L.Item("README.TXT", 0x20, 0, 12).None();
    return L.B;
}

class LoadLogTest : public AppTest {
protected:
    void TearDown() override {
        AppTest::TearDown();
        ResetDriveTable();
    }
    std::string Write(const std::string& Name, const std::vector<uint8_t>& Bytes) {
        const std::string Path = Dir.Path(Name);
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        return Path;
    }
    std::string Fifo(const std::string& Name) {
        const std::string Path = Dir.Path(Name);
        EXPECT_EQ(::mkfifo(Path.c_str(), 0600), 0);
        return Path;
    }
    TLogWindow* FrontBrowser() {
        return dynamic_cast<TLogWindow*>(Message(Application->DeskTop, evBroadcast, cmQueryLogWindow, nullptr));
    }
    TTempTree Dir;
};

TEST_F(LoadLogTest, ASoundFileOpensABrowserUnderABoxShowingItsName) {
    Start();
    const std::string Path = Write("TOOLS.LOG", SoundLog());
    Term->Shots.clear();
    LoadLogFile(Path);
    // The box reached the terminal before the browser did, so it stood there while the
    // file was read (the event loop, which draws, does not run meanwhile).
    ASSERT_FALSE(Term->Shots.empty());
    const auto& Box = Term->Shots.front();
    EXPECT_TRUE(std::any_of(Box.begin(), Box.end(), [&](const std::string& R) { return R.find(Path) != R.npos; }));
    EXPECT_TRUE(std::none_of(Box.begin(), Box.end(), [](const std::string& R) { return R.find(" TOOLS ") != R.npos; }));
    Application->ProcessEvents();
    TLogWindow* W = FrontBrowser();
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->DiskLog->VolumeLabel.Text(), "TOOLS");
    EXPECT_NE(CodePageRow(2).find(" TOOLS "), std::string::npos) << CodePageRow(2);
    EXPECT_TRUE(Term->EverShowed(Path));
    EXPECT_EQ(Term->Find(Path), TPoint(-1, -1));   // the box is gone
    EXPECT_EQ(Application->DeskTop->Count(), 2u);  // the background and the browser
}

TEST_F(LoadLogTest, AnythingButASoundLogIsCorruptAndOpensNothing) {
    std::vector<uint8_t> Damaged = SoundLog();
    Damaged.resize(Damaged.size() - 5);
    std::vector<uint8_t> OtherCase = SoundLog();
    OtherCase[3] = 'k';  // "kPLW..."
    const std::vector<uint8_t> Text{'h', 'e', 'l', 'l', 'o', '\n'};
    struct TCase {
        const char* What;
        std::string Path;
    };
    Start();
    const TCase Cases[] = {
        {"empty", Write("EMPTY.LOG", {})},
        {"foreign", Write("TEXT.LOG", Text)},
        {"another signature", Write("CASE.LOG", OtherCase)},
        {"cut short inside the tree", Write("CUT.LOG", Damaged)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Term->Shots.clear();
        Term->PushKey(kbEnter);  // closes the message box
        LoadLogFile(C.Path);
        Application->ProcessEvents();
        EXPECT_TRUE(Term->EverShowed("Log File Corrupt"));
        EXPECT_EQ(FrontBrowser(), nullptr);
        EXPECT_EQ(Application->DeskTop->Count(), 1u);
    }
}

// A file that cannot be opened is not corrupt: the box says it cannot be read, and why.
TEST_F(LoadLogTest, AFileThatCannotBeOpenedSaysWhy) {
    BELTRIX_RUN_UNPRIVILEGED();  // root opens any file
    const std::string Locked = Write("LOCKED.LOG", SoundLog());
    std::filesystem::permissions(Locked, std::filesystem::perms::none);
    struct TCase {
        std::string Path;
        const char* Why;
    };
    Start();
    for (const TCase& C : {TCase{Locked, "Permission denied"}, TCase{Dir.Path("NONE.LOG"), "No such file or directory"},
                           TCase{Dir.Root(), "Is a directory"}, TCase{Fifo("PIPE.LOG"), "not a regular file"}}) {
        SCOPED_TRACE(C.Path);
        Term->Shots.clear();
        Term->PushKey(kbEnter);  // closes the message box
        LoadLogFile(C.Path);
        Application->ProcessEvents();
        EXPECT_TRUE(Term->EverShowed("Unable to read"));
        EXPECT_TRUE(Term->EverShowed(C.Path));
        EXPECT_TRUE(Term->EverShowed(C.Why));
        EXPECT_FALSE(Term->EverShowed("Log File Corrupt"));
        EXPECT_EQ(FrontBrowser(), nullptr);
    }
}

TEST_F(LoadLogTest, F3AsksForTheFileInTheLoadLogDialog) {
    Dir.Dir("logs");
    const std::vector<uint8_t> Bytes = SoundLog();
    std::ofstream(Dir.Path("logs/tools.log"), std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    SetDriveTable("C=" + Dir.Path("logs"));
    ClearHistory();
    Start();

    // Cancelled: nothing.
    Term->PushKey(kbF3);
    Term->PushKey(kbEsc);
    Application->ProcessEvents();
    EXPECT_TRUE(Term->EverShowed("Load Log"));
    EXPECT_TRUE(Term->EverShowed("*.LOG"));
    EXPECT_EQ(FrontBrowser(), nullptr);

    Term->PushKey(kbF3);
    Term->PushText("TOOLS");  // the extension of the wildcard is added
    Term->PushKey(kbEnter);
    Application->ProcessEvents();
    ASSERT_NE(FrontBrowser(), nullptr);
    EXPECT_EQ(FrontBrowser()->DiskLog->Drive.Text(), "D:");
    EXPECT_TRUE(Term->EverShowed("C:\\TOOLS.LOG"));
    // History list 2, which the save dialog shares, offers the name next time.
    ASSERT_GE(HistoryCount(2), 1);
    EXPECT_NE(std::string(HistoryStr(2, 0)).find("TOOLS"), std::string::npos);
}

}  // namespace
