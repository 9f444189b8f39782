// Notes in the real application: the round trip through the dialog, the log file and
// beltrix-log list; the note line and the mark; the disk's note; saves that fail or
// meet a changed log; a catalogue never saved asking before its notes go.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "browser/log_window.h"
#include "browser/open_browser.h"
#include "common/commands.h"
#include "host/drives.h"
#include "log_commands/load_log.h"
#include "platform/views/desktop.h"
#include "support/app_fixture.h"
#include "support/command_run.h"
#include "support/hand_catalog.h"

namespace {

class NotesUi : public AppTest {
protected:
    void SetUp() override {
        RegisterObjects();
        RegisterCatalogTypes();
        Write("work.log", *Work());
        SetDriveTable("C=" + Folder.Root());
    }
    void TearDown() override {
        AppTest::TearDown();
        ResetDriveTable();
    }
    static std::unique_ptr<TDiskLog> Work() {
        return MakeDisk({File("README.TXT", 3), Dir("DOCS", {File("LETTER.TXT", 5)})}, "WORK", "C:\\WORK.LOG");
    }
    void Write(const std::string& Name, const TDiskLog& D) {
        const auto Bytes = StoreBytes(D);
        std::ofstream(Folder.Path(Name), std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    std::string Bytes(const std::string& Name) const {
        std::ifstream In(Folder.Path(Name), std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }
    // What beltrix-log list prints for the log.
    std::string List(const std::string& Name) const {
        return RunCommand("BELTRIX_DRIVES='C=" + Folder.Root() + "' '" BELTRIX_LOG_EXE "' list '" + Folder.Path(Name) +
                          "'")
            .Out;
    }
    size_t FilesInFolder() const {
        return size_t(std::distance(std::filesystem::directory_iterator(Folder.Root()), {}));
    }
    TLogWindow* Front(TCatalogApp& App) const { return dynamic_cast<TLogWindow*>(App.DeskTop->Current); }
    TCatalogApp& StartWithLog() {
        TCatalogApp& App = Start();
        Term->Watched = &App.Screen();
        LoadLogFile("C:\\WORK.LOG");
        App.ProcessEvents();
        return App;
    }
    void Keys(TCatalogApp& App, std::initializer_list<uint16_t> Codes, std::string_view Text = {},
              std::initializer_list<uint16_t> After = {}) {
        for (uint16_t K : Codes) Term->PushKey(K);
        if (!Text.empty()) Term->PushText(Text);
        for (uint16_t K : After) Term->PushKey(K);
        App.ProcessEvents();
    }
    // The window's note line: screen row 16 from column 29 (the window at (2, 1)).
    std::string NoteLine() const { return CodePageRow(16).substr(29, 47); }

    TTempTree Folder;
};

TEST_F(NotesUi, ANoteGoesThroughTheDialogIntoTheLogAndItsListing) {
    TCatalogApp& App = StartWithLog();
    ASSERT_NE(Front(App), nullptr);
    // The directory focused in the tree, then the file on the list's line.
    Keys(App, {kbDown, kbF4}, "letters", {kbEnter});
    EXPECT_TRUE(Term->SawText(" Edit Note "));
    EXPECT_TRUE(Term->SawText("C:\\DOCS "));
    EXPECT_EQ(NoteLine().rfind("\xFB letters", 0), 0u) << NoteLine();
    Keys(App, {kbTab, kbF4}, "sent 3 May", {kbEnter});
    EXPECT_TRUE(Term->SawText("C:\\DOCS\\LETTER.TXT "));
    EXPECT_EQ(NoteLine().rfind("\xFB sent 3 May ", 0), 0u) << NoteLine();
    EXPECT_EQ(CodePageRow(3).substr(28, 13), "\xFBletter   txt");  // the mark of the search results
    EXPECT_EQ(Front(App)->GetTitle(80), "WORK");                   // saved: nothing to mark
    EXPECT_EQ(List("work.log"),
              "WORK\tC:\tC:\\WORK.LOG\n"
              "C:\\README.TXT\t20\t0x0000\t0x0000\t3\n"
              "C:\\DOCS\t10\t0x0000\t0x0000\t0\tletters\n"
              "C:\\DOCS\\LETTER.TXT\t20\t0x0000\t0x0000\t5\tsent 3 May\n");
    EXPECT_EQ(FilesInFolder(), 1u);

    // Cancel and Esc change nothing; the dialog holds the note, and an empty line
    // removes it.
    const std::string Saved = Bytes("work.log");
    Keys(App, {kbF4}, "other", {kbEsc});
    Keys(App, {kbF4}, "other", {kbTab, kbTab, kbEnter});  // to Cancel, pressed
    EXPECT_EQ(Bytes("work.log"), Saved);
    Term->Seen.clear();
    Keys(App, {kbF4, kbEnd}, "!", {kbEnter});
    EXPECT_TRUE(Term->SawText("sent 3 May"));
    EXPECT_NE(List("work.log").find("\tsent 3 May!\n"), std::string::npos);
    Keys(App, {kbF4, kbBack, kbEnter});
    EXPECT_EQ(NoteLine(), std::string(47, ' '));
    EXPECT_EQ(CodePageRow(3).substr(28, 13), " letter   txt");
    EXPECT_NE(List("work.log").find("LETTER.TXT\t20\t0x0000\t0x0000\t5\n"), std::string::npos);
}

TEST_F(NotesUi, TheDriveLineStandsForTheDisk) {
    TCatalogApp& App = StartWithLog();
    Keys(App, {kbF4}, "box 3, shelf 2", {kbEnter});
    EXPECT_TRUE(Term->SawText("C:  the disk WORK"));
    EXPECT_EQ(NoteLine().rfind("\xFB box 3, shelf 2", 0), 0u);
    // The disk's note lives on a volume-label entry, which no list shows.
    const std::string Listed = List("work.log");
    EXPECT_NE(Listed.find("\nC:\\WORK\t08\t"), std::string::npos) << Listed;
    EXPECT_NE(Listed.find("\t0\tbox 3, shelf 2\nC:\\README.TXT"), std::string::npos) << Listed;
    EXPECT_EQ(CodePageRow(3).substr(28, 13), " readme   txt");
    // The note line follows the focus: DOCS has none, the drive line has the disk's.
    Keys(App, {kbDown});
    EXPECT_EQ(NoteLine(), std::string(47, ' '));
    Keys(App, {kbUp});
    EXPECT_EQ(NoteLine().rfind("\xFB box 3", 0), 0u);
    // A note too long for the line ends with a mark there; the dialog shows it whole.
    const std::string Long = "scans of the 1994 tax papers, the letters to the bank and the " + std::string(150, 'x');
    Keys(App, {kbF4}, Long, {kbEnter});
    EXPECT_EQ(NoteLine(), "\xFB " + Long.substr(0, 44) + "\xAF");
    EXPECT_NE(List("work.log").find(Long + "\n"), std::string::npos);
}

TEST_F(NotesUi, AFailedSaveKeepsTheNoteAndMarksTheWindow) {
    TCatalogApp& App = StartWithLog();
    const std::string Before = Bytes("work.log");
    // A file size limit: the new log cannot be written.
    struct rlimit Saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    struct rlimit Low = Saved;
    Low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Low), 0);
    Keys(App, {kbTab, kbF4}, "kept in memory", {kbEnter, kbEnter});  // the note, the error box
    setrlimit(RLIMIT_FSIZE, &Saved);
    EXPECT_TRUE(Term->SawText("Unable to save C:\\WORK.LOG"));
    EXPECT_EQ(Bytes("work.log"), Before);
    EXPECT_EQ(FilesInFolder(), 1u);
    EXPECT_EQ(NoteLine().rfind("\xFB kept in memory", 0), 0u);
    EXPECT_EQ(Front(App)->GetTitle(80), "WORK (not saved)");
    EXPECT_TRUE(Term->SawText(" WORK (not saved) "));

    // Closing asks; Yes saves to the log, now that it can be written.
    Keys(App, {kbAltF3}, "y");
    EXPECT_TRUE(Term->SawText("The notes of WORK are not saved."));
    EXPECT_EQ(Front(App), nullptr);
    EXPECT_NE(List("work.log").find("\tkept in memory\n"), std::string::npos);
}

TEST_F(NotesUi, ALogChangedOnTheDiskIsReplacedOnlyWhenTheUserSaysSo) {
    TCatalogApp& App = StartWithLog();
    Write("work.log", *MakeDisk({File("OTHER.TXT")}, "OTHER", "C:\\WORK.LOG"));  // another program wrote it
    const std::string Other = Bytes("work.log");
    Keys(App, {kbTab, kbF4}, "first", {kbEnter, kbEsc});
    EXPECT_TRUE(Term->SawText("changed since it was read."));
    EXPECT_EQ(Bytes("work.log"), Other);
    EXPECT_EQ(Front(App)->GetTitle(80), "WORK (not saved)");
    Keys(App, {kbShiftTab, kbDown, kbF4}, "second", {kbEnter, kbEnter});
    EXPECT_EQ(Front(App)->GetTitle(80), "WORK");
    const std::string Listed = List("work.log");
    EXPECT_NE(Listed.find("README.TXT\t20\t0x0000\t0x0000\t3\tfirst\n"), std::string::npos) << Listed;
    EXPECT_NE(Listed.find("DOCS\t10\t0x0000\t0x0000\t0\tsecond\n"), std::string::npos) << Listed;
    // Written by the window itself: the next note is saved without a question.
    Term->Seen.clear();
    Keys(App, {kbF4}, "third", {kbEnter});
    EXPECT_FALSE(Term->SawText("Replace it?"));
    EXPECT_NE(List("work.log").find("\tthird\n"), std::string::npos);
}

TEST_F(NotesUi, ACatalogueNeverSavedAsksBeforeItsNotesGo) {
    TCatalogApp& App = Start();
    Term->Watched = &App.Screen();
    ASSERT_TRUE(SetCurDir("C:\\"));
    OpenBrowser(Work());
    App.ProcessEvents();
    Keys(App, {kbF4}, "in memory", {kbEnter});
    EXPECT_EQ(Front(App)->GetTitle(80), "WORK (not saved)");
    EXPECT_EQ(FilesInFolder(), 1u);  // nothing written
    // Cancel keeps the window; No lets the notes go.
    Keys(App, {kbAltF3, kbEsc});
    ASSERT_NE(Front(App), nullptr);
    Keys(App, {kbAltF3}, "n");
    EXPECT_EQ(Front(App), nullptr);

    // Leaving the program asks too: Yes offers Save Disk To Log.
    OpenBrowser(Work());
    App.ProcessEvents();
    Keys(App, {kbF4}, "saved at last", {kbEnter});
    Term->Seen.clear();
    Term->PushKey(kbAltX);
    Term->PushText("y");
    Term->PushText("C:\\KEPT");
    Term->PushKey(kbEnter);
    App.Run();  // returns once the program may end
    EXPECT_TRUE(Term->SawText("The notes of WORK are not saved."));
    EXPECT_TRUE(Term->SawText(" Save Disk To Log "));
    EXPECT_NE(List("kept.log").find("C:\\WORK\t08\t"), std::string::npos);
    EXPECT_NE(List("kept.log").find("\tsaved at last\n"), std::string::npos);
}

TEST_F(NotesUi, EditNoteIsEnabledOnlyWhileABrowserWindowIsInFront) {
    TCatalogApp& App = Start();
    App.ProcessEvents();
    EXPECT_FALSE(TView::CommandEnabled(cmEditNote));
    LoadLogFile("C:\\WORK.LOG");
    App.ProcessEvents();
    EXPECT_TRUE(TView::CommandEnabled(cmEditNote));
    App.InsertWindow(std::make_unique<TWindow>(TRect(5, 5, 40, 12), "Search Results", wnNoNumber));
    App.ProcessEvents();
    EXPECT_FALSE(TView::CommandEnabled(cmEditNote));
    Term->Watched = &App.Screen();
    Keys(App, {kbF4});
    EXPECT_FALSE(Term->SawText("Edit Note"));
}

}  // namespace
