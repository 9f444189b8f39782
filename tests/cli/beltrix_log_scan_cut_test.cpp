// beltrix-log scan of a directory that holds more entries than a collection takes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "platform/core/collections.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

using BeltrixLogScanCut = TempDrives;

TEST_F(BeltrixLogScanCut, WarnsOncePerDirectoryAndStillWritesTheLog) {
    const auto Big = MakeDir("d/big");
    for (int I = 0; I < MaxCollectionSize + 20; ++I) std::ofstream(Big / ("f" + std::to_string(I)));
    MakeFile("d/small/one.txt");
    const auto Log = Top / "disk.log";
    const auto Err = Top / "stderr.txt";
    const std::string Cmd = "BELTRIX_DRIVES='D=" + (Top / "d").string() + "' '" BELTRIX_LOG_EXE "' scan D '" +
                            Log.string() + "' 2>'" + Err.string() + "'";
    const int W = std::system(Cmd.c_str());
    ASSERT_TRUE(WIFEXITED(W));
    EXPECT_EQ(WEXITSTATUS(W), 0);
    std::ifstream E(Err);
    const std::string Text{std::istreambuf_iterator<char>(E), {}};
    EXPECT_EQ(Text, "D:\\BIG: 16400 entries, the first 16380 catalogued\n");

    std::ifstream In(Log, std::ios::binary);
    auto D = ReadBytes({std::istreambuf_iterator<char>(In), {}});
    ASSERT_TRUE(D);
    ASSERT_EQ(D->Root->Count(), 2);
    EXPECT_EQ(D->Root->At(0)->SubDir->Count(), MaxCollectionSize);
    EXPECT_EQ(D->Root->At(1)->SubDir->Count(), 1);
}

}  // namespace
