// A drive scanned straight into a log file: the bytes of its catalogue saved, for
// folder and image drives alike, and nothing saved when the scan fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>

#include "catalog/catalog_save.h"
#include "catalog/scan_to_log.h"
#include "support/child_run.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so two missing files compare
// equal.
std::vector<uint8_t> FileBytes(const std::filesystem::path& P) {
    std::ifstream In(P, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

// The order of a directory_iterator is unspecified, so a caller expecting more than one name has
// to sort.
std::vector<std::string> NamesIn(const std::filesystem::path& Dir) {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
    return Names;
}

// Throws on reaching the folder of the given path.
class TThrowAt : public TScanObserver {
public:
    TThrowAt(std::string APath, std::function<void()> AThrow) : Path(std::move(APath)), Throw(std::move(AThrow)) {}
    void DirectoryCut(std::string_view, size_t, size_t) override {}
    // Throw runs inside the scan's own callback, so its exception has to pass out through the scan
    // to the caller.
    void DirectoryRead(std::string_view DosPath, const TScanCounts&) override {
        if (DosPath == Path) Throw();
    }
    std::string Path;
    std::function<void()> Throw;
};

class ScanToLog : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        RegisterObjects();
        RegisterCatalogTypes();
        MakeFile("d/readme.txt", 6);
        MakeFile("d/Long Folder/inner.dat", 2);
        MakeDir("d/empty");
        MakeDir("logs");
    }
};

// The log and its companion: those of the catalogue saved, for a folder drive read
// with workers and without, and for an image drive.
TEST_F(ScanToLog, GivesTheBytesOfTheSavedCatalogueOfFolderAndImageDrives) {
    std::filesystem::copy_file(std::string(BELTRIX_TEST_SOURCE_DIR) + "/fuzz/corpus/fatimage/fat12.img",
                               Top / "disk.img");
    MakeFile("d/big file of many names.bin", 1);
    Map("D=d;E=disk.img");
    // The file name is the same in two folders, so the companions also get matching names and can
    // be compared pair by pair.
    const auto Log = Top / "logs/disk.log", Built = Top / "built/disk.log";
    std::filesystem::create_directories(Built.parent_path());
    for (const auto& [Drive, Workers] : {std::pair{'D', 0}, {'D', 8}, {'E', 0}}) {
        TScanSettings Settings;
        Settings.Workers = Workers;
        TDiskLog Disk(Drive, Settings);
        // Both ways are given the same log name, here by assignment and below through the
        // callback, so that it cannot be what sets the bytes apart.
        Disk.LogName.Assign("C:\\CHOSEN.LOG");
        // Replacing must be allowed, as each round writes over the files of the round before.
        ASSERT_TRUE(SaveCatalog(Disk, Built.string(), TLogReplace::Allowed));
        const TCatalogSaveResult Saved = ScanDriveToLog(Drive, Log.string(), TLogReplace::Allowed, Settings,
                                                        [] { return std::string("C:\\CHOSEN.LOG"); });
        ASSERT_TRUE(Saved) << Saved.Log.Reason;
        EXPECT_TRUE(Saved.NamesSaved) << Saved.NamesProblem;
        EXPECT_TRUE(FileBytes(Log) == FileBytes(Built)) << Drive << " with " << Workers << " workers";
        // Needed beside the comparison of bytes, which would also pass if one companion were
        // missing and the other empty.
        EXPECT_EQ(std::filesystem::exists(Top / "logs/disk.lnm"), std::filesystem::exists(Top / "built/disk.lnm"));
        EXPECT_TRUE(FileBytes(Top / "logs/disk.lnm") == FileBytes(Top / "built/disk.lnm")) << Drive;
        std::vector<std::string> Expected{"disk.log"};
        if (std::filesystem::exists(Top / "logs/disk.lnm")) Expected.insert(Expected.begin(), "disk.lnm");
        auto Names = NamesIn(Top / "logs");
        std::sort(Names.begin(), Names.end());
        std::sort(Expected.begin(), Expected.end());
        // The whole folder is compared, so a leftover temporary file would fail the test too.
        EXPECT_EQ(Names, Expected);
    }
    // Two missing companions would have passed every check above, so at least one of those left
    // after the last round must have content.
    EXPECT_FALSE(FileBytes(Top / "built/disk.lnm").empty() && FileBytes(Top / "logs/disk.lnm").empty())
        << "no real names at all: the companions were not compared";
}

// Whatever ends the scan early, the old log stays as it was and no new file is left.
TEST_F(ScanToLog, AFailedScanSavesNothing) {
    BELTRIX_RUN_UNPRIVILEGED();  // root reads any folder
    MakeDir("closed");
    // Named so that it lasts until the test ends; a temporary would be destroyed at the end of
    // this statement.
    const TNoAccess Closed({Top / "closed"});
    Map("D=d;F=closed");
    const auto Log = Top / "logs/disk.log";
    // The temporary stream is closed at the end of the statement, so "old" is on disk before any
    // scan starts.
    std::ofstream(Log) << "old";
    struct TCase {
        const char* What;
        char Drive;
        std::function<void()> Throw;  // at D:\LONGFO~1
    };
    const TCase Cases[] = {
        {"an unreadable root", 'F', {}},
        {"the scan given up", 'D', [] { throw TScanAbandoned(); }},
        {"a want of memory below the root", 'D', [] { throw std::bad_alloc(); }},
    };
    for (const TCase& C : Cases) {
        // The first case has no function to throw with, and calling an empty std::function would
        // itself throw std::bad_function_call, so a lambda that does nothing stands in.
        TThrowAt Observer(
            "D:\\LONGFO~1", C.Throw ? C.Throw : [] {});
        TScanSettings Settings;
        Settings.Observer = &Observer;
        bool Threw = false;
        try {
            ScanDriveToLog(C.Drive, Log.string(), TLogReplace::Allowed, Settings);
        } catch (const TDriveUnreadable&) {
            // An unreadable drive is the expected end only for F; from D the same exception leaves
            // Threw false and fails the case.
            Threw = C.Drive == 'F';
        } catch (const TScanAbandoned&) {
            Threw = true;
        } catch (const std::bad_alloc&) {
            Threw = true;
        }
        EXPECT_TRUE(Threw) << C.What;
        // Neither a companion nor a partly written file may lie beside the old log.
        EXPECT_EQ(NamesIn(Top / "logs"), std::vector<std::string>{"disk.log"}) << C.What;
        EXPECT_EQ(FileBytes(Log), (std::vector<uint8_t>{'o', 'l', 'd'})) << C.What;
    }
}

}  // namespace
