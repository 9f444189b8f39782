/*
 * Scans temporary host folders and disk images as DOS drives and checks the catalogue that
 * constructing a TDiskLog yields: its tree, its labels, its proposed log name and its limits. A
 * test first builds the files, maps drive letters onto them and, where the log name matters, sets
 * the current directory; only then does it construct the log, since the constructor does the scan.
 * Walk flattens the tree for tests that look at whole paths. The larger trees are also stored to
 * bytes and read back, to show that a catalogue at a limit is still a valid log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "catalog/drive_scan.h"
#include "catalog/log_file.h"
#include "catalog/log_query.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "support/child_run.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

// Every entry with its path, depth first in catalogue order.
void Walk(const TEntryCollection* C, const std::string& Path,
          const std::function<void(const std::string&, const TLogEntry&, const TEntryCollection&)>& Visit) {
    // A null collection is an empty directory or a file, so the recursion ends here and callers
    // can pass Root or SubDir unchecked.
    if (C == nullptr) return;
    for (const TLogEntry& E : *C) {
        Visit(Path + std::string(E.Name.Text()), E, *C);
        // Path carries its trailing backslash, which lets Visit get prefix and name simply joined.
        // The entry itself is visited before its contents.
        Walk(E.SubDir, Path + std::string(E.Name.Text()) + "\\", Visit);
    }
}

std::vector<std::string> Paths(const TDiskLog& D) {
    std::vector<std::string> Out;
    Walk(D.Root, std::string(D.Drive.Text()) + "\\",
         [&](const std::string& P, const TLogEntry&, const TEntryCollection&) { Out.push_back(P); });
    return Out;
}

using DriveScan = TempDrives;

// The order is that of the host names, compared by byte: "Zed" precedes "a_dir" because 'Z' sorts
// before 'a'. Ordering by the upper-cased DOS names would put A_DIR first.
TEST_F(DriveScan, TreeDepthFirstInHostOrder) {
    MakeFile("d/b.txt", 5);
    MakeFile("d/a_dir/inner.dat", 3);
    MakeFile("d/a_dir/sub/x", 1);
    MakeDir("d/empty");
    MakeFile("d/Zed");
    MakeDir("c");
    Map("C=c;D=d");
    TDiskLog D('D');
    EXPECT_EQ(Paths(D), (std::vector<std::string>{"D:\\ZED", "D:\\A_DIR", "D:\\A_DIR\\INNER.DAT", "D:\\A_DIR\\SUB",
                                                  "D:\\A_DIR\\SUB\\X", "D:\\B.TXT", "D:\\EMPTY"}));
    EXPECT_EQ(D.Drive.Text(), "D:");
    EXPECT_EQ(D.VolumeLabel.Text(), "NOLABEL");
    const TLogEntry& B = *D.Root->At(2);
    EXPECT_EQ(B.Size, 5);
    EXPECT_EQ(B.Attr & faDirectory, 0);
    EXPECT_EQ(D.Root->At(3)->SubDir, nullptr);  // EMPTY
    for (uint8_t Byte : D.Reserved) EXPECT_EQ(Byte, 0);
}

TEST_F(DriveScan, InvariantsOfAScannedCatalogue) {
    MakeFile("d/.hidden");
    MakeFile("d/.config/settings");
    MakeFile("d/one/two/three/four.txt");
    MakeDir("d/one/dots-only");
    MakeFile("d/Long File Name.text");
    Map("D=d");
    TDiskLog D('D');
    ASSERT_NE(D.Root, nullptr);
    int Count = 0;
    bool SawHidden = false;
    Walk(D.Root, "", [&](const std::string& P, const TLogEntry& E, const TEntryCollection& C) {
        ++Count;
        EXPECT_GT(C.Count(), 0) << P;
        // The names .hidden and .config must lose their leading dot in the catalogue; the hidden
        // attribute still marks such entries.
        EXPECT_NE(E.Name.Text()[0], '.') << P;
        EXPECT_FALSE(E.HasNote()) << P;
        // Checked in this direction only: an empty directory has the attribute but a null SubDir.
        if (E.SubDir) {
            EXPECT_TRUE(E.Attr & faDirectory) << P;
        }
        if (E.Attr & faHidden) SawHidden = true;
    });
    // Five entries come from "one" and what lies below it, three from the dot names, and one is
    // the long file name.
    EXPECT_EQ(Count, 9);
    EXPECT_TRUE(SawHidden);  // hidden entries are catalogued like any other
}

TEST_F(DriveScan, EmptyDriveAndTheProposedLogName) {
    MakeDir("c/work");
    MakeDir("d");
    Map("C=c;D=d");
    ASSERT_TRUE(SetCurDir("C:\\WORK"));
    TDiskLog D('D');
    EXPECT_EQ(D.Root, nullptr);
    EXPECT_EQ(D.VolumeLabel.Text(), "NOLABEL");
    // In the current directory, not on the scanned drive.
    EXPECT_EQ(D.LogName.Text(), "C:\\WORK\\NOLABEL.LOG");
    // Positions beyond the texts are zero in a fresh catalogue.
    for (size_t I = 1 + D.LogName.Length(); I < D.LogName.Bytes.size(); ++I) EXPECT_EQ(D.LogName.Bytes[I], 0);
}

// A drive whose root directory cannot be listed gives no catalogue, rather than one of
// an empty disk (a directory below the root that cannot be read is an entry without
// contents: parallel_scan_test.cpp).
TEST_F(DriveScan, AnUnreadableRootGivesNoCatalogue) {
    // A folder drive and an image drive are both tried, as each must report its failure with the
    // same exception and wording.
    BELTRIX_RUN_UNPRIVILEGED();  // root reads any folder and file
    MakeFile("closed/inside.txt");
    std::filesystem::copy_file(std::string(BELTRIX_TEST_SOURCE_DIR) + "/fuzz/corpus/fatimage/fat12.img",
                               Top / "locked.img");
    const TNoAccess Closed({Top / "closed", Top / "locked.img"});
    Map("D=closed;E=locked.img");
    for (const auto& [Letter, HostPath] : {std::pair{'D', Top / "closed"}, std::pair{'E', Top / "locked.img"}}) {
        try {
            TDiskLog Disk(Letter);
            // Reached only when the constructor returns; the exception is the expected way out.
            ADD_FAILURE() << Letter << ": a catalogue of a drive that cannot be read";
        } catch (const TDriveUnreadable& Unreadable) {
            EXPECT_EQ(Unreadable.Drive, Letter);
            EXPECT_EQ(std::string(Unreadable.what()),
                      std::string("the root directory of ") + Letter + ": cannot be read (" + HostPath.string() + ")");
        }
    }
}

TEST(DefaultLogName, FromTheLabel) {
    SetDriveTable("C=/tmp");
    ASSERT_TRUE(SetCurDir("C:\\"));
    EXPECT_EQ(DefaultLogName("MY DISK"), "C:\\MY_DISK.LOG");
    // The label is cut to the eight characters a DOS file name allows.
    EXPECT_EQ(DefaultLogName("ABCDEFGHIJK"), "C:\\ABCDEFGH.LOG");
    EXPECT_EQ(DefaultLogName("backup"), "C:\\BACKUP.LOG");
    // This test has no fixture, so it puts the drive table back itself.
    ResetDriveTable();
}

TEST_F(DriveScan, ProposedLogNameIsCutTo79Characters) {
    MakeDir("c/aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg/hhhhhhhh");
    Map("C=c");
    ASSERT_TRUE(SetCurDir("C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH"));
    const std::string Dir = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH\\";
    // With 75 characters taken by the directory, 79 leaves four for the name: "A B " becomes
    // "A_B_", and NOLABEL.LOG shrinks to NOLA, extension and all.
    ASSERT_EQ(Dir.size(), 75u);
    EXPECT_EQ(DefaultLogName("A B C D E"), Dir + "A_B_");  // spaces turned after the cut too
    TDiskLog D('C');
    EXPECT_EQ(D.LogName.Text(), Dir + "NOLA");
}

TEST_F(DriveScan, DirectoryOfMoreThan16380EntriesKeepsTheFirst) {
    const auto Big = MakeDir("d/big");
    // Five files too many, f16380 to f16384. The zero padding makes name order equal number order,
    // so those five are the ones dropped.
    for (int I = 0; I < MaxCollectionSize + 5; ++I) {
        char Name[16];
        std::snprintf(Name, sizeof Name, "f%05d", I);
        std::ofstream(Big / Name);
    }
    // Sorts after "big", to show that the scan goes on past a directory that was cut short.
    MakeFile("d/next.txt");
    Map("D=d");
    TDiskLog D('D');
    ASSERT_NE(D.Root, nullptr);
    ASSERT_EQ(D.Root->Count(), 2);
    const TEntryCollection* C = D.Root->At(0)->SubDir;
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->Count(), MaxCollectionSize);
    EXPECT_EQ(C->Limit(), MaxCollectionSize);
    EXPECT_EQ(C->At(0)->Name.Text(), "F00000");
    EXPECT_EQ(C->At(MaxCollectionSize - 1)->Name.Text(), "F16379");
    EXPECT_EQ(D.Root->At(1)->Name.Text(), "NEXT.TXT");
    // The catalogue stays sound: it reads back whole.
    auto Back = ReadBytes(StoreBytes(D));
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->Root->At(0)->SubDir->Count(), MaxCollectionSize);
}

TEST_F(DriveScan, PathsStopAt255Characters) {
    std::string Rel = "d";
    // A directory at depth n has a path of 2 + 2n characters, and searching it adds four for
    // "\*.*". Depth 124 gives 254 and is searched; depth 125 would give 256, so it is listed but
    // not entered. 130 levels go safely beyond that.
    for (int I = 0; I < 130; ++I) Rel += "/a";
    MakeDir(Rel);
    Map("D=d");
    TDiskLog D('D');
    size_t Longest = 0;
    Walk(D.Root, "D:\\", [&](const std::string& P, const TLogEntry&, const TEntryCollection&) {
        Longest = std::max(Longest, P.size());
    });
    // The deepest directory still searchable with "\*.*" is listed, without contents.
    EXPECT_EQ(Longest, 2u + 2 * 125);
    auto Back = ReadBytes(StoreBytes(D));
    ASSERT_TRUE(Back);
    TLogSearchRec R;
    std::string Deep = "D:";
    // Depth 124 is the last directory with contents, so the search in the catalogue read back must
    // find the entry at depth 125.
    for (int I = 0; I < 124; ++I) Deep += "\\A";
    EXPECT_EQ(LogFindFirst(Deep + "\\*.*", faAnyFile, R, *Back), ssFound);
}

// FAT images bring labels; skipped where mkfs.fat is missing.
class ImageScan : public TempDrives {
protected:
    // Makes a 1440 KiB image and maps it as A:, with a folder as C: to hold the current directory.
    // False means the command failed, and the caller skips its test. The -C option wants a file
    // that does not exist yet, so call this once per test. Label goes between single quotes in a
    // shell command and must not contain one.
    bool MakeImage(const std::string& Label) {
        const auto Img = (Top / "disk.img").string();
        const std::string Cmd = "mkfs.fat -C -n '" + Label + "' " + Img + " 1440 >/dev/null 2>&1";
        if (std::system(Cmd.c_str()) != 0) return false;
        SetDriveTable("A=" + Img + ";C=" + MakeDir("c").string());
        return true;
    }
};

TEST_F(ImageScan, LabelWithSpaces) {
    if (!MakeImage("MY DISK")) GTEST_SKIP() << "no mkfs.fat";
    ASSERT_TRUE(SetCurDir("C:\\"));
    TDiskLog D('A');
    EXPECT_EQ(D.VolumeLabel.Text(), "MY DISK");
    EXPECT_EQ(D.LogName.Text(), "C:\\MY_DISK.LOG");
}

TEST_F(ImageScan, LabelOfElevenCharacters) {
    if (!MakeImage("ABCDEFGHIJK")) GTEST_SKIP() << "no mkfs.fat";
    ASSERT_TRUE(SetCurDir("C:\\"));
    TDiskLog D('A');
    EXPECT_EQ(D.VolumeLabel.Text(), "ABCDEFGHIJK");
    EXPECT_EQ(D.LogName.Text(), "C:\\ABCDEFGH.LOG");
    // The label entry comes back among the root's entries for mask 63: an ordinary entry.
    ASSERT_NE(D.Root, nullptr);
    // Nothing was copied into the image, so the label is the entry to expect at index 0.
    EXPECT_EQ(D.Root->At(0)->Attr & faVolumeID, faVolumeID);
}

}  // namespace
