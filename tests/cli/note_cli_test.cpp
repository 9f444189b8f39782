// beltrix-log note: a note read, set and removed through the log file, what is refused
// (the file then as it was), and scan --force carrying the notes of the log it replaces.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "catalog/entry_notes.h"
#include "support/command_run.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

class NoteCli : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        WorkDir = MakeDir("c/logs");
        Drives = "C=" + (Top / "c").string() + ";D=" + (Top / "d").string();
        RegisterObjects();
        RegisterCatalogTypes();
    }
    TCommandRun Run(const std::string& Args) {
        return RunCommand(
            "cd '" + WorkDir.string() + "' && BELTRIX_DRIVES='" + Drives + "' '" BELTRIX_LOG_EXE "' " + Args,
            Top / "stderr.txt");
    }
    std::string Text(const std::filesystem::path& P) {
        std::ifstream In(P, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }
    void WriteLog(const std::string& Name, const TDiskLog& D) {
        const auto B = StoreBytes(D);
        std::ofstream(WorkDir / Name, std::ios::binary)
            .write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
    }
    std::filesystem::path WorkDir;
    std::string Drives;
};

TEST_F(NoteCli, ANoteIsPrintedSetAndRemovedThroughTheLog) {
    WriteLog("work.log", *MakeDisk({File("README.TXT", 3), Dir("DOCS", {File("LETTER.TXT", 5)})}, "WORK",
                                   "C:\\LOGS\\WORK.LOG", "D:"));
    ::chmod((WorkDir / "work.log").c_str(), 0640);
    struct TStep {
        std::string Args;
        std::string Out;
    };
    const TStep Steps[] = {
        {"note work.log 'D:\\DOCS\\LETTER.TXT'", ""},
        {"note work.log 'D:\\DOCS\\LETTER.TXT' 'sent 3 May, caf\u00E9'", ""},
        {"note work.log 'docs\\letter.txt'", "sent 3 May, caf\u00E9\n"},  // either case, no drive
        {"note work.log 'D:\\' 'box 3, shelf 2'", ""},                    // the disk
        {"note work.log D:", "box 3, shelf 2\n"},
        {"note work.log 'D:\\DOCS' 'letters'", ""},
        {"note --clear work.log 'D:\\DOCS'", ""},
        {"note work.log 'D:\\README.TXT' 'soon gone'", ""},
        {"note work.log 'D:\\README.TXT' ''", ""},  // an empty note removes it
    };
    for (const TStep& S : Steps) {
        const TCommandRun R = Run(S.Args);
        EXPECT_EQ(R.Status, 0) << S.Args << ": " << R.Err;
        EXPECT_EQ(R.Out, S.Out) << S.Args;
        EXPECT_EQ(R.Err, "") << S.Args;
    }
    // The disk's note on a label entry named after the label, dated when it was given.
    const TCommandRun L = Run("list work.log");
    const size_t Label = L.Out.find("D:\\WORK\t08\t");
    ASSERT_NE(Label, std::string::npos) << L.Out;
    const size_t LabelEnd = L.Out.find('\n', Label);
    EXPECT_TRUE(L.Out.substr(Label, LabelEnd - Label).ends_with("\t0\tbox 3, shelf 2")) << L.Out;
    EXPECT_EQ(L.Out.substr(0, Label), "WORK\tD:\tC:\\LOGS\\WORK.LOG\n");
    EXPECT_EQ(L.Out.substr(LabelEnd + 1),
              "D:\\README.TXT\t20\t0x0000\t0x0000\t3\n"
              "D:\\DOCS\t10\t0x0000\t0x0000\t0\n"
              "D:\\DOCS\\LETTER.TXT\t20\t0x0000\t0x0000\t5\tsent 3 May, caf\u00E9\n");
    struct stat St;
    ASSERT_EQ(::stat((WorkDir / "work.log").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(WorkDir), {}), 1);
}

