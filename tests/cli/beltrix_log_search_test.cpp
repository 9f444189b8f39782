// beltrix-log search: the lines of the results window on standard output, in UTF-8.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/code_page.h"
#include "host/dos_types.h"
#include "search/walk/search_fixture.h"
#include "support/command_run.h"

namespace {

using TRun = TCommandRun;

class BeltrixLogSearch : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        WorkDir = MakeDir("c/logs");
        Drives = "C=" + (Top / "c").string() + ";D=" + (Top / "d").string();
        MakeDir("d");
        SetDriveTable(Drives);
    }

    // Runs beltrix-log with the test's drive table in C:\LOGS; Redirect replaces the
    // capture of standard output.
    TRun Run(const std::string& Args, const std::string& Redirect = "") {
        const auto ErrFile = Top / "stderr.txt";
        return RunCommand("cd '" + WorkDir.string() + "' && BELTRIX_DRIVES='" + Drives + "' '" BELTRIX_LOG_EXE "' " +
                              Args + " " + Redirect,
                          ErrFile);
    }

    // The lines the program's search gives from C:\LOGS, as the command prints them.
    std::string ProgramLines(std::string Logs, std::string Files, std::string Command) {
        EXPECT_TRUE(SetCurDir("C:\\LOGS"));
        std::string Out;
        for (const std::string& L : Search(std::move(Logs), std::move(Files), std::move(Command)))
            Out += Cp437ToUtf8(L) + "\n";
        return Out;
    }

    std::filesystem::path WorkDir;
    std::string Drives;
};

TEST_F(BeltrixLogSearch, PrintsTheLinesOfTheResultsWindowWithTheDialogsDefaults) {
    TEntryPlan Noted = File("NOTED.TXT", 3);
    Noted.Note = "n";
    TEntryPlan Readme = File("README.TXT", 512);
    Readme.Time = PackTime({1994, 1, 5, 13, 4, 8});
    WriteLog("c/logs/work.log", *MakeDisk({Readme, Noted, Dir("DOCS", {File("A.DOC")})}, "WORK", "C:\\LOGS\\WORK.LOG"));
    MakeFile("c/logs/broken.log", 10);
    WriteLog("c/logs/other.log", *MakeDisk({File("X.TXT")}, "OTHER", "D:\\OTHER.LOG"));
    WriteLog("c/elsewhere.log", *MakeDisk({File("Y.TXT")}, "ELSE", "C:\\ELSEWHERE.LOG"));

    const TRun R = Run("search");
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    EXPECT_EQ(R.Out, ProgramLines("*.LOG", "*.*", "ALLFILES"));
    // Characters 250 and 251 in UTF-8, the order of the host, the current directory only.
    EXPECT_NE(R.Out.find("Not Log File: BROKEN.LOG\n-------> OTHER  (D:\\OTHER.LOG) <------------)\n"),
              std::string::npos)
        << R.Out;
    EXPECT_NE(R.Out.find(" readme   txt      512  1-05-94 13:04:08 a\u00B7\u00B7\u00B7\n"), std::string::npos) << R.Out;
    EXPECT_NE(R.Out.find("\n\u221Anoted    txt "), std::string::npos) << R.Out;
    EXPECT_EQ(R.Out.find("ELSE"), std::string::npos);

    const TRun Lower = Run("search '*.log' '*.txt' 'whatever'");
    EXPECT_EQ(Lower.Status, 0);
    EXPECT_EQ(Lower.Out, ProgramLines("*.LOG", "*.TXT", "ALLFILES"));
    EXPECT_EQ(Run("search 'C:\\*.LOG' '*.TXT'").Out, ProgramLines("C:\\*.LOG", "*.TXT", "ALLFILES"));
}

// --notes TEXT: the lines of the program's search with that Note Contains; usage errors.
TEST_F(BeltrixLogSearch, NotesFindEntriesByTheirNotes) {
    TEntryPlan Tax = Dir("TAX");
    Tax.Note = "Scans of the 1994 tax papers";
    TEntryPlan Box = File("BOX.TXT", 3);
    Box.Note = "caf\x82, box 3";
    WriteLog("c/logs/work.log", *MakeDisk({Tax, Dir("OLD", {Box, File("PLAIN.TXT")})}, "WORK", "C:\\LOGS\\WORK.LOG"));
    const TRun R = Run("search --notes 'TAX PAPERS'");
    ASSERT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out,
              "-------> WORK  (C:\\LOGS\\WORK.LOG) <------------)\nC:\\\n\u221Atax                 0  0-00-80 00:00:00 "
              "\u00B7\u00B7\u00B7\u00B7\n");
    const TRun Cafe = Run("search --notes 'CAF\u00C9' '*.LOG' 'B*.*'");  // "CAFÉ" finds "café"
    ASSERT_EQ(Cafe.Status, 0) << Cafe.Err;
    EXPECT_NE(Cafe.Out.find("C:\\OLD\\\n\u221Abox      txt"), std::string::npos) << Cafe.Out;
    EXPECT_EQ(Run("search --notes shelf").Out, "-------> WORK  (C:\\LOGS\\WORK.LOG) <------------)\n");
    for (const std::string& Bad : {std::string("search --notes"), "search --notes '" + std::string(256, 'a') + "'",
                                   std::string("search --notes '\xE2\x82\xAC'")}) {
        const TRun U = Run(Bad);
        EXPECT_EQ(U.Status, 2) << Bad;
        EXPECT_EQ(U.Out, "") << Bad;
    }
}

