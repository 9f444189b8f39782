// beltrix-log scan of a directory that holds more entries than a collection takes.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/collections.h"
#include "support/command_run.h"
#include "support/files.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

using BeltrixLogScanCut = TempDrives;

TEST_F(BeltrixLogScanCut, WarnsOncePerDirectoryAndStillWritesTheLog) {
    const auto Big = MakeDir("d/big");
    for (int I = 0; I < MaxCollectionSize + 20; ++I) std::ofstream(Big / ("f" + std::to_string(I)));
    MakeFile("d/small/one.txt");
    const auto Log = Top / "disk.log";
    const TCommandRun R = RunCommand("BELTRIX_DRIVES=" + ShellQuoted("D=" + (Top / "d").string()) +
                                         " '" BELTRIX_LOG_EXE "' scan D " + ShellQuoted(Log.string()),
                                     Top / "stderr.txt");
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Err, "D:\\BIG: 16400 entries, the first 16380 catalogued\n");

    auto D = ReadBytes(FileBytes(Log));
    ASSERT_TRUE(D);
    ASSERT_EQ(D->Root->Count(), 2);
    EXPECT_EQ(D->Root->At(0)->SubDir->Count(), MaxCollectionSize);
    EXPECT_EQ(D->Root->At(1)->SubDir->Count(), 1);
}

}  // namespace
