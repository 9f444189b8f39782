#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>

#include "catalog/log_bytes.h"
#include "support/child_run.h"
#include "support/command_run.h"
#include "support/files.h"
#include "support/forked.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

// Runs beltrix-log with the drive table of the test and the given working directory.
class BeltrixLogCli : public TempDrives {
protected:
    std::string Drives;
    std::filesystem::path WorkDir;

    // Before: shell commands run first (e.g. "ulimit -n 9 && ").
    TCommandRun Run(const std::string& Args, const std::string& Before = {}) {
        const auto ErrFile = Top / "stderr.txt";
        return RunCommand("cd '" + WorkDir.string() + "' && " + Before + "BELTRIX_DRIVES='" + Drives +
                              "' '" BELTRIX_LOG_EXE "' " + Args,
                          ErrFile);
    }

    void SetUp() override {
        TempDrives::SetUp();
        MakeFile("d/readme.txt", 6);
        MakeFile("d/sub/inner.dat", 2);
        WorkDir = MakeDir("c/logs");
        Drives = "C=" + (Top / "c").string() + ";D=" + (Top / "d").string();
    }
};

TEST_F(BeltrixLogCli, ScanThenList) {
    const TCommandRun Scan = Run("scan D disk.log");
    ASSERT_EQ(Scan.Status, 0) << Scan.Err;
    EXPECT_EQ(Scan.Err, "");
    // The log names itself by its DOS path, as the program would have saved it.
    auto D = ReadBytes(FileBytes(WorkDir / "disk.log"));
    ASSERT_TRUE(D);
    EXPECT_EQ(D->LogName.Text(), "C:\\LOGS\\DISK.LOG");

    const TCommandRun L = Run("list disk.log");
    ASSERT_EQ(L.Status, 0) << L.Err;
    std::vector<std::string> Lines;
    for (size_t S = 0, E; (E = L.Out.find('\n', S)) != std::string::npos; S = E + 1)
        Lines.push_back(L.Out.substr(S, E - S));
    ASSERT_EQ(Lines.size(), 4u);
    EXPECT_EQ(Lines[0], "NOLABEL\tD:\tC:\\LOGS\\DISK.LOG");
    const std::string Pattern = "\t20\t[0-9]{4}-[0-9]{2}-[0-9]{2}\t[0-9]{2}:[0-9]{2}:[0-9]{2}\t";
    EXPECT_THAT(Lines[1], ::testing::MatchesRegex("D:\\\\README\\.TXT" + Pattern + "6"));
    EXPECT_THAT(Lines[2], ::testing::StartsWith("D:\\SUB\t10\t"));
    EXPECT_THAT(Lines[3], ::testing::MatchesRegex("D:\\\\SUB\\\\INNER\\.DAT" + Pattern + "2"));
}

// The log is made only at the end, yet names itself by the alias its file then has.
TEST_F(BeltrixLogCli, ANewLongNameIsRecordedByTheAliasItGets) {
    std::ofstream(WorkDir / "my disk log a.log") << "x";
    ASSERT_EQ(Run("scan D 'my disk log b.log'").Status, 0);
    auto D = ReadBytes(FileBytes(WorkDir / "my disk log b.log"));
    ASSERT_TRUE(D);
    EXPECT_EQ(D->LogName.Text(), "C:\\LOGS\\MYDISK~2.LOG");
}

TEST_F(BeltrixLogCli, ListShowsNotesAndTheHead) {
    const auto File = Top / "noted.log";
    std::ofstream(File, std::ios::binary)
        .write(reinterpret_cast<const char*>(
                   TLogBytes()
                       .Head("A:\\FLOPPY.LOG", "FLOPPY", "A:")
                       .Collection(1)
                       .Item("GAME.EXE", 0x21, (uint32_t(0x2B4A) << 16) | 0x6C21, 1000, "best one")
                       .None()
                       .B.data()),
               137 + 8 + 27 + 8);
    const TCommandRun L = Run("list '" + File.string() + "'");
    ASSERT_EQ(L.Status, 0) << L.Err;
    // 0x2B4A: 2001-10-10; 0x6C21: 13:33:02.
    EXPECT_EQ(L.Out, "FLOPPY\tA:\tA:\\FLOPPY.LOG\nA:\\GAME.EXE\t21\t2001-10-10\t13:33:02\t1000\tbest one\n");
}

