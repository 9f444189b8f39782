#include <gtest/gtest.h>

#include <fstream>

#include "catalog/log_save.h"
#include "catalog_fixture.h"
#include "support/temp_drive.h"

namespace {

class LogSave : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        RegisterCatalogTypes();
    }
};

std::vector<uint8_t> FileBytes(const std::filesystem::path& P) {
    std::ifstream In(P, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

size_t FilesIn(const std::filesystem::path& Dir) {
    return size_t(std::distance(std::filesystem::directory_iterator(Dir), {}));
}

TEST_F(LogSave, ReplacesTheTargetWithTheWholeCatalogue) {
    auto D = MakeDisk({Dir("DOS", {File("EDIT.EXE", 5)})});
    const auto Target = Top / "disk.log";
    std::ofstream(Target) << "old contents";
    std::string Why;
    ASSERT_TRUE(SaveDiskLog(*D, Target.string(), &Why)) << Why;
    EXPECT_EQ(FileBytes(Target), StoreBytes(*D));
    EXPECT_EQ(FilesIn(Top), 1u);  // nothing left beside it
}

TEST_F(LogSave, ThroughADosPath) {
    MakeDir("c/logs");
    Map("C=c");
    auto D = MakeDisk({File("A")});
    ASSERT_TRUE(SaveDiskLog(*D, "C:\\LOGS\\NEW.LOG"));
    EXPECT_EQ(FileBytes(Top / "c/logs/new.log"), StoreBytes(*D));
}

TEST_F(LogSave, AFailedSaveChangesNothing) {
    auto D = MakeDisk({File("A")});
    std::string Why;
    EXPECT_FALSE(SaveDiskLog(*D, (Top / "missing/dir/x.log").string(), &Why));
    EXPECT_NE(Why, "");
    // A directory in the way: the write succeeds, the rename cannot replace it.
    MakeFile("taken.log/inside", 3);
    EXPECT_FALSE(SaveDiskLog(*D, (Top / "taken.log").string(), &Why));
    EXPECT_NE(Why.find("cannot replace"), std::string::npos) << Why;
    EXPECT_EQ(FilesIn(Top), 1u);
    EXPECT_EQ(FileBytes(Top / "taken.log/inside").size(), 3u);
    Map("C=c");
    EXPECT_FALSE(SaveDiskLog(*D, "Q:\\X.LOG", &Why));
}

}  // namespace
