// The output of `beltrix-log list`: its exact bytes, and what happens when they cannot
// be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "catalog/log_save.h"
#include "support/command_run.h"
#include "support/hand_catalog.h"
#include "support/sparse_file.h"
#include "support/temp_drive.h"

namespace {

class LogListingCli : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        RegisterObjects();
        RegisterCatalogTypes();
    }

    std::string SaveLog(const TDiskLog& Disk, const std::string& Name = "disk.log") {
        const std::string Path = (Top / Name).string();
        const TLogSaveResult Saved = SaveDiskLog(Disk, Path);
        EXPECT_TRUE(Saved) << Saved.Reason;
        return Path;
    }

    // Runs `beltrix-log list Log`, its output as TProgramOutput says (into Out by default).
    TCommandRun RunList(const std::string& Log, const std::function<void()>& SetStdout = {},
                        const std::function<void(int)>& Reader = {}) {
        return RunProgram(BELTRIX_LOG_EXE, {"list", Log}, {Top / "stderr.txt", SetStdout, Reader});
    }

    // A listing of well over 64 KB, more than a pipe holds.
    std::string LargeLog() {
        std::vector<TEntryPlan> Root;
        for (int D = 0; D < 30; ++D) {
            std::vector<TEntryPlan> Files;
            for (int F = 0; F < 100; ++F) Files.push_back(File("FILE" + std::to_string(1000 + F) + ".DAT", F));
            Root.push_back(Dir("DIR" + std::to_string(10 + D), std::move(Files)));
        }
        return SaveLog(*MakeDisk(Root), "large.log");
    }
};

TEST_F(LogListingCli, ListsEveryFieldInItsFixedForm) {
    // 2001-01-02 03:04:06; all ones is the largest packed value (month 15, hour 31...).
    constexpr uint32_t Early = (uint32_t((21 << 9) | (1 << 5) | 2) << 16) | ((3 << 11) | (4 << 5) | 3);
    TEntryPlan Readme = File("README.TXT", 0, 0x21);
    Readme.Time = Early;
    TEntryPlan Doom = File("DOOM.EXE", 2147483647, 0x3F);
    Doom.Time = 0xFFFFFFFF;
    TEntryPlan Slot = File("SLOT1.SAV", int32_t(-2147483647 - 1), 0xA0);
    Slot.Note = "best one";
    TEntryPlan Uber = File(
        "\x81"
        "BER.TXT",
        -1);                // code page 437: u with diaeresis
    Uber.Note = "caf\x82";  // e acute
    TEntryPlan Last = File("Z", 12345, 0x00);
    Last.Time = Early;
    TEntryPlan Save = Dir("S\x8EVE", {Slot, Uber});  // A with diaeresis, in a path
    Save.Attr = 0x12;
    const auto Disk =
        MakeDisk({Readme, Dir("GAMES", {Doom, Save, File("T\tB\\C", 7)}), Last}, "DISK\x8E", "C:\\LOGS\\W.LOG");

    const TCommandRun R = RunList(SaveLog(*Disk));
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    EXPECT_EQ(R.Out,
              "DISK\xC3\x84\tC:\tC:\\LOGS\\W.LOG\n"
              "C:\\README.TXT\t21\t2001-01-02\t03:04:06\t0\n"
              "C:\\GAMES\t10\t1980-00-00\t00:00:00\t0\n"
              "C:\\GAMES\\DOOM.EXE\t3F\t2107-15-31\t31:63:62\t2147483647\n"
              "C:\\GAMES\\S\xC3\x84VE\t12\t1980-00-00\t00:00:00\t0\n"
              "C:\\GAMES\\S\xC3\x84VE\\SLOT1.SAV\tA0\t1980-00-00\t00:00:00\t-2147483648\tbest one\n"
              "C:\\GAMES\\S\xC3\x84VE\\\xC3\xBC"
              "BER.TXT\t20\t1980-00-00\t00:00:00\t-1\tcaf\xC3\xA9\n"
              // A tab in a name shows as its PC graphic and cannot split the fields.
              "C:\\GAMES\\T\xE2\x97\x8B"
              "B\\C\t20\t1980-00-00\t00:00:00\t7\n"
              "C:\\Z\t00\t2001-01-02\t03:04:06\t12345\n");
}