TEST_F(BeltrixLogCli, ExistingFileNeedsForce) {
    std::ofstream(WorkDir / "keep.log") << "precious";
    const TCommandRun R = Run("scan D: keep.log");
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find("exists"), std::string::npos) << R.Err;
    EXPECT_EQ(FileBytes(WorkDir / "keep.log").size(), 8u);
    EXPECT_EQ(Run("scan --force D: keep.log").Status, 0);
    EXPECT_TRUE(ReadBytes(FileBytes(WorkDir / "keep.log")));
    // What is not a regular file is never replaced, forced or not.
    ASSERT_EQ(::mkfifo((WorkDir / "pipe.log").c_str(), 0600), 0);
    const TCommandRun Fifo = Run("scan --force D: pipe.log");
    EXPECT_EQ(Fifo.Status, 1);
    EXPECT_NE(Fifo.Err.find("not a regular file"), std::string::npos) << Fifo.Err;
    EXPECT_TRUE(std::filesystem::is_fifo(WorkDir / "pipe.log"));
}

TEST_F(BeltrixLogCli, ForceThroughALinkReplacesTheFileItNames) {
    MakeFile("c/real/old.log", 3);
    std::filesystem::create_symlink(Top / "c/real/old.log", WorkDir / "link.log");
    ASSERT_EQ(Run("scan --force D link.log").Status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(WorkDir / "link.log"));
    auto D = ReadBytes(FileBytes(Top / "c/real/old.log"));
    ASSERT_TRUE(D);
    EXPECT_EQ(D->LogName.Text(), "C:\\REAL\\OLD.LOG");
}

TEST_F(BeltrixLogCli, OutsideTheDrivesTheHostPathIsTheName) {
    const auto Outside =
        std::filesystem::temp_directory_path() / ("beltrix-cli-" + std::to_string(::getpid()) + ".log");
    ASSERT_EQ(Run("scan d: '" + Outside.string() + "'").Status, 0);
    auto D = ReadBytes(FileBytes(Outside));
    std::filesystem::remove(Outside);
    ASSERT_TRUE(D);
    EXPECT_EQ(D->LogName.Text(), Outside.string().substr(0, 79));
}

TEST_F(BeltrixLogCli, ErrorsAndUsage) {
    std::ofstream(WorkDir / "text.log") << "just some text";
    auto Damaged = StoreBytes(*MakeDisk({File("A")}));
    Damaged.resize(Damaged.size() - 1);
    std::ofstream(WorkDir / "cut.log", std::ios::binary)
        .write(reinterpret_cast<const char*>(Damaged.data()), long(Damaged.size()));
    std::ofstream(WorkDir / "empty.log");
    ASSERT_EQ(::mkfifo((WorkDir / "pipe.log").c_str(), 0600), 0);  // never opened: a read would wait for ever
    std::filesystem::create_symlink(WorkDir / "gone/x.log", WorkDir / "dangling.log");
    struct Case {
        std::string Args;
        int Status;
        const char* Says;
    };
    const Case Cases[] = {
        {"list missing.log", 1, "missing.log: cannot open"},
        {"list text.log", 1, "text.log: not a log file"},
        {"list empty.log", 1, "empty.log: not a log file"},
        {"list cut.log", 1, "cut.log: damaged log file"},
        {"scan Q x.log", 1, "unknown drive Q:"},
        {"scan D: /nonexistent-dir/x.log", 1, "cannot create"},
        {"scan D: ''", 1, "the file name is empty"},
        {"scan D: dangling.log", 1, "dangling.log: a link to a file that does not exist"},
        {"scan D: " + std::string(250, 'n') + ".log", 1, "name too long"},
        {"list pipe.log", 1, "pipe.log: not a regular file"},
        {"list .", 1, ".: is a directory"},
        {"", 2, "no command"},
        {"frob", 2, "unknown command"},
        {"list", 2, "one file name"},
        {"scan D:", 2, "a drive and a file name"},
        {"scan DD: x.log", 2, "not a drive letter"},
        {"list --bogus x.log", 2, "unknown option"},
    };
    for (const Case& C : Cases) {
        const TCommandRun R = Run(C.Args);
        EXPECT_EQ(R.Status, C.Status) << C.Args << ": " << R.Err;
        EXPECT_NE(R.Err.find(C.Says), std::string::npos) << C.Args << ": " << R.Err;
        EXPECT_EQ(R.Out, "") << C.Args;
    }
    EXPECT_FALSE(std::filesystem::exists(WorkDir / "x.log"));
    EXPECT_FALSE(std::filesystem::exists(WorkDir / "gone"));
}

