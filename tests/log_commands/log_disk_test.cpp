// Log Disk's road: drive selection, the scan under its progress box, the save offer and
// the browser window, with every way it can end.
#include <gtest/gtest.h>

#include <fstream>

#include "commands_fixture.h"
#include "host/drives.h"
#include "log_commands/log_disk.h"
#include "log_commands/scan_progress.h"
#include "platform/core/format_str.h"
#include "support/child_run.h"

namespace {

class LogDiskTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        MakeDir("c");
        MakeFile("d/DOCS/README.TXT", 300);
        MakeFile("d/EDIT.EXE", 1000);
        Map("C=c;D=d");
    }
    // Keys that choose D: in "Select Drive" (C:, the current drive, has the focus).
    void ChooseD() {
        Term->PushKey(kbDown);
        Term->PushKey(kbEnter);
    }
};

TEST_F(LogDiskTest, CancelledDriveSelectionReadsNothingAndOpensNothing) {
    int Reads = 0;
    Term->PushKey(kbEsc);
    LogDisk([&](char D, TScanObserver& Observer) {
        ++Reads;
        return ScanDrive(D, &Observer);
    });
    EXPECT_EQ(Reads, 0);
    EXPECT_TRUE(Windows().empty());
    EXPECT_FALSE(Term->EverShowed("Save Disk To Log"));
    EXPECT_TRUE(std::filesystem::is_empty(Top / "c"));
}

TEST_F(LogDiskTest, TheProgressBoxIsOnTheTerminalWhileTheDriveIsRead) {
    const std::string Text = FormatStr(GetString(sReadingDrive), "D:");
    ASSERT_FALSE(Text.empty());
    std::vector<std::string> WhileReading;
    char Read = 0;
    ChooseD();
    Term->PushKey(kbEsc);  // no save
    LogDisk([&](char D, TScanObserver& Observer) {
        Read = D;
        WhileReading = Term->CodePageRows();  // what the terminal shows, not only the buffer
        return ScanDrive(D, &Observer);
    });
    EXPECT_EQ(Read, 'D');
    // A box of 40 columns centred on the desktop, the text on its fourth line.
    const int Left = (80 - 40) / 2, Top_ = 1 + (23 - 7) / 2;
    const int X = Left + 40 / 2 - int(Text.size()) / 2 - 1;
    ASSERT_EQ(WhileReading.size(), 25u);
    EXPECT_EQ(WhileReading[size_t(Top_ + 3)].substr(size_t(X), Text.size()), Text);
    EXPECT_NE(WhileReading[size_t(Top_)].find(GetString(sWorkingTitle)), std::string::npos);
    EXPECT_EQ(WhileReading[size_t(Top_)].find("Select Drive"), std::string::npos);
    // Gone once the drive is read: the save dialog stands alone.
    EXPECT_TRUE(Term->SawText("Save Disk To Log"));
    for (const auto& Screen : Term->Seen)
        for (const auto& Row : Screen) EXPECT_EQ(Row.find(Text), std::string::npos);
}

TEST_F(LogDiskTest, TheProgressBoxCountsWhatWasRead) {
    std::vector<std::string> AtTheEnd;
    ChooseD();
    Term->PushKey(kbEsc);  // no save
    LogDisk([&](char D, TScanObserver& Progress) {
        auto Disk = ScanDrive(D, &Progress);
        AtTheEnd = Term->CodePageRows();  // the box is still up, with the totals
        return Disk;
    });
    // The box on rows 9 to 15: the text on row 12, then the counts and the folder.
    ASSERT_EQ(AtTheEnd.size(), 25u);
    EXPECT_EQ(AtTheEnd[13].substr(22, 36), "2 folders, 2 files                  ");
    EXPECT_EQ(AtTheEnd[14].substr(22, 36), std::string(36, ' '));
}

// A scan that has run long enough for the progress box to look at the input.
std::unique_ptr<TDiskLog> SlowScan(TMemoryBackend& Term, char D, TScanObserver& Progress) {
    Term.AdvanceClock(TScanProgressBox::RedrawMs);
    return ScanDrive(D, &Progress);
}

