// The output of `beltrix-log list`: its exact bytes, and what happens when they cannot
// be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/log_save.h"
#include "host/code_page.h"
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
    TEntryPlan Leap = File("LEAP", 1), NoLeap = File("NOLEAP", 2);
    Leap.Time = uint32_t((20 << 9) | (2 << 5) | 29) << 16;    // 2000-02-29
    NoLeap.Time = uint32_t((21 << 9) | (2 << 5) | 29) << 16;  // 2001-02-29
    TEntryPlan Save = Dir("S\x8EVE", {Slot, Uber});           // A with diaeresis, in a path
    Save.Attr = 0x12;
    const auto Disk = MakeDisk({Readme, Dir("GAMES", {Doom, Save, File("T\tB\\C", 7)}), Leap, NoLeap, Last}, "DISK\x8E",
                               "C:\\LOGS\\W.LOG");

    const TCommandRun R = RunList(SaveLog(*Disk));
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    EXPECT_EQ(R.Out,
              "DISK\xC3\x84\tC:\tC:\\LOGS\\W.LOG\n"
              "C:\\README.TXT\t21\t2001-01-02\t03:04:06\t0\n"
              // A zero date word names no day; all ones names month 15 and 31 o'clock.
              "C:\\GAMES\t10\t0x0000\t0x0000\t0\n"
              "C:\\GAMES\\DOOM.EXE\t3F\t0xFFFF\t0xFFFF\t2147483647\n"
              "C:\\GAMES\\S\xC3\x84VE\t12\t0x0000\t0x0000\t0\n"
              "C:\\GAMES\\S\xC3\x84VE\\SLOT1.SAV\tA0\t0x0000\t0x0000\t-2147483648\tbest one\n"
              "C:\\GAMES\\S\xC3\x84VE\\\xC3\xBC"
              "BER.TXT\t20\t0x0000\t0x0000\t-1\tcaf\xC3\xA9\n"
              // A tab in a name shows as its PC graphic and cannot split the fields, nor a
              // "\\" the path.
              "C:\\GAMES\\T\xE2\x97\x8B"
              "B%5CC\t20\t0x0000\t0x0000\t7\n"
              "C:\\LEAP\t20\t2000-02-29\t00:00:00\t1\n"
              "C:\\NOLEAP\t20\t0x2A5D\t0x0000\t2\n"
              "C:\\Z\t00\t2001-01-02\t03:04:06\t12345\n");
}

// Undoes the listing: each "%" with two hex digits gives its byte back, and the UTF-8
// the code page's bytes.
std::string Unescape(std::string_view Field) {
    std::string Out;
    for (size_t I = 0; I < Field.size(); ++I) {
        if (Field[I] == '%' && I + 2 < Field.size() && std::isxdigit(uint8_t(Field[I + 1])) &&
            std::isxdigit(uint8_t(Field[I + 2]))) {
            Out += char(std::stoi(std::string(Field.substr(I + 1, 2)), nullptr, 16));
            I += 2;
        } else {
            Out += Field[I];
        }
    }
    std::string Bytes;
    for (size_t At = 0; At < Out.size();) {
        const std::optional<char32_t> Code = DecodeUtf8(Out, At);
        if (!Code) return "not UTF-8: " + Out;
        int B = 0;
        while (B < 256 && Cp437ToUnicode(uint8_t(B)) != *Code) ++B;
        if (B == 256) return "not in code page 437: " + Out;
        Bytes += char(B);
    }
    return Bytes;
}

std::vector<std::string> Split(std::string_view Text, char At) {
    std::vector<std::string> Parts;
    size_t From = 0;
    for (size_t To; (To = Text.find(At, From)) != std::string_view::npos; From = To + 1)
        Parts.emplace_back(Text.substr(From, To - From));
    Parts.emplace_back(Text.substr(From));
    return Parts;
}

// Names and notes with every byte a reader could mistake (line and field ends, NUL,
// the path separator, the escape itself) read back, field for field and name for name.
TEST_F(LogListingCli, EveryLineSplitsBackIntoTheSameFieldsAndNames) {
    const std::string Odd[] = {std::string("A\0B", 3), "T\tB", "L\nF\r", "X\\Y", "\\", "50%", "%41", "\x7F~"};
    std::vector<TEntryPlan> Files;
    for (const std::string& Name : Odd) {
        TEntryPlan F = File(Name, 1);
        F.Note = "n:" + Name;
        Files.push_back(F);
    }
    const auto Disk = MakeDisk({Dir(std::string("D\\\0", 3), Files)}, "L\tB", "C:\\W.LOG");
    const TCommandRun R = RunList(SaveLog(*Disk));
    ASSERT_EQ(R.Status, 0) << R.Err;
    std::vector<std::string> Lines = Split(R.Out, '\n');
    ASSERT_EQ(Lines.size(), 1 + 1 + std::size(Odd) + 1);  // head, folder, files, the end
    EXPECT_EQ(Lines.back(), "");
    const std::vector<std::string> Head = Split(Lines[0], '\t');
    ASSERT_EQ(Head.size(), 3u);
    EXPECT_EQ(Unescape(Head[0]), "L\tB");
    EXPECT_EQ(Unescape(Head[2]), "C:\\W.LOG");
    for (size_t I = 0; I < std::size(Odd); ++I) {
        const std::vector<std::string> Fields = Split(Lines[2 + I], '\t');
        ASSERT_EQ(Fields.size(), 6u) << Lines[2 + I];
        const std::vector<std::string> Names = Split(Fields[0], '\\');
        ASSERT_EQ(Names.size(), 3u) << Fields[0];
        EXPECT_EQ(Unescape(Names[0]), "C:");
        EXPECT_EQ(Unescape(Names[1]), std::string("D\\\0", 3));
        EXPECT_EQ(Unescape(Names[2]), Odd[I]);
        EXPECT_EQ(Unescape(Fields[5]), "n:" + Odd[I]);
    }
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
    const std::string LastLine = "C:\\DIR39\\FILE1099.DAT\t20\t0x0000\t0x0000\t99\n";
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
