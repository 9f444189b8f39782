// Scans of hand-made FAT images that would make a naive walk of the tree run away.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "catalog/disk_log.h"
#include "catalog/drive_scan.h"
#include "catalog/scan_notes.h"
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

// Directories of one name, or of names that no path could hold, are each read by
// their own entry: by their path, the second SAME would be found for the first.
TEST_F(HostileImageScan, EachDirectoryIsReadByItsOwnEntryWhateverItsName) {
    TFat12Builder B;
    const struct {
        const char* Name;
        const char* File;
    } Dirs[] = {{"SAME", "ONE     TXT"}, {"SAME", "TWO     TXT"}, {"A:B", "IN      TXT"}, {"lower", "LOW     TXT"}};
    uint32_t Cluster = 2;
    for (const auto& D : Dirs) {
        B.Entry(0, D.Name, 0x10, Cluster);
        B.Dots(Cluster, 0);
        B.Entry(Cluster, D.File, 0x20, 0);
        ++Cluster;
    }
    B.Write((Top / "names.img").string());
    Map("A=names.img");
    TDiskLog D('A');
    EXPECT_EQ(PathsOf(D), (std::vector<std::string>{"A:\\SAME", "A:\\SAME\\ONE.TXT", "A:\\SAME", "A:\\SAME\\TWO.TXT",
                                                    "A:\\A:B", "A:\\A:B\\IN.TXT", "A:\\lower", "A:\\lower\\LOW.TXT"}));
}

// X's chain loops (2, 6, 2...), Y's runs on into X's (3, 6), and entries lead back to
// X itself and to the root: every directory is catalogued once, each chain ends where
// it comes back or meets another's, and what leads back is an entry without contents.
TEST_F(HostileImageScan, LoopedAndCrossLinkedChainsEnd) {
    TFat12Builder B;
    B.Entry(0, "X", 0x10, 2);
    B.Entry(0, "Y", 0x10, 3);
    B.Entry(0, "BACK", 0x10, 0);
    B.Dots(2, 0);
    B.Entry(2, "UP", 0x10, 2);
    B.Entry(2, "ROOT", 0x10, 0);
    std::vector<std::string> Expected{"A:\\X", "A:\\X\\UP", "A:\\X\\ROOT"};
    auto File = [&](uint32_t Dir, const std::string& Name, const std::string& Path) {
        B.Entry(Dir, Name, 0x20, 0);
        Expected.push_back(Path + Name);
    };
    for (int I = 10; I < 22; ++I) File(2, "X" + std::to_string(I), "A:\\X\\");
    B.ContinueIn(2, 6);  // cluster 2 is full: its chain goes on to 6
    for (int I = 30; I < 46; ++I) File(6, "X" + std::to_string(I), "A:\\X\\");
    B.SetFat(6, 2);
    Expected.push_back("A:\\Y");
    for (int I = 10; I < 26; ++I) File(3, "Y" + std::to_string(I), "A:\\Y\\");
    B.SetFat(3, 6);
    Expected.push_back("A:\\BACK");
    B.Write((Top / "loops.img").string());
    Map("A=loops.img");
    TDiskLog D('A');
    EXPECT_EQ(PathsOf(D), Expected);
    for (int I : {0, 1}) EXPECT_EQ(D.Root->At(0)->SubDir->At(I)->SubDir, nullptr) << I;
    EXPECT_EQ(D.Root->At(2)->SubDir, nullptr);
}

// 30 nested directories of 8 characters: the 28th lies too deep for a DOS path, as on a
// folder drive, and is told once; the files of the 27 above it are all catalogued.
TEST_F(HostileImageScan, ADirectoryTooDeepForADosPathIsToldOnce) {
    TFat12Builder B;
    std::string Deepest = "A:";
    for (uint32_t Level = 1; Level <= 30; ++Level) {
        const std::string Name = "FOLDER" + std::string(Level < 10 ? "0" : "") + std::to_string(Level);
        B.Entry(Level == 1 ? 0 : Level, Name, 0x10, Level + 1);
        B.Dots(Level + 1, Level == 1 ? 0 : Level);
        B.Entry(Level + 1, "F       TXT", 0x20, 0);
        if (Level <= 28) Deepest += "\\" + Name;
    }
    B.Write((Top / "deep.img").string());
    Map("A=deep.img");
    TScanNotes Notes;
    TScanSettings Settings;
    Settings.Observer = &Notes;
    TDiskLog D('A', Settings);
    EXPECT_EQ(Notes.TooDeepDirs.Count, 1u);
    EXPECT_EQ(Notes.TooDeepDirs.First, Deepest);
    const auto Paths = PathsOf(D);
    EXPECT_EQ(std::count_if(Paths.begin(), Paths.end(), [](const std::string& P) { return P.ends_with("F.TXT"); }), 27);
    EXPECT_EQ(Paths.back(), Deepest);
}

// A volume whose FAT and directories are random, every cluster number in them one of
// the volume's: chains wander through the whole disk and every other entry is a
// directory. Found by their paths, the directories took longer than anyone waited;
// read by their clusters, each once, the scan ends, and it can catalogue no more entries
// than the volume has directory slots.
TEST_F(HostileImageScan, ARandomFatAndRandomDirectoriesEnd) {
    for (uint32_t Seed : {1u, 2u, 3u}) {
        TFat12Builder B;
        constexpr uint32_t Clusters = 2847;
        std::mt19937 Random(Seed);
        auto Valid = [&] { return uint32_t(2 + Random() % Clusters); };
        for (uint32_t C = 2; C < Clusters + 2; ++C) B.SetFat(C, Valid());
        const size_t Root = 19 * 512;
        for (size_t At = Root; At < B.Bytes.size(); At += 32) {
            for (size_t I = 0; I < 32; ++I) B.Bytes[At + I] = uint8_t(Random());
            if (B.Bytes[At] == 0) B.Bytes[At] = 'Z';  // no end mark: every chain runs on
            const uint32_t C = Valid();
            B.Bytes[At + 26] = uint8_t(C & 0xFF);
            B.Bytes[At + 27] = uint8_t(C >> 8);
        }
        B.Write((Top / "random.img").string());
        Map("A=random.img");
        TDiskLog D('A');
        const size_t Entries = PathsOf(D).size();
        EXPECT_GT(Entries, 224u) << Seed;
        EXPECT_LE(Entries, 224u + 16u * Clusters) << Seed;
    }
}

}  // namespace
