// What a scan tells its observer as it goes: every directory as it is read with the
// counts so far, the totals at the end, and its end when the observer gives it up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/disk_log.h"
#include "catalog/drive_scan.h"
#include "support/temp_drive.h"

namespace {

// Reads /proc, so it needs Linux. The descriptor that the iterator itself holds is counted too,
// but equally in each call, so it cancels out when two counts are compared.
int OpenDescriptors() {
    int N = 0;
    for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator("/proc/self/fd")) ++N;
    return N;
}

struct TProgressLog : TScanObserver {
    void DirectoryCut(std::string_view, size_t, size_t) override {}
    void DirectoryRead(std::string_view DosPath, const TScanCounts& Counts) override {
        Read.emplace_back(DosPath);
        // The counts are running totals, so neither may fall from one report to the next.
        if (!Seen.empty()) {
            EXPECT_GE(Counts.Folders, Seen.back().Folders);
            EXPECT_GE(Counts.Files, Seen.back().Files);
        }
        Seen.push_back(Counts);
        // Zero means never give up. The report is stored before the throw, so with AbandonAt at 3
        // Read ends with three paths.
        if (AbandonAt && Read.size() == AbandonAt) throw TScanAbandoned();
    }
    void ScanEnded(const TScanCounts& Counts) override { Ended.push_back(Counts); }

    size_t AbandonAt = 0;
    std::vector<std::string> Read;
    std::vector<TScanCounts> Seen;
    std::vector<TScanCounts> Ended;
};

using ScanProgress = TempDrives;

TEST_F(ScanProgress, EveryDirectoryIsReportedAndTheTotalsMatchTheTree) {
    MakeFile("d/a/x.txt", 3);
    MakeFile("d/a/b/y.txt", 1);
    MakeFile("d/z.txt", 2);
    MakeDir("d/empty");
    MakeDir("c");
    Map("C=c;D=d");
    for (int Workers : {0, 4}) {
        TProgressLog Log;
        TScanSettings Settings;
        Settings.Workers = Workers;
        Settings.Observer = &Log;
        const TDiskLog D('D', Settings);
        // The order must be the same with four workers as with none.
        EXPECT_EQ(Log.Read, (std::vector<std::string>{"D:\\", "D:\\A", "D:\\A\\B", "D:\\EMPTY"})) << Workers;
        ASSERT_EQ(Log.Ended.size(), 1u) << Workers;
        // The root counts as a folder, beside A, A\B and EMPTY.
        EXPECT_EQ(Log.Ended[0].Folders, 4u) << Workers;
        EXPECT_EQ(Log.Ended[0].Files, 3u) << Workers;
    }
    EXPECT_EQ(ScanCountsText({1, 1}), "1 folder, 1 file");
    EXPECT_EQ(ScanCountsText({1204, 1834567}), "1,204 folders, 1,834,567 files");
}

TEST_F(ScanProgress, AnObserverThatGivesUpEndsTheScanAndLeavesNothingOpen) {
    for (int I = 0; I < 40; ++I) MakeFile("d/dir" + std::to_string(I) + "/sub/file.txt", 1);
    MakeDir("c");
    Map("C=c;D=d");
    // Taken once the tree and the mapping are made, so that only what the scans open can change
    // the count.
    const int Descriptors = OpenDescriptors();
    for (int Workers : {0, 4}) {
        TProgressLog Log;
        Log.AbandonAt = 3;
        TScanSettings Settings;
        Settings.Workers = Workers;
        Settings.Observer = &Log;
        EXPECT_THROW(TDiskLog('D', Settings), TScanAbandoned) << Workers;
        // The tree has 81 directories, so much is still unread at the third report; even with
        // workers, no further report may follow the throw.
        EXPECT_EQ(Log.Read.size(), 3u) << Workers;
        EXPECT_TRUE(Log.Ended.empty()) << Workers;
        EXPECT_EQ(OpenDescriptors(), Descriptors) << Workers << " workers";
    }
}

}  // namespace