// A drive that is not one is refused before any scan, like a missing one.
TEST_F(BeltrixLogCli, ADriveThatIsNotAFatImageOrFolderIsRefused) {
    std::ofstream(Top / "notes.txt") << "some text, not a disk image\n";
    Drives += ";E=" + (Top / "notes.txt").string() + ";F=" + (Top / "missing").string();
    const TCommandRun Text = Run("scan E: e.log");
    EXPECT_EQ(Text.Status, 1);
    EXPECT_NE(Text.Err.find("E: is not a FAT image or folder"), std::string::npos) << Text.Err;
    const TCommandRun Missing = Run("scan F: f.log");
    EXPECT_EQ(Missing.Status, 1);
    EXPECT_NE(Missing.Err.find("drive F: is not present"), std::string::npos) << Missing.Err;
    EXPECT_FALSE(std::filesystem::exists(WorkDir / "e.log"));
    EXPECT_FALSE(std::filesystem::exists(WorkDir / "f.log"));
}

// What the user may not read gives no log and leaves an old one as it was: an image
// that cannot be opened is no drive; a folder is, but a scan of it whose root cannot
// be listed fails.
TEST_F(BeltrixLogCli, ADriveThatCannotBeReadGivesNoLog) {
    BELTRIX_RUN_UNPRIVILEGED();  // root reads any folder and file
    std::filesystem::copy_file(std::string(BELTRIX_TEST_SOURCE_DIR) + "/fuzz/corpus/fatimage/fat12.img",
                               Top / "locked.img");
    MakeFile("closed/inside.txt");
    const TNoAccess Closed({Top / "locked.img", Top / "closed"});
    Drives += ";E=" + (Top / "locked.img").string() + ";F=" + (Top / "closed").string();
    std::ofstream(WorkDir / "keep.log") << "precious";
    struct Case {
        const char* Drive;
        std::string Says;
    };
    for (const Case& C : {Case{"E:", "E: cannot be read (Permission denied) (" + (Top / "locked.img").string() + ")"},
                          Case{"F:", "the root directory of F: cannot be read (" + (Top / "closed").string() + ")"}}) {
        const TCommandRun R = Run(std::string("scan --force ") + C.Drive + " keep.log");
        EXPECT_EQ(R.Status, 1) << C.Drive << ": " << R.Err;
        EXPECT_EQ(R.Err, "beltrix-log: " + C.Says + "\n") << C.Drive;
        EXPECT_EQ(FileBytes(WorkDir / "keep.log").size(), 8u) << C.Drive;
    }
    EXPECT_EQ(NamesIn(WorkDir), std::vector<std::string>{"keep.log"});
}

TEST_F(BeltrixLogCli, WithoutAWorkingDirectoryThereIsNoDriveC) {
    const auto Gone = MakeDir("gone");
    const auto Out = Top / "c.log";
    const std::string Cmd = "cd '" + Gone.string() + "' && rmdir '" + Gone.string() + "' && env -u BELTRIX_DRIVES '" +
                            BELTRIX_LOG_EXE "' scan C '" + Out.string() + "' 2>&1";
    const TCommandRun R = RunCommand(Cmd);
    const std::string& Said = R.Out;
    EXPECT_EQ(R.Status, 1) << Said;
    EXPECT_NE(Said.find("no drive C: (C: is the working directory, which no longer exists)"), std::string::npos)
        << Said;
    EXPECT_FALSE(std::filesystem::exists(Out));
}