TEST_F(LogDiskTest, EscAndOkGiveUpTheScan) {
    ChooseD();
    Term->PushKey(kbEsc);
    Term->PushKey(kbEnter);  // OK: stop reading
    LogDisk([&](char D, TScanObserver& Progress) { return SlowScan(*Term, D, Progress); });
    EXPECT_TRUE(Term->SawText("Stop reading the drive?"));
    EXPECT_FALSE(Term->EverShowed("Save Disk To Log"));
    EXPECT_FALSE(Term->SawText("Error Logging Disk"));
    EXPECT_TRUE(Windows().empty());
    EXPECT_TRUE(std::filesystem::is_empty(Top / "c"));
    EXPECT_EQ(Term->Pending(), 0u);
}

TEST_F(LogDiskTest, EscAndCancelGoOnToTheSameLog) {
    ChooseD();
    Term->PushKey(kbEnter);  // saved under the proposed name
    LogDisk();
    const auto Plain = FileBytes(Top / "c" / "nolabel.log");
    std::filesystem::remove(Top / "c" / "nolabel.log");
    ChooseD();
    Term->PushKey(kbEsc);
    Term->PushKey(kbEsc);  // Cancel: go on reading
    Term->PushKey(kbEnter);
    LogDisk([&](char D, TScanObserver& Progress) { return SlowScan(*Term, D, Progress); });
    EXPECT_TRUE(Term->SawText("Stop reading the drive?"));
    EXPECT_EQ(FileBytes(Top / "c" / "nolabel.log"), Plain);
    EXPECT_EQ(Windows().size(), 2u);
    EXPECT_EQ(Term->Pending(), 0u);
}

TEST_F(LogDiskTest, NoCatalogueShowsTheErrorAndOffersNothing) {
    ChooseD();
    Term->PushKey(kbEnter);  // the error box
    LogDisk([](char, TScanObserver&) { return std::unique_ptr<TDiskLog>(); });
    EXPECT_TRUE(Term->SawText("Error Logging Disk"));
    EXPECT_TRUE(Term->SawText(" Error "));
    EXPECT_FALSE(Term->EverShowed("Save Disk To Log"));
    EXPECT_TRUE(Windows().empty());
    EXPECT_EQ(Term->Pending(), 0u);
}

// A drive is offered, yet its root cannot be listed: no catalogue, as for the one above.
TEST_F(LogDiskTest, ADriveWhoseRootCannotBeReadShowsTheError) {
    BELTRIX_RUN_UNPRIVILEGED();  // root reads any folder
    std::filesystem::permissions(Top / "d", std::filesystem::perms::none);
    struct TReopen {
        std::filesystem::path P;
        ~TReopen() { std::filesystem::permissions(P, std::filesystem::perms::owner_all); }
    } Reopen{Top / "d"};
    ChooseD();
    Term->PushKey(kbEnter);  // the error box
    LogDisk();
    EXPECT_TRUE(Term->SawText("Error Logging Disk"));
    EXPECT_FALSE(Term->EverShowed("Save Disk To Log"));
    EXPECT_TRUE(Windows().empty());
    EXPECT_TRUE(std::filesystem::is_empty(Top / "c"));
    EXPECT_EQ(Term->Pending(), 0u);
}

TEST_F(LogDiskTest, TheCatalogueIsBrowsedWhetherItWasSavedOrNot) {
    struct TCase {
        const char* What;
        std::vector<uint16_t> SaveKeys;
        bool Saved;
    };
    const std::vector<TCase> Cases = {
        {"saved under the proposed name", {kbEnter}, true},
        {"save dialog cancelled", {kbEsc}, false},
    };
    for (const TCase& C : Cases) {
        std::filesystem::remove(Top / "c" / "nolabel.log");
        ChooseD();
        for (uint16_t K : C.SaveKeys) Term->PushKey(K);
        LogDisk();
        EXPECT_EQ(std::filesystem::exists(Top / "c" / "nolabel.log"), C.Saved) << C.What;
        auto W = Windows();
        ASSERT_FALSE(W.empty()) << C.What;
        EXPECT_EQ(W.front()->GetTitle(80), "NOLABEL") << C.What;
        EXPECT_EQ(App->DeskTop->Current, W.front()) << C.What;
    }
    EXPECT_EQ(Windows().size(), Cases.size());
}