// A note with a tab or a line end (from a log written elsewhere) stays in its field of
// its line: the control bytes are printed as the PC's graphics.
TEST_F(NoteCli, ControlBytesInANoteCannotBreakAListing) {
    TEntryPlan Odd = File("ODD.TXT", 1);
    Odd.Note = "a\tb\r\nc";
    WriteLog("odd.log", *MakeDisk({Odd, File("NEXT.TXT")}, "ODD", "C:\\ODD.LOG", "D:"));
    EXPECT_EQ(Run("list odd.log").Out,
              "ODD\tD:\tC:\\ODD.LOG\n"
              "D:\\ODD.TXT\t20\t0x0000\t0x0000\t1\ta\u25CBb\u266A\u25D9c\n"
              "D:\\NEXT.TXT\t20\t0x0000\t0x0000\t0\n");
    EXPECT_EQ(Run("note odd.log 'D:\\ODD.TXT'").Out, "a\u25CBb\u266A\u25D9c\n");
}

TEST_F(NoteCli, WhatIsRefusedLeavesTheFileAsItWas) {
    WriteLog("work.log", *MakeDisk({File("README.TXT", 3)}, "WORK", "C:\\LOGS\\WORK.LOG", "D:"));
    const std::string Before = Text(WorkDir / "work.log");
    struct TCase {
        std::string Args;
        int Status;
    };
    const TCase Cases[] = {
        {"note work.log 'D:\\NOPE.TXT'", 1},
        {"note work.log 'D:\\NOPE.TXT' x", 1},
        {"note work.log 'E:\\README.TXT' x", 1},     // another drive
        {"note work.log 'D:\\README.TXT\\X' x", 1},  // through a file
        {"note work.log 'D:\\README.TXT' '" + std::string(256, 'a') + "'", 1},
        {"note work.log 'D:\\README.TXT' '\xE2\x82\xAC'", 1},  // a character code page 437 lacks
        {"note work.log 'D:\\README.TXT' \"$(printf 'a\\tb')\"", 1},
        {"note work.log 'D:\\README.TXT' \"$(printf 'a\\nb')\"", 1},
        {"note missing.log 'D:\\README.TXT' x", 1},
        {"note work.log", 2},
        {"note work.log 'D:\\README.TXT' a b", 2},
        {"note --clear work.log 'D:\\README.TXT' x", 2},
        {"note --force work.log 'D:\\README.TXT'", 2},
    };
    for (const TCase& C : Cases) {
        const TCommandRun R = Run(C.Args);
        EXPECT_EQ(R.Status, C.Status) << C.Args;
        EXPECT_EQ(R.Out, "") << C.Args;
        EXPECT_NE(R.Err, "") << C.Args;
        if (C.Status == 1) {
            EXPECT_EQ(R.Err.find('\n'), R.Err.size() - 1) << C.Args << ": " << R.Err;  // one line
        }
    }
    EXPECT_EQ(Text(WorkDir / "work.log"), Before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(WorkDir), {}), 1);

    // 255 characters are taken whole.
    const std::string Longest(255, 'z');
    EXPECT_EQ(Run("note work.log 'D:\\README.TXT' '" + Longest + "'").Status, 0);
    EXPECT_EQ(Run("note work.log 'D:\\README.TXT'").Out, Longest + "\n");
}

