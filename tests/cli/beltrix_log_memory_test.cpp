// beltrix-log short of memory (a data-size limit, ulimit -d): a scan that lost entries
// for want of memory fails and keeps the old log; a search that cannot hold a sound log
// says so and fails, never "Not Log File"; list takes no more for a large log than for
// a small one. The limit is found for each machine: the
// least with which the same command over a small drive or folder runs, and a little
// more, which the large one needs far more than.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "support/command_run.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

class BeltrixLogMemory : public TempDrives {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "a sanitized program does not start under a data-size limit";
#endif
        TempDrives::SetUp();
    }

    TCommandRun Run(const std::string& Command, size_t LimitKb = 0) {
        const std::string Limit = LimitKb ? "ulimit -d " + std::to_string(LimitKb) + " && " : "";
        return RunCommand("cd '" + Top.string() + "' && " + Limit + "BELTRIX_SCAN_THREADS=0 BELTRIX_DRIVES='" + Drives +
                              "' '" BELTRIX_LOG_EXE "' " + Command,
                          Top / "stderr.txt");
    }
    // The least limit, in KiB, with which Command runs to status 0.
    size_t LeastLimit(const std::string& Command) {
        size_t Low = 64, High = 1 << 20;  // fails, runs
        if (Run(Command, High).Status != 0) return 0;
        while (High - Low > 16) {
            const size_t Mid = (Low + High) / 2;
            (Run(Command, Mid).Status == 0 ? High : Low) = Mid;
        }
        return High;
    }
    std::string Bytes(const std::filesystem::path& P) {
        std::ifstream In(P, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }
    void WriteLog(const std::filesystem::path& P, const TDiskLog& D) {
        const auto B = StoreBytes(D);
        std::ofstream(P, std::ios::binary).write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
    }

    std::string Drives;
};

TEST_F(BeltrixLogMemory, AScanThatLostEntriesFailsAndKeepsTheOldLog) {
    for (const char* Drive : {"s", "d"}) {
        MakeFile(std::string(Drive) + "/readme.txt", 6);
        MakeFile(std::string(Drive) + "/sub/inner.dat", 2);
    }
    MakeDir("logs");
    Drives = "S=" + (Top / "s").string() + ";D=" + (Top / "d").string();
    const size_t Least = LeastLimit("scan --force S probe.log");
    ASSERT_GT(Least, 0u);
    const auto Big = MakeDir("d/big");
    for (int I = 0; I < 30000; ++I) std::ofstream(Big / ("f" + std::to_string(I)));
    std::ofstream(Top / "logs" / "disk.log") << "old";

    const TCommandRun R = Run("scan --force D logs/disk.log", Least + 1024);
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_THAT(R.Err, ::testing::HasSubstr("not enough memory"));
    EXPECT_THAT(R.Err, ::testing::EndsWith("(nothing saved)\n"));
    EXPECT_EQ(Bytes(Top / "logs" / "disk.log"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Top / "logs"), {}), 1);

    const TCommandRun Whole = Run("scan --force D logs/disk.log");
    EXPECT_EQ(Whole.Status, 0) << Whole.Err;
    EXPECT_NE(Bytes(Top / "logs" / "disk.log"), "old");
}

TEST_F(BeltrixLogMemory, ASearchThatCannotHoldASoundLogSaysSoAndFails) {
    RegisterObjects();
    RegisterCatalogTypes();
    MakeDir("c");
    Drives = "C=" + (Top / "c").string();
    WriteLog(Top / "c" / "a.log", *MakeDisk({File("A.TXT", 1)}, "A", "C:\\A.LOG"));
    const size_t Least = LeastLimit("search 'C:\\*.LOG'");
    ASSERT_GT(Least, 0u);
    std::vector<TEntryPlan> Many;
    for (int I = 0; I < 12000; ++I) Many.push_back(File("F" + std::to_string(I) + ".TXT", 1));
    WriteLog(Top / "c" / "base.log", *MakeDisk({Dir("MANY", Many)}, "BASE", "C:\\BASE.LOG"));

    const TCommandRun R = Run("search 'C:\\*.LOG'", Least + 256);
    EXPECT_EQ(R.Status, 1) << R.Err;
    EXPECT_THAT(R.Out, ::testing::Not(::testing::HasSubstr("Not Log File")));
    EXPECT_EQ(R.Err, "beltrix-log: BASE.LOG: not enough memory to search it, the search ends there\n");

    const TCommandRun Whole = Run("search 'C:\\*.LOG'");
    EXPECT_EQ(Whole.Status, 0) << Whole.Err;
    EXPECT_THAT(Whole.Out, ::testing::HasSubstr("BASE"));
}

TEST_F(BeltrixLogMemory, ListNeedsNoMoreMemoryForALargeLog) {
    RegisterObjects();
    RegisterCatalogTypes();
    Drives = "C=" + Top.string();
    WriteLog(Top / "small.log", *MakeDisk({File("A.TXT", 1)}, "SMALL", "C:\\SMALL.LOG"));
    const size_t Least = LeastLimit("list small.log");
    ASSERT_GT(Least, 0u);
    // 100,000 entries: a catalogue of several megabytes.
    std::vector<TEntryPlan> Root;
    for (int D = 0; D < 100; ++D) {
        std::vector<TEntryPlan> Files;
        for (int F = 0; F < 999; ++F) Files.push_back(File("F" + std::to_string(F) + ".DAT", F));
        Root.push_back(Dir("D" + std::to_string(D), std::move(Files)));
    }
    WriteLog(Top / "large.log", *MakeDisk(Root, "LARGE", "C:\\LARGE.LOG"));

    const TCommandRun R = Run("list large.log", Least + 256);
    EXPECT_EQ(R.Status, 0) << R.Err;
    EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 1 + 100 * 1000);
    EXPECT_THAT(R.Out, ::testing::EndsWith("C:\\D99\\F998.DAT\t20\t0x0000\t0x0000\t998\n"));
}

}  // namespace