TEST_F(LogDiskTest, AnEmptyDriveIsStillOfferedAndBrowsed) {
    MakeDir("e");
    Map("C=c;E=e");
    Term->PushKey(kbDown);
    Term->PushKey(kbEnter);
    Term->PushKey(kbEnter);
    LogDisk();
    const auto Log = FileBytes(Top / "c" / "nolabel.log");
    EXPECT_EQ(Log.size(), 139u);  // the head and no root
    EXPECT_EQ(LogNameIn(Log), "C:\\NOLABEL.LOG");
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Windows().front()->GetTitle(80), "NOLABEL");
}

// Folders the catalogue could not take whole are told after the scan, before the save
// is offered: how many, and the first of them. 40 nested folders of 8 characters: the
// 28th, and a folder beside it, lie too deep for a DOS path; another holds more entries
// than a catalogue directory takes.
TEST_F(LogDiskTest, FoldersCutByTheScanAreToldBeforeTheSaveIsOffered) {
    std::string Deep = "d";
    for (int I = 1; I <= 40; ++I) {
        Deep += "/FOLDER" + std::string(I < 10 ? "0" : "") + std::to_string(I);
        MakeFile(Deep + "/F.TXT", 1);
        if (I == 27) MakeDir(Deep + "/OTHERDIR");
    }
    const auto Big = MakeDir("d/BIG");
    for (int I = 0; I < 16400; ++I) std::ofstream(Big / ("F" + std::to_string(I)));
    ChooseD();
    Term->PushKey(kbEnter);  // the notice
    Term->PushKey(kbEsc);    // no save
    LogDisk();
    EXPECT_TRUE(Term->SawText(" Information "));
    EXPECT_TRUE(Term->SawText("A folder holds more than 16380 entries;"));
    EXPECT_TRUE(Term->SawText("D:\\BIG"));
    EXPECT_TRUE(Term->SawText("2 folders lie too deep for a DOS path;"));
    EXPECT_TRUE(Term->SawText("not catalogued. The first:"));
    EXPECT_TRUE(Term->SawText("D:\\FOLDER01\\FOLDER02"));
    EXPECT_TRUE(Term->SawText("FOLDER28 "));
    EXPECT_TRUE(Term->SawText("Save Disk To Log"));
    EXPECT_EQ(Term->Pending(), 0u);
    ASSERT_EQ(Windows().size(), 1u);

    // A scan that takes every folder whole tells nothing.
    Term->Seen.clear();
    std::filesystem::remove_all(Top / "d");
    MakeFile("d/EDIT.EXE", 1);
    ChooseD();
    Term->PushKey(kbEsc);
    LogDisk();
    EXPECT_FALSE(Term->SawText(" Information "));
    EXPECT_TRUE(Term->SawText("Save Disk To Log"));
}

TEST_F(LogDiskTest, AFailedSaveIsReportedAndTheCatalogueBrowsedAllTheSame) {
    // The log is to go onto a drive that cannot be written: a FAT image.
    const std::string Image = (Top / "disk.img").string();
    if (std::system(("mkfs.fat -C -n PHOTOS '" + Image + "' 360 >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "no mkfs.fat";
    SetDriveTable("C=" + (Top / "c").string() + ";D=" + Image);
    ChooseD();
    Term->PushText("D:\\PHOTOS.LOG");
    Term->PushKey(kbEnter);
    Term->PushKey(kbEnter);  // the error box
    LogDisk();
    EXPECT_TRUE(Term->SawText("Unable to save D:\\PHOTOS.LOG"));
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(Windows().front()->GetTitle(80), "PHOTOS");
    EXPECT_EQ(Term->Pending(), 0u);
}

}  // namespace