TEST_F(LogListingCli, AnEmptyCatalogueListsItsHeadOnly) {
    TDiskLog Empty;
    Empty.VolumeLabel.Assign("NOLABEL");
    Empty.Drive.Assign("A:");
    const TCommandRun R = RunList(SaveLog(Empty));
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Out, "NOLABEL\tA:\t\n");
}

TEST_F(LogListingCli, ALargeListingArrivesWhole) {
    const TCommandRun R = RunList(LargeLog());
    EXPECT_EQ(R.Status, 0) << R.Err;
    ASSERT_GT(R.Out.size(), 64u * 1024);
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 1 + 30 * 101);
    const std::string LastLine = "C:\\DIR39\\FILE1099.DAT\t20\t1980-00-00\t00:00:00\t99\n";
    EXPECT_EQ(R.Out.substr(R.Out.size() - LastLine.size()), LastLine);
}

// A log file over 2 GiB (here a log and a hole after it, which is not the log's) lists
// as the log alone does.
TEST_F(LogListingCli, AFileOverTwoGiBIsListed) {
    const std::string Log = SaveLog(*MakeDisk({File("A.TXT", 1), Dir("SUB", {File("B.DAT", 2)})}, "BIG"));
    const TCommandRun Small = RunList(Log);
    ASSERT_EQ(Small.Status, 0) << Small.Err;
    BELTRIX_EXTEND_SPARSE_OR_SKIP(Log, 3 * sparse::GiB);
    const TCommandRun Large = RunList(Log);
    EXPECT_EQ(Large.Status, 0) << Large.Err;
    EXPECT_EQ(Large.Out, Small.Out);
    EXPECT_EQ(std::count(Large.Out.begin(), Large.Out.end(), '\n'), 4);
}

// Each way the output can fail ends with status 1 and the reason, never with 0 and a
// cut listing, nor with the program killed by a signal.
TEST_F(LogListingCli, AFailedWriteIsReported) {
    const std::string Log = LargeLog();
    const std::string Capped = (Top / "capped.txt").string();
    struct Case {
        const char* What;
        int Errno;
        std::function<void()> SetStdout;
        std::function<void(int)> Reader;
    };
    const Case Cases[] = {
        {"a full device", ENOSPC,
         [] {
             const int Fd = ::open("/dev/full", O_WRONLY);
             if (Fd < 0 || ::dup2(Fd, STDOUT_FILENO) < 0) ::_exit(126);
         },
         nullptr},
        {"a closed standard output", EBADF, [] { ::close(STDOUT_FILENO); }, nullptr},
        {"a file size limit", EFBIG,
         [&Capped] {
             const rlimit Limit{16 * 1024, 16 * 1024};
             const int Fd = ::open(Capped.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             if (Fd < 0 || ::dup2(Fd, STDOUT_FILENO) < 0 || ::setrlimit(RLIMIT_FSIZE, &Limit) != 0) ::_exit(126);
         },
         nullptr},
        // The reader takes the first line and goes away, as head -1 does.
        {"a pipe closed early", EPIPE, nullptr,
         [](int Fd) {
             char Buf[100];
             EXPECT_GT(::read(Fd, Buf, sizeof Buf), 0);
         }},
    };
    for (const Case& C : Cases) {
        const TCommandRun R = RunList(Log, C.SetStdout, C.Reader);
        EXPECT_EQ(R.Signal, 0) << C.What << ": ended by signal " << R.Signal;
        EXPECT_EQ(R.Status, 1) << C.What;
        EXPECT_EQ(R.Err, std::string("beltrix-log: cannot write the listing: ") + std::strerror(C.Errno) + "\n")
            << C.What;
    }
}

}  // namespace
