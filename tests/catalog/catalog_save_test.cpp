// A scan's real names, saved beside the log and read back with it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "catalog/catalog_save.h"
#include "catalog/content_hash.h"
#include "catalog/drive_scan.h"
#include "catalog/entry_places.h"
#include "catalog/log_with_names.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

class CatalogSave : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        RegisterCatalogTypes();
        MakeFile("d/IMG_20230512_101112.jpg", 3);
        MakeFile("d/README.TXT", 1);
        MakeFile("d/gcc-12-base/c++/tab\tname", 2);
        // A file of 3 GiB that takes no room: only its size matters.
        MakeFile("d/big.iso");
        std::filesystem::resize_file(Top / "d/big.iso", 3ull << 30);
        MakeDir("c");
        Map("C=c;D=d");
    }

    std::string Bytes(const std::filesystem::path& P) {
        std::ifstream In(P, std::ios::binary);
        return {std::istreambuf_iterator<char>(In), {}};
    }
};

TEST_F(CatalogSave, AScanRecordsRealNamesAndSizesInFullByPlace) {
    TDiskLog D('D');
    const TEntryPlaces Places(D);
    EXPECT_EQ(Places.Count(), 6u);
    const struct {
        const char* Dos;
        const char* Real;
    } Cases[] = {
        {"D:\\IMG_20~1.JPG", "D:/IMG_20230512_101112.jpg"},
        {"D:\\README.TXT", "D:/README.TXT"},
        {"D:\\BIG.ISO", "D:/big.iso"},
        {"D:\\GCC-12~1\\C__~1\\TAB_NA~1", "D:/gcc-12-base/c++/tab\tname"},
        {"D:\\", "D:/"},
    };
    for (const auto& C : Cases) EXPECT_EQ(RealPath(D, Places, C.Dos), C.Real) << C.Dos;
    const auto Big = FindEntryAt(D, "D:\\BIG.ISO");
    ASSERT_TRUE(Big);
    EXPECT_EQ(Big->Entry().Size, 2147483647);
    EXPECT_EQ(D.RealNames.FullSize(*Places.PlaceOf(*Big)), 3ull << 30);

    TScanSettings Without;
    Without.RealNames = false;
    EXPECT_TRUE(TDiskLog('D', Without).RealNames.Empty());
}

TEST_F(CatalogSave, BothFilesAreWrittenAndReadBackTogether) {
    TDiskLog D('D');
    const auto Log = Top / "c/disk1.log";
    const TCatalogSaveResult R = SaveCatalog(D, Log.string(), TLogReplace::Allowed);
    ASSERT_TRUE(R) << R.Log.Reason;
    EXPECT_TRUE(R.NamesSaved) << R.NamesProblem;
    EXPECT_EQ(R.CompanionPath, (Top / "c/disk1.lnm").string());
    // The log holds its bytes as ever: the names are in the companion alone.
    const std::vector<uint8_t> Stored = StoreBytes(D);
    const std::string LogBytes = Bytes(Log);
    EXPECT_EQ(LogBytes, std::string(Stored.begin(), Stored.end()));
    // Written a piece at a time, the companion is the bytes EncodeCompanion gives.
    const TLogFingerprint Print{LogBytes.size(), ContentHash(LogBytes.data(), LogBytes.size()), 6};
    EXPECT_EQ(Bytes(R.CompanionPath), EncodeCompanion(D.RealNames, Print));

    LogReadResult Why;
    TNamesOutcome Names;
    auto Back = ReadLogAndNames("C:\\DISK1.LOG", &Why, &Names);
    ASSERT_TRUE(Back);
    EXPECT_EQ(Names.Read, TCompanionRead::Sound);
    EXPECT_EQ(RealPath(*Back, TEntryPlaces(*Back), "D:\\IMG_20~1.JPG"), "D:/IMG_20230512_101112.jpg");

    // A log changed by anything else makes its companion stale: the log opens with its
    // 8.3 names, and the outcome says why.
    std::string Changed = Bytes(Log);
    Changed[40] = 'X';  // inside the log name, which a reader does not judge
    std::ofstream(Log, std::ios::binary) << Changed;
    Back = ReadLogAndNames(Log.string(), &Why, &Names);
    ASSERT_TRUE(Back);
    EXPECT_EQ(Names.Read, TCompanionRead::Stale);
    EXPECT_TRUE(Back->RealNames.Empty());
    EXPECT_NE(NamesIgnoredText(Names).find("disk1.lnm is of another log"), std::string::npos);
}

TEST_F(CatalogSave, ACatalogueWithoutNamesRemovesTheOldCompanionAndLeavesOtherFilesAlone) {
    TDiskLog D('D');
    const auto Log = Top / "c/disk1.log";
    ASSERT_TRUE(SaveCatalog(D, Log.string(), TLogReplace::Allowed).NamesSaved);
    auto Plain = MakeDisk({File("A.TXT")});
    const TCatalogSaveResult R = SaveCatalog(*Plain, Log.string(), TLogReplace::Allowed);
    EXPECT_TRUE(R && R.NamesSaved);
    EXPECT_FALSE(std::filesystem::exists(Top / "c/disk1.lnm"));

    // A file of the user's at the companion's name is never replaced.
    std::ofstream(Top / "c/disk1.lnm") << "my notes";
    const TCatalogSaveResult Kept = SaveCatalog(D, Log.string(), TLogReplace::Allowed);
    EXPECT_TRUE(Kept);
    EXPECT_FALSE(Kept.NamesSaved);
    EXPECT_EQ(Bytes(Top / "c/disk1.lnm"), "my notes");
}

// A companion that cannot be written (here a file size limit that the log fits in and
// the companion does not) keeps the log, and leaves no companion, new or old.
TEST_F(CatalogSave, ACompanionThatCannotBeWrittenLeavesTheLogAndNoCompanion) {
    std::vector<TEntryPlan> Files;
    for (int I = 0; I < 20; ++I) Files.push_back(File("F" + std::to_string(I) + ".TXT"));
    auto D = MakeDisk(Files);
    for (uint32_t P = 0; P < 20; ++P) D->RealNames.Record(P, "F.TXT", std::string(900, char('a' + P)), 0);
    const auto Log = Top / "c/disk1.log";
    std::ofstream(Top / "c/disk1.lnm", std::ios::binary) << EncodeCompanion(D->RealNames, {});  // an old one
    const pid_t Pid = ::fork();
    ASSERT_GE(Pid, 0);
    if (Pid == 0) {
        struct rlimit Limit {};
        ::getrlimit(RLIMIT_FSIZE, &Limit);
        Limit.rlim_cur = 4000;  // the log is 679 bytes, the companion over 18,000
        if (::setrlimit(RLIMIT_FSIZE, &Limit) != 0) ::_exit(3);
        const TCatalogSaveResult R = SaveCatalog(*D, Log.string(), TLogReplace::Allowed);
        if (!R) ::_exit(4);
        if (R.NamesSaved || NamesNotSavedText(R).find("File too large") == std::string::npos) ::_exit(5);
        ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Pid, &Status, 0), Pid);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    std::vector<std::string> Left;
    for (const auto& E : std::filesystem::directory_iterator(Top / "c")) Left.push_back(E.path().filename().string());
    EXPECT_EQ(Left, std::vector<std::string>{"disk1.log"});
}

}  // namespace