// A disk catalogued again with --force: kept entries keep their notes, a moved and a
// removed one are named on standard error and kept beside the log.
TEST_F(NoteCli, ScanForceCarriesTheNotesOver) {
    MakeFile("d/readme.txt", 3);
    MakeFile("d/docs/letter.txt", 5);
    MakeFile("d/docs/old.txt", 1);
    MakeFile("d/photos/1994/tax.pdf", 9);
    ASSERT_EQ(Run("scan D disk.log").Status, 0);
    for (const char* Args : {"note disk.log 'D:\\DOCS\\LETTER.TXT' 'sent 3 May'", "note disk.log 'D:\\DOCS' letters",
                             "note disk.log 'D:\\DOCS\\OLD.TXT' 'to go'",
                             "note disk.log 'D:\\PHOTOS\\1994\\TAX.PDF' 'tax papers'", "note disk.log 'D:\\' 'box 3'"})
        ASSERT_EQ(Run(Args).Status, 0) << Args;
    std::filesystem::remove(Top / "d/docs/old.txt");
    std::filesystem::rename(Top / "d/photos/1994/tax.pdf", Top / "d/photos/tax.pdf");

    EXPECT_EQ(Run("scan D disk.log").Status, 1);  // kept without --force
    const TCommandRun R = Run("scan --force D disk.log");
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Err,
              "D:\\DOCS\\OLD.TXT: note not carried over, the entry is gone: to go\n"
              "D:\\PHOTOS\\1994\\TAX.PDF: note not carried over, the entry is gone: tax papers\n"
              "2 notes not carried over, kept in " +
                  (WorkDir / "disk.log.orphaned-notes.txt").string() + "\n");
    for (const auto& [Path, Note] :
         std::vector<std::pair<std::string, std::string>>{{"D:\\DOCS\\LETTER.TXT", "sent 3 May\n"},
                                                          {"D:\\DOCS", "letters\n"},
                                                          {"D:\\", "box 3\n"},
                                                          {"D:\\PHOTOS\\TAX.PDF", ""},
                                                          {"D:\\README.TXT", ""}})
        EXPECT_EQ(Run("note disk.log '" + Path + "'").Out, Note) << Path;
    const std::string Kept = Text(WorkDir / "disk.log.orphaned-notes.txt");
    EXPECT_NE(Kept.find("C:\\LOGS\\DISK.LOG: notes whose entries are gone\n"
                        "D:\\DOCS\\OLD.TXT\tto go\n"
                        "D:\\PHOTOS\\1994\\TAX.PDF\ttax papers\n"),
              std::string::npos)
        << Kept;

    // Nothing lost to carry: a second scan adds nothing to the file.
    const TCommandRun Again = Run("scan --force D disk.log");
    EXPECT_EQ(Again.Status, 0);
    EXPECT_EQ(Again.Err, "");
    EXPECT_EQ(Text(WorkDir / "disk.log.orphaned-notes.txt"), Kept);
}

// The old log's companion gives its real names: a file whose alias a new sibling took
// keeps its note, and the disk's note leaves every real name on its entry.
TEST_F(NoteCli, ScanForceCarriesTheNotesByRealPath) {
    MakeFile("d/a long name.txt", 3);
    ASSERT_EQ(Run("scan D disk.log").Status, 0);
    ASSERT_EQ(Run("note disk.log 'D:\\ALONGN~1.TXT' mine").Status, 0);
    ASSERT_EQ(Run("note disk.log 'D:\\' 'box 3'").Status, 0);
    MakeFile("d/a long nail.txt", 4);  // before it in name order: now "~1"
    const TCommandRun R = Run("scan --force D disk.log");
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    EXPECT_EQ(Run("note disk.log 'D:\\ALONGN~2.TXT'").Out, "mine\n");
    EXPECT_EQ(Run("note disk.log 'D:\\ALONGN~1.TXT'").Out, "");
    const TCommandRun L = Run("list --long disk.log");
    EXPECT_NE(L.Out.find("\nD:/a long nail.txt\t20\t"), std::string::npos) << L.Out;
    EXPECT_NE(L.Out.find("\nD:/a long name.txt\t20\t"), std::string::npos) << L.Out;
    EXPECT_NE(L.Out.find("\t3\tmine\n"), std::string::npos) << L.Out;
    EXPECT_NE(L.Out.find("\t0\tbox 3\n"), std::string::npos) << L.Out;
}

TEST_F(NoteCli, ScanForceSavesNothingWhenTheNotesCannotBeKept) {
    MakeFile("d/old.txt", 1);
    ASSERT_EQ(Run("scan D disk.log").Status, 0);
    ASSERT_EQ(Run("note disk.log 'D:\\OLD.TXT' 'only here'").Status, 0);
    std::filesystem::remove(Top / "d/old.txt");
    // What would keep it is a folder.
    std::filesystem::create_directories(WorkDir / "disk.log.orphaned-notes.txt");
    const std::string Before = Text(WorkDir / "disk.log");
    const TCommandRun R = Run("scan --force D disk.log");
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find("nothing saved"), std::string::npos) << R.Err;
    EXPECT_EQ(Text(WorkDir / "disk.log"), Before);
}

}  // namespace