// Accented letters typed in either case find the names a scan upper-cased, and the
// hits show them in lower case (the default display settings), as the program does.
TEST_F(BeltrixLogSearch, AccentedLettersAreCasedByTheCodePageTable) {
    WriteLog("c/logs/cv.log", *MakeDisk({Dir("CAF\x90", {File("R\x90SUM\x90.TXT", 7)})}, "CV", "C:\\CV.LOG"));
    for (const char* Mask : {"r\u00e9sum\u00e9.*", "R\u00c9SUM\u00c9.TXT"}) {
        const TRun R = Run(std::string("search '*.log' '") + Mask + "'");
        ASSERT_EQ(R.Status, 0) << R.Err;
        EXPECT_EQ(R.Out, ProgramLines("*.LOG", "R\x90SUM\x90.*", "ALLFILES")) << Mask;
        EXPECT_NE(R.Out.find("C:\\CAF\u00c9\\\n r\u00e9sum\u00e9   txt        7 "), std::string::npos) << R.Out;
    }
}

TEST_F(BeltrixLogSearch, NothingFoundIsARunToo) {
    const TRun R = Run("search 'D:\\NOWHERE\\*.LOG'");
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Out, "No Files Found.\n");
}

TEST_F(BeltrixLogSearch, HasNoLineLimit) {
    std::vector<TEntryPlan> Files;
    for (int I = 0; I < 9000; ++I) Files.push_back(File("F" + std::to_string(I) + ".TXT"));
    WriteLog("c/logs/big.log", *MakeDisk({Dir("A", Files), Dir("B", Files)}, "BIG", "C:\\BIG.LOG"));
    const TRun R = Run("search");
    ASSERT_EQ(R.Status, 0);
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 1 + 2 + 18000);
}

// As `| head -1` does: the reader takes a line and goes away while the search still
// writes. The search ends with its one line and status 1, not killed by SIGPIPE.
TEST_F(BeltrixLogSearch, AReaderThatGoesAwayEndsTheSearchWithOneLineAndStatus1) {
    std::vector<TEntryPlan> Files;
    for (int I = 0; I < 4000; ++I) Files.push_back(File("F" + std::to_string(I) + ".TXT"));
    WriteLog("c/logs/big.log", *MakeDisk({Dir("A", Files)}, "BIG", "C:\\BIG.LOG"));
    const auto Err = Top / "stderr.txt", Status = Top / "status.txt";
    const TRun R = RunCommand("cd '" + WorkDir.string() + "' && (BELTRIX_DRIVES='" + Drives +
                              "' '" BELTRIX_LOG_EXE "' search 2>'" + Err.string() + "'; echo $? >'" + Status.string() +
                              "') | head -1");
    EXPECT_EQ(R.Out, "-------> BIG  (C:\\BIG.LOG) <------------)\n");
    std::ifstream StatusText(Status), ErrText(Err);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(StatusText), {}), "1\n");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ErrText), {}),
              "beltrix-log: cannot write the results: Broken pipe\n");
}

// From a folder on no drive, a logs mask without a drive is taken against the first
// drive's root; the user is told so. A mask with a drive needs no word.
TEST_F(BeltrixLogSearch, FromAFolderOnNoDriveSaysWhichFolderItSearches) {
    WriteLog("c/top.log", *MakeDisk({File("X.TXT")}, "TOP", "C:\\TOP.LOG"));
    const auto Run = [&](const std::string& Args) {
        return RunCommand("cd '" + Top.string() + "' && BELTRIX_DRIVES='" + Drives + "' '" BELTRIX_LOG_EXE "' " + Args,
                          Top / "stderr.txt");
    };
    const TRun Plain = Run("search");
    EXPECT_EQ(Plain.Status, 0);
    EXPECT_EQ(Plain.Err, "beltrix-log: the working directory " + std::filesystem::canonical(Top).string() +
                             " lies on no drive: searching C:\\ (" + (Top / "c").string() + ")\n");
    EXPECT_NE(Plain.Out.find("(C:\\TOP.LOG)"), std::string::npos) << Plain.Out;
    EXPECT_NE(Run("search 'LOGS\\*.LOG'").Err.find("searching C:\\LOGS\\ ("), std::string::npos);
    EXPECT_EQ(Run("search 'C:\\*.LOG'").Err, "");
    EXPECT_EQ(Run("search 'D:*.LOG'").Err, "");
}

TEST_F(BeltrixLogSearch, UsageAndWriteErrors) {
    struct TCase {
        std::string Args;
        int Status;
    };
    const TCase Cases[] = {
        {"search A B C D", 2},
        {"search '*.LOG' 'ABCDEFGH.TXTX'", 2},         // 13 characters: longer than the dialog takes
        {"search '" + std::string(80, 'A') + "'", 2},  // 80 characters
        {"search '*.LOG' '*.*' '"
         "\xE2\x82\xAC"
         "'",
         2},  // a character code page 437 lacks
        {"search --fast", 2},
    };
    for (const TCase& C : Cases) {
        const TRun R = Run(C.Args);
        EXPECT_EQ(R.Status, C.Status) << C.Args;
        EXPECT_EQ(R.Out, "") << C.Args;
        EXPECT_NE(R.Err, "") << C.Args;
    }
    WriteLog("c/logs/a.log", *MakeDisk({File("X.TXT")}, "A", "C:\\A.LOG"));
    const TRun Full = Run("search", ">/dev/full");
    EXPECT_EQ(Full.Status, 1);
    EXPECT_NE(Full.Err.find("cannot write"), std::string::npos) << Full.Err;

    const TRun Help = Run("--help");
    EXPECT_EQ(Help.Status, 0);
    EXPECT_NE(
        Help.Out.find("beltrix-log search [FILTERS] [--format F] [--notes TEXT] [--long] [LOGSMASK [FILESMASK [COMMAND]]]"),
        std::string::npos);
    EXPECT_NE(Help.Out.find("No Files Found."), std::string::npos);
}

}  // namespace