// A folder that cannot be opened for want of file handles, even once the reads ahead
// let go of theirs, fails the scan: no log that shows it empty, the old one kept.
TEST_F(BeltrixLogCli, AFolderThatCannotBeOpenedForWantOfHandlesFailsTheScan) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime opens descriptors of its own to check the error's type, and
    // with none left it reports the type as broken.
    GTEST_SKIP() << "a sanitized program cannot run out of file handles cleanly";
#endif
    // 20 levels, each with a folder after the one leading down: every level above
    // holds its handle until the scan gets there.
    std::string Deep = "d/sub";
    for (int I = 0; I < 20; ++I) {
        MakeDir(Deep + "/later");
        Deep += "/l" + std::to_string(I);
    }
    MakeFile(Deep + "/bottom.txt");
    std::ofstream(WorkDir / "disk.log") << "old";
    const TCommandRun R = Run("scan --force D disk.log", "ulimit -n 12 && ");
    EXPECT_EQ(R.Status, 1);
    EXPECT_THAT(R.Err,
                ::testing::MatchesRegex("beltrix-log: D:\\\\SUB(\\\\L[0-9]+)+: cannot open: .+ \\(nothing saved\\)\n"));
    EXPECT_EQ(NamesIn(WorkDir), std::vector<std::string>{"disk.log"});
    EXPECT_EQ(FileBytes(WorkDir / "disk.log"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // With handles enough, the same tree is saved whole.
    const TCommandRun Whole = Run("scan --force D disk.log");
    EXPECT_EQ(Whole.Status, 0) << Whole.Err;
}

// The log is written under another name and renamed at the end, and so is its
// companion: nothing else is left.
TEST_F(BeltrixLogCli, ASavedScanLeavesOnlyTheLogAndItsCompanion) {
    ASSERT_EQ(Run("scan D new.log").Status, 0);
    EXPECT_EQ(NamesIn(WorkDir), (std::vector<std::string>{"new.lnm", "new.log"}));
}

// Stopped by a signal at any moment of the scan or the save, the command leaves no
// file behind: nothing is made at the target name before the log is whole.
TEST_F(BeltrixLogCli, ASignalDuringTheScanLeavesNothingBehind) {
    for (int I = 0; I < 2000; ++I) MakeFile("d/many/f" + std::to_string(I) + ".txt", 1);
    const std::string DrivesEnv = "BELTRIX_DRIVES=" + Drives;
    for (int Sig : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t Pid = StartForked([&] {
            if (::chdir(WorkDir.c_str()) != 0) return 3;
            ::putenv(const_cast<char*>(DrivesEnv.c_str()));
            ::execl(BELTRIX_LOG_EXE, BELTRIX_LOG_EXE, "scan", "D", "big.log", static_cast<char*>(nullptr));
            return 4;
        });
        ASSERT_GE(Pid, 0);
        ::usleep(5000);
        ::kill(Pid, Sig);
        ASSERT_NE(WaitForChild(Pid), -1);
        for (const auto& E : std::filesystem::directory_iterator(WorkDir)) {
            EXPECT_EQ(E.path().filename(), "big.log") << Sig;
            EXPECT_TRUE(ReadBytes(FileBytes(E.path()))) << Sig << ": only a whole log may be there";
            std::filesystem::remove(E.path());
        }
    }
}

TEST_F(BeltrixLogCli, HelpDescribesBothCommands) {
    const TCommandRun R = Run("--help");
    EXPECT_EQ(R.Status, 0);
    for (const char* Word : {"scan", "list", "--force", "BELTRIX_DRIVES", "Exit status"})
        EXPECT_NE(R.Out.find(Word), std::string::npos) << Word;
}

}  // namespace
