// Long saves and loads of a log tell how far they have come: the bytes written or read,
// in order, up to the whole file.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

using LogProgress = TempDrives;

TEST_F(LogProgress, SaveAndLoadReportTheirBytesUpToTheWholeFile) {
    RegisterObjects();
    RegisterCatalogTypes();
    std::vector<TEntryPlan> Files;
    for (int I = 0; I < 9000; ++I) Files.push_back(File("F" + std::to_string(I) + ".TXT", I));
    const auto Disk = MakeDisk({Dir("BIG", Files), File("ONE.TXT", 1)});
    const std::string Log = (Top / "big.log").string();

    std::vector<uint64_t> Written;
    ASSERT_TRUE(WriteLogFile(*Disk, Log, TLogReplace::Allowed, nullptr, [&](uint64_t W) { Written.push_back(W); }));
    const uint64_t Size = std::filesystem::file_size(Log);
    EXPECT_EQ(StoredLogSize(*Disk), Size);
    ASSERT_GT(Written.size(), 2u);  // over 64 KiB: more than one buffer
    EXPECT_TRUE(std::is_sorted(Written.begin(), Written.end()));
    EXPECT_EQ(Written.back(), Size);

    std::vector<std::pair<uint64_t, uint64_t>> Read;
    LogReadResult Why = LogReadResult::Damaged;
    const auto Loaded = ReadLogFile(Log, &Why, [&](uint64_t R, uint64_t S) { Read.emplace_back(R, S); });
    ASSERT_TRUE(Loaded);
    EXPECT_EQ(Why, LogReadResult::Ok);
    ASSERT_GT(Read.size(), 1u);
    for (const auto& [R, S] : Read) {
        EXPECT_EQ(S, Size);
        EXPECT_LE(R, Size);
    }
    EXPECT_EQ(StoreBytes(*Loaded), StoreBytes(*Disk));
}

}  // namespace
