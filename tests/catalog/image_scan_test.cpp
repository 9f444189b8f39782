// Scans of hand-made FAT images that would make a naive walk of the tree run away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/disk_log.h"
#include "host/fat12_builder.h"
#include "support/temp_drive.h"

namespace {

void CollectPaths(const TEntryCollection* C, const std::string& Path, std::vector<std::string>& Out) {
    if (C == nullptr) return;
    for (const TLogEntry& E : *C) {
        Out.push_back(Path + std::string(E.Name.Text()));
        CollectPaths(E.SubDir, Out.back() + "\\", Out);
    }
}

std::vector<std::string> PathsOf(const TDiskLog& D) {
    std::vector<std::string> Out;
    CollectPaths(D.Root, "A:\\", Out);
    return Out;
}

using HostileImageScan = TempDrives;

// 30 levels of two entries that share the next directory's cluster: 2^31 paths for a
// walk that follows every entry. Each directory is catalogued once, under the first
// path that reached it; its other names stay, as entries without contents. The same
// holds when both entries have the same name.
TEST_F(HostileImageScan, DirectoriesThatFanOutOntoSharedClustersAreReadOnce) {
    for (const std::string Second : {"B", "A"}) {
        FanOutVolume(30, 2880, Second).Write((Top / "fan.img").string());
        Map("A=fan.img");
        TDiskLog D('A');
        const auto Paths = PathsOf(D);
        ASSERT_EQ(Paths.size(), 61u) << Second;
        std::string Deepest = "A:";
        for (int I = 0; I < 30; ++I) Deepest += "\\A";
        EXPECT_EQ(Paths[30], Deepest + "\\END.TXT");
        EXPECT_EQ(Paths.back(), "A:\\" + Second);
        EXPECT_EQ(D.Root->At(1)->SubDir, nullptr);
        // A second scan sees the same, not what the first one left behind.
        TDiskLog Again('A');
        EXPECT_EQ(PathsOf(Again), Paths);
    }
}

}  // namespace
