/*
 * Tests reading of FAT12, FAT16 and FAT32 images, both through a mapped drive with the DOS search
 * and file calls and directly through TFatImage. Volumes made by mkfs.fat and mtools are compared
 * with what mtools reports about them. Damaged volumes are made by patching the bytes of a good
 * one, and odd layouts come from TFat12Builder or a byte source that computes its contents. The
 * walk tests check that a directory tree with shared clusters is read once per directory, while
 * ordinary searches still reach it by every path. Tests that map a drive reset the table when they
 * end.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fat12_builder.h"
#include "host/dos_file.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "host/fat_image.h"
#include "host/file_search.h"
#include "host/image_tree.h"
#include "search_all.h"
#include "support/command_run.h"
#include "support/temp_drive.h"
#include "support/text.h"

namespace {
std::string Shell(const std::string& command, int* status = nullptr) {
    // Error output is dropped so that warnings do not mix with the listings parsed below. A caller
    // that cares about failure has to ask for the status.
    const TCommandRun r = RunCommand("MTOOLS_SKIP_CHECK=1 " + command + " 2>/dev/null");
    if (status) *status = r.Status;
    return r.Out;
}
// One entry as mdir prints it.
struct TListed {
    std::string Name;
    bool Dir = false;
    uint32_t Size = 0;
    // There is no field for seconds, because the listing stops at minutes; AttributesMatchMattrib
    // checks the seconds of OLD.TXT instead.
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
    bool operator==(const TListed&) const = default;
};

// GoogleTest prints mismatching entries through this operator instead of dumping their raw bytes.
std::ostream& operator<<(std::ostream& os, const TListed& e) {
    return os << e.Name << (e.Dir ? " <DIR> " : " ") << e.Size << " " << e.Year << "-" << e.Month << "-" << e.Day << " "
              << e.Hour << ":" << e.Minute;
}

// Skips the heading up to the "Directory for" line, then takes one entry from each line until the
// summary with the file count. The label, if wanted, is picked from the heading on the way.
// Entries keep the order of the listing, which the comparison with the search relies on.
std::vector<TListed> ParseMdir(const std::string& out, std::string* label) {
    std::vector<TListed> entries;
    std::istringstream in(out);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        // The drive letter is blank here because the image is named with -i rather than by a
        // drive.
        const std::string volume = " Volume in drive : is ";
        if (line.rfind(volume, 0) == 0 && label) {
            *label = TrimRight(line.substr(volume.size()));
        }
        if (line.rfind("Directory for", 0) == 0) {
            body = true;
            continue;
        }
        // This passes over blank lines, and it also guarantees that the fixed-column substr calls
        // below start inside the line.
        if (!body || line.size() < 13) continue;
        if (line.find(" file") != std::string::npos && line.find("bytes") != std::string::npos) break;
        TListed e;
        // The name fills columns 0 to 7 and the extension columns 9 to 11, padded with blanks.
        // OLD, blanks and TXT thus become OLD.TXT; a name without an extension gets no dot.
        const std::string base = TrimRight(line.substr(0, 8)), ext = TrimRight(line.substr(9, 3));
        // mdir shows the case bits of a short entry; DOS, and the host, ignore them
        e.Name = DosUpcase(ext.empty() ? base : base + "." + ext);
        std::istringstream rest(line.substr(12));
        std::string sizeOrDir, date, time;
        rest >> sizeOrDir >> date >> time;
        e.Dir = sizeOrDir == "<DIR>";
        // A directory has <DIR> where the size would be, and std::stoul would throw on that.
        if (!e.Dir) e.Size = uint32_t(std::stoul(sizeOrDir));
        std::sscanf(date.c_str(), "%d-%d-%d", &e.Year, &e.Month, &e.Day);
        std::sscanf(time.c_str(), "%d:%d", &e.Hour, &e.Minute);
        entries.push_back(e);
    }
    return entries;
}

TListed FromSearch(const TFound& f) {
    // Reduces a search result to what mdir shows: the time loses its seconds, and of the
    // attributes only the directory bit is kept.
    const DateTime t = UnpackTime(f.Time);
    return {f.Name, bool(f.Attr & faDirectory), f.Size, t.Year, t.Month, t.Day, t.Hour, t.Min};
}

// An image built with mkfs.fat and mtools: nested directories, hidden, system and
// read-only files, a set date, a label, a long name, a lower-case name kept in the
// case bits, a deleted entry, a directory of several clusters.
class FatImages : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Image = T.Path("disk.img");
        const int bits = GetParam();
        // Sizes are in units of 1024 bytes. For FAT32, 40000 of them make 80000 sectors; with the
        // one-sector clusters set below, that leaves over 65525 clusters, the least a FAT32 volume
        // may have. Larger clusters would fall short of it.
        const std::string size = bits == 12 ? "1440" : bits == 16 ? "16384" : "40000";
        int rc = 0;
        Shell("mkfs.fat -C -F " + std::to_string(bits) + (bits == 32 ? " -s 1" : "") + " -n 'BELTRIX DSK' " +
                  ShellQuoted(Image) + " " + size,
              &rc);
        // Where the tool is missing or fails, the test is skipped and not failed. TearDown still
        // runs, which is harmless with no drive mapped.
        if (rc != 0) GTEST_SKIP() << "mkfs.fat failed";
        T.File("readme.txt", "hello, world\n");
        T.File("old.txt", std::string(3000, 'x'));
        T.Time("old.txt", 757'775'048);  // 1994-01-05 13:04:08 UTC
        T.File("long.txt", "long");
        const std::string m = " -i " + ShellQuoted(Image) + " ";
        std::string script = "mmd" + m + "::/SUB ::/SUB/DEEP ::/EMPTY && ";
        script += "mcopy -m" + m + ShellQuoted(T.Path("readme.txt")) + " ::/README.TXT && ";
        script += "mcopy -m" + m + ShellQuoted(T.Path("old.txt")) + " ::/OLD.TXT && ";
        // This name does not fit 8.3, so the volume stores long-name entries beside a short alias.
        // The search has to pass over the former and return the alias mdir shows.
        script += "mcopy -m" + m + ShellQuoted(T.Path("long.txt")) + " '::/A long name.txt' && ";
        script += "mcopy -m" + m + ShellQuoted(T.Path("long.txt")) + " ::/lower.txt && ";  // stored with case bits
        script += "mcopy -m" + m + ShellQuoted(T.Path("readme.txt")) + " ::/SUB/HID.DAT && ";
        script += "mcopy -m" + m + ShellQuoted(T.Path("readme.txt")) + " ::/SUB/SYS.DAT && ";
        // With . and .. these make 42 entries of 32 bytes, 1344 in all, so with 512-byte clusters
        // the directory spans three.
        for (int i = 0; i < 40; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "::/SUB/DEEP/F%02d.TXT", i);
            script += "mcopy -m" + m + ShellQuoted(T.Path("readme.txt")) + " " + name + " && ";
        }
        // Deleting leaves a marked slot in the middle of the directory, which listings have to
        // step over without stopping.
        script += "mdel" + m + "::/SUB/DEEP/F05.TXT && ";
        script += "mattrib" + m + "+h ::/SUB/HID.DAT && mattrib" + m + "+s ::/SUB/SYS.DAT && ";
        script += "mattrib" + m + "+r ::/README.TXT && mattrib" + m + "-a ::/OLD.TXT";
        // FAT stores local time. The -m option keeps the host file's time, and UTC makes mcopy
        // store OLD.TXT as 13:04:08 whatever zone the machine is in.
        Shell("export TZ=UTC; " + script, &rc);
        ASSERT_EQ(rc, 0) << script;
        SetDriveTable("D=" + Image);
    }
    void TearDown() override { ResetDriveTable(); }

    // Walks the drive and compares every directory with mdir's listing of it.
    void CompareWithMdir(const std::string& dosDir, const std::string& mtoolsDir, int& dirs) {
        // The label is masked out because mdir prints it in the heading and not as an entry. The
        // -a option below makes mdir show hidden files, which this search returns too.
        const auto found = SearchAll(dosDir + "\\*.*", faAnyFile & ~faVolumeID);
        std::vector<TListed> ours;
        for (auto& f : found) ours.push_back(FromSearch(f));
        const auto theirs =
            ParseMdir(Shell("mdir -a -i " + ShellQuoted(Image) + " " + ShellQuoted(mtoolsDir)), nullptr);
        // The lists are compared unsorted, so a difference in order fails as well as a difference
        // in content.
        EXPECT_EQ(ours, theirs) << dosDir;
        ++dirs;
        // Without leaving out . and .. the recursion would never end. The root path ::/ already
        // closes with a slash, so no second one is added to it.
        for (auto& f : found)
            if ((f.Attr & faDirectory) && f.Name != "." && f.Name != "..")
                CompareWithMdir(dosDir + "\\" + f.Name, mtoolsDir + (mtoolsDir == "::/" ? "" : "/") + f.Name, dirs);
    }

    TTempTree T;
    std::string Image;
};

TEST_P(FatImages, ListingsMatchMdirInOnDiskOrder) {
    int dirs = 0;
    CompareWithMdir("D:", "::/", dirs);
    // The root, SUB, SUB\DEEP and EMPTY. The count shows that the recursion really went down and
    // did not merely find equal empty lists.
    EXPECT_EQ(dirs, 4);
    EXPECT_EQ(NamesOf(SearchAll("D:\\LOWER.*", faAnyFile)), (std::vector<std::string>{"LOWER.TXT"}));
    // F05 was deleted in SetUp, so nine of the ten names the pattern covers remain.
    const auto deep = NamesOf(SearchAll("D:\\SUB\\DEEP\\F0?.TXT", faAnyFile));
    EXPECT_EQ(deep, (std::vector<std::string>{"F00.TXT", "F01.TXT", "F02.TXT", "F03.TXT", "F04.TXT", "F06.TXT",
                                              "F07.TXT", "F08.TXT", "F09.TXT"}));
}

TEST_P(FatImages, AttributesMatchMattrib) {
    for (const std::string dir : {"", "SUB"}) {
        for (auto& f : SearchAll("D:\\" + dir + (dir.empty() ? "" : "\\") + "*.*", faAnyFile & ~faVolumeID)) {
            if (f.Name == "." || f.Name == "..") continue;
            const std::string line = Shell("mattrib -i " + ShellQuoted(Image) + " " +
                                           ShellQuoted("::/" + dir + (dir.empty() ? "" : "/") + f.Name));
            ASSERT_GE(line.size(), 8u) << f.Name;
            // The directory bit is copied from the search result, since the mattrib columns read
            // here do not show it. This test therefore checks only the other four bits.
            uint8_t attr = f.Attr & faDirectory;
            if (line[2] == 'A') attr |= faArchive;
            if (line[5] == 'S') attr |= faSysFile;
            if (line[6] == 'H') attr |= faHidden;
            if (line[7] == 'R') attr |= faReadOnly;
            EXPECT_EQ(int(f.Attr), int(attr)) << f.Name << ": " << line;
        }
    }
    const auto root = SearchAll("D:\\*.*", faAnyFile & ~faVolumeID);
    ASSERT_GE(root.size(), 3u);
    // The comparison with mdir cannot see seconds, so they are checked here. The 8 is even and
    // survives being stored halved.
    EXPECT_EQ(UnpackTime(SearchAll("D:\\OLD.TXT", faAnyFile)[0].Time), (DateTime{1994, 1, 5, 13, 4, 8}));
}

TEST_P(FatImages, LabelComesFromTheRootsLabelEntryInItsPlace) {
    std::string label;
    ParseMdir(Shell("mdir -i " + ShellQuoted(Image) + " ::/"), &label);
    EXPECT_EQ(label, "BELTRIX DSK");
    const auto only = SearchAll("D:\\*.*", faVolumeID);
    ASSERT_EQ(only.size(), 1u);
    // The 11 stored bytes are split like a file name, eight and three: "BELTRIX " keeps its blank,
    // then come the dot and DSK. GetDriveLabel returns them without the dot.
    EXPECT_EQ(only[0].Name, "BELTRIX .DSK");
    EXPECT_EQ(only[0].Attr, faVolumeID);
    const auto all = SearchAll("D:\\*.*", faAnyFile);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].Name, "BELTRIX .DSK");  // mkfs.fat writes it first
    EXPECT_EQ(GetDriveLabel('D'), "BELTRIX DSK");
    EXPECT_TRUE(SearchAll("D:\\SUB\\*.*", faVolumeID).empty());
    EXPECT_TRUE(SearchAll("D:\\*.*", faArchive).size() >= 2);
    // Labels, directories and hidden files must not turn up in a search that did not ask for them.
    for (auto& f : SearchAll("D:\\*.*", faArchive)) EXPECT_FALSE(f.Attr & (faVolumeID | faDirectory | faHidden));
}

TEST_P(FatImages, FilesReadBackAndWritesAreRefused) {
    const int fd = OpenFile("d:\\sub\\hid.dat", OpenMode::ReadOnly);
    ASSERT_GE(fd, 0);
    char buf[64];
    const ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    // A failed read returns -1, which as a size_t would be an enormous length, so it is raised to
    // 0 first.
    EXPECT_EQ(std::string(buf, size_t(std::max<ssize_t>(n, 0))), "hello, world\n");
    const int big = OpenFile("D:\\OLD.TXT", OpenMode::ReadOnly);
    ASSERT_GE(big, 0);
    EXPECT_EQ(lseek(big, 0, SEEK_END), 3000);
    close(big);
    // The image is read-only as a whole: creating a new file, opening one for writing, renaming
    // and deleting must all fail.
    EXPECT_EQ(OpenFile("D:\\NEW.TXT", OpenMode::Create), -1);
    EXPECT_EQ(OpenFile("D:\\README.TXT", OpenMode::ReadWrite), -1);
    EXPECT_FALSE(RenameFile("D:\\README.TXT", "D:\\X.TXT"));
    EXPECT_FALSE(DeleteFile("D:\\README.TXT"));
}

INSTANTIATE_TEST_SUITE_P(Types, FatImages, ::testing::Values(12, 16, 32),
                         [](const auto& Case) { return "Fat" + std::to_string(Case.param); });

// Damaged images: every failure is a failed search, never a hang or a read outside.
class DamagedImage : public ::testing::Test {
protected:
    // Builds a good volume, loads it into Bytes and finds the clusters of SUB and its first file
    // by reading it with TFatImage. A test then patches Bytes and either calls Mount or opens them
    // from memory.
    void SetUp() override {
        Image = T.Path("disk.img");
        int rc = 0;
        // One sector per cluster is forced so that SUB's 32 entries of 32 bytes fill exactly two
        // clusters, which the chain tests depend on.
        Shell("mkfs.fat -C -F 12 -s 1 " + ShellQuoted(Image) + " 720", &rc);
        if (rc != 0) GTEST_SKIP() << "mkfs.fat failed";
        T.File("data.txt", std::string(2000, 'd'));
        std::string script = "mmd -i " + ShellQuoted(Image) + " ::/SUB";
        // . and .. plus 30 files: two full clusters of 16 entries, no end mark
        for (int i = 0; i < 30; ++i)
            script += " && mcopy -i " + ShellQuoted(Image) + " " + ShellQuoted(T.Path("data.txt")) + " ::/SUB/F" +
                      std::to_string(i);
        Shell(script, &rc);
        ASSERT_EQ(rc, 0);
        std::ifstream in(Image, std::ios::binary);
        Bytes.assign(std::istreambuf_iterator<char>(in), {});
        auto image = TFatImage::Open(MemorySource(std::vector<uint8_t>(Bytes.begin(), Bytes.end())));
        ASSERT_TRUE(image);
        auto root = image->ReadDirectory(0);
        ASSERT_TRUE(root);
        for (auto& e : *root)
            if (e.Name == "SUB") SubCluster = e.FirstCluster;
        // Data clusters are numbered from 2, so this also fails if SUB was not found and the field
        // is still 0.
        ASSERT_GE(SubCluster, 2u);
        auto sub = image->ReadDirectory(SubCluster);
        ASSERT_TRUE(sub);
        ASSERT_EQ(sub->size(), 32u);
        // Index 2 is the first entry after . and .., which is F0.
        FileCluster = (*sub)[2].FirstCluster;
    }
    void TearDown() override { ResetDriveTable(); }

    uint32_t GetFat(uint32_t cluster) const {
        // A FAT12 entry takes one and a half bytes. Cluster 5 lies at 512 + 5 + 2 = 519 and, being
        // odd, is the upper 12 bits of the two bytes there. The casts to uint8_t keep a negative
        // char from spreading its sign into the other byte.
        const size_t off = 512 + cluster + cluster / 2;
        const uint16_t v = uint16_t(uint8_t(Bytes[off]) | uint8_t(Bytes[off + 1]) << 8);
        return (cluster & 1) ? v >> 4 : v & 0xFFF;
    }
    // Sets a FAT12 entry in the first FAT.
    void SetFat(uint32_t cluster, uint32_t value) {
        const size_t off = 512 + cluster + cluster / 2;  // one reserved sector
        uint16_t v = uint16_t(uint8_t(Bytes[off]) | uint8_t(Bytes[off + 1]) << 8);
        // The spare four bits belong to a neighbouring entry and must be kept. With 0x1235 on
        // disk, storing 0xFF0 gives 0xFF05 for an odd cluster and 0x1FF0 for an even one. The
        // second FAT keeps the good chain, so the damage shows only to a reader that follows the
        // first.
        if (cluster & 1)
            v = uint16_t((v & 0x000F) | value << 4);
        else
            v = uint16_t((v & 0xF000) | (value & 0xFFF));
        Bytes[off] = char(v & 0xFF);
        Bytes[off + 1] = char(v >> 8);
    }
    // Call this after patching, as later changes to Bytes do not reach the file. Truncation
    // matters when Bytes has shrunk, and the temporary stream is closed, and so flushed, before
    // the drive is mapped.
    void Mount() {
        std::ofstream(Image, std::ios::binary | std::ios::trunc).write(Bytes.data(), std::streamsize(Bytes.size()));
        SetDriveTable("A=" + Image);
    }
    int FirstStatus(const std::string& path) {
        int status = -1;
        SearchAll(path, faAnyFile, &status);
        return status;
    }

    TTempTree T;
    std::string Image;
    std::vector<char> Bytes;
    uint32_t SubCluster = 0, FileCluster = 0;
};

// The baseline for the tests below: undamaged, the same volume lists all 32 entries and opens a
// file, so their failures come from the patches.
TEST_F(DamagedImage, IntactImageIsReadWhole) {
    Mount();
    EXPECT_EQ(SearchAll("A:\\SUB\\*.*", faAnyFile).size(), 32u);
    const int fd = OpenFile("A:\\SUB\\F0", OpenMode::ReadOnly);
    EXPECT_GE(fd, 0);
    close(fd);
}

TEST_F(DamagedImage, ChainThatLoopsKeepsTheEntriesReadBeforeTheLoop) {
    const uint32_t second = GetFat(SubCluster);
    ASSERT_GE(second, 2u);
    // Values from 0xFF8 up end a chain, so this proves the directory has exactly two clusters
    // before the loop is made.
    ASSERT_GE(GetFat(second), 0xFF8u);
    SetFat(second, SubCluster);  // the directory's second cluster leads back to its first
    Mount();
    EXPECT_EQ(SearchAll("A:\\SUB\\*.*", faAnyFile).size(), 32u);
    EXPECT_EQ(FirstStatus("A:\\*.*"), ssFound);
}

TEST_F(DamagedImage, ChainThatPointsOutsideFailsTheSearchAndTheRead) {
    // 0xFF0 is below the end marks, so it counts as a link, but a volume of 1440 sectors has no
    // such cluster. Unlike a loop, this fails the whole search and keeps nothing.
    SetFat(SubCluster, 0xFF0);
    Mount();
    EXPECT_EQ(FirstStatus("A:\\SUB\\*.*"), ssPathNotFound);
}

TEST_F(DamagedImage, FileWhoseChainBreaksCannotBeOpened) {
    auto image = TFatImage::Open(MemorySource(std::vector<uint8_t>(Bytes.begin(), Bytes.end())));
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->ReadFile(FileCluster, 2000));
    SetFat(GetFat(FileCluster), FileCluster);  // 2000 bytes take 4 clusters: the second leads back
    // The image opened earlier reads its own copy of the bytes, so the patch is seen only after
    // opening again.
    image = TFatImage::Open(MemorySource(std::vector<uint8_t>(Bytes.begin(), Bytes.end())));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->ReadFile(FileCluster, 2000));
    // The size comes from a directory entry and may be any value; a length beyond the volume has
    // to fail, as does a first cluster outside it.
    EXPECT_FALSE(image->ReadFile(FileCluster, 0xFFFFFFFF));
    EXPECT_FALSE(image->ReadFile(0xFFFF, 10));
}

TEST_F(DamagedImage, ImageCutShortFailsWhatLiesBeyondTheCut) {
    // Only the boot sector is left. The volume is still recognized, but its FATs and root
    // directory lie past the end.
    Bytes.resize(512);
    Mount();
    EXPECT_EQ(FirstStatus("A:\\*.*"), ssPathNotFound);
    EXPECT_TRUE(DriveExists('A'));  // its first sector still reads
}

TEST_F(DamagedImage, GarbageBootSectorIsNoVolume) {
    // Bytes 11 and 12 become 0x52 and 0x41, a sector size of 16722, which is no power of two.
    for (size_t i = 0; i < 512; ++i) Bytes[i] = char((i * 7919 + 13) & 0xFF);
    Mount();
    EXPECT_EQ(FirstStatus("A:\\*.*"), ssPathNotFound);
    EXPECT_FALSE(GetDriveLabel('A'));
}

// A directory entry that leads back to a directory on its own path (here two entries of
// SUB whose first cluster is SUB's) is no directory to walk into: A:\SUB\F0\F1\...
// would list SUB again without end, so a component whose cluster is the root's or that
// of a directory above it fails the search.
TEST_F(DamagedImage, DirectoryThatLeadsBackToItsOwnPathFailsTheSearch) {
    // The names are padded to the 11 bytes stored on disk, so the search finds the start of the
    // directory entry itself.
    for (const char* name : {"F0         ", "F1         "}) {
        const auto at = std::search(Bytes.begin(), Bytes.end(), name, name + 11);
        ASSERT_NE(at, Bytes.end()) << name;
        const size_t e = size_t(at - Bytes.begin());
        // Within the 32-byte entry, byte 11 holds the attributes, bytes 26 and 27 the first
        // cluster, low byte first, and bytes 28 to 31 the size, which is zero for a directory.
        Bytes[e + 11] = char(faDirectory);
        Bytes[e + 26] = char(SubCluster & 0xFF);
        Bytes[e + 27] = char(SubCluster >> 8);
        for (size_t i = 28; i < 32; ++i) Bytes[e + i] = 0;
    }
    Mount();
    // SUB itself still lists, because only stepping into the false directories closes the circle.
    EXPECT_EQ(FirstStatus("A:\\SUB\\*.*"), ssFound);
    EXPECT_EQ(FirstStatus("A:\\SUB\\F0\\*.*"), ssPathNotFound);
    EXPECT_EQ(FirstStatus("A:\\SUB\\F0\\F1\\F0\\F1\\*.*"), ssPathNotFound);
}
}  // namespace

namespace {
TEST(PartitionedDisk, OpensItsFirstFatPartition) {
    SetDriveTable(std::string("E=") + BELTRIX_TEST_SOURCE_DIR + "/fuzz/corpus/fatimage/partitioned.img");
    EXPECT_EQ(NamesOf(SearchAll("E:\\SUB\\DEEP\\*.*", faAnyFile)), (std::vector<std::string>{".", "..", "X.TXT"}));
    EXPECT_EQ(GetDriveLabel('E'), "SEED12");
    ResetDriveTable();
}
}  // namespace

namespace {
std::unique_ptr<TFatImage> OpenBytes(const TFat12Builder& b) { return TFatImage::Open(MemorySource(b.Bytes)); }

// A failed read and an empty directory both count as 0, so tests that mean failure check the
// optional itself.
size_t CountOf(const std::optional<std::vector<TFatEntry>>& entries) { return entries ? entries->size() : 0; }

TEST(FanOutImage, AWalkReadsEachDirectoryOnce) {
    // Thirty levels with two entries each make 2^30, over a billion, paths through only 30
    // directory clusters. A walk that followed every path would not finish in reasonable time.
    auto image = OpenBytes(FanOutVolume(30));
    ASSERT_TRUE(image);
    // Cluster 2 holds ., .., A and B, hence 4; the root has no dot entries, hence 2.
    EXPECT_EQ(CountOf(image->ReadWalkDirectory(2)), 4u);  // outside a walk, as often as asked
    EXPECT_EQ(CountOf(image->ReadWalkDirectory(2)), 4u);
    image->BeginWalk();
    EXPECT_EQ(CountOf(image->ReadWalkDirectory(0)), 2u);
    EXPECT_EQ(CountOf(image->ReadWalkDirectory(2)), 4u);
    EXPECT_FALSE(image->ReadWalkDirectory(2));            // again, under whatever name
    EXPECT_EQ(CountOf(image->ReadWalkDirectory(0)), 2u);  // the root alone may be read again
    EXPECT_EQ(CountOf(image->ReadDirectory(2)), 4u);      // a plain read is not the walk's
    image->EndWalk();
    // Ending the walk forgets which clusters were taken, so the directory can be read again.
    EXPECT_EQ(CountOf(image->ReadWalkDirectory(2)), 4u);
}

// The image tree of a scan reads a directory once, by the cluster its entry gives: the
// second entry that leads to it gets nothing, and neither does an entry that leads back
// to the root. The host's file search, meanwhile, finds every path as before.
TEST(FanOutImage, TheImageTreeReadsEachDirectoryOnceWhileTheFileSearchFindsEveryPath) {
    TTempTree t;
    FanOutVolume(30).Write(t.Path("fan.img"));
    SetDriveTable("A=" + t.Path("fan.img"));
    auto tree = TImageTree::Open("A:\\");
    ASSERT_TRUE(tree);
    EXPECT_EQ(CountOf(tree->Top()), 2u);
    const auto a = tree->Sub(2);
    ASSERT_TRUE(a);
    std::vector<std::string> names;
    for (const TFatEntry& e : *a) names.push_back(e.Name);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A", "B"}));
    EXPECT_FALSE(tree->Sub(2));  // B: the cluster A gave
    EXPECT_FALSE(tree->Sub(0));  // "..": the root
    EXPECT_EQ(CountOf(tree->Sub(3)), 4u);
    int status = -1;
    SearchAll("A:\\B\\A\\*.*", faAnyFile, &status);
    EXPECT_EQ(status, ssFound);
    // Each Open starts a walk of its own: cluster 3 was already read through tree, yet it is read
    // again here.
    EXPECT_EQ(CountOf(TImageTree::Open("A:\\A\\B")->Top()), 4u);
    // A path that does not exist still gives a tree, only with no top directory. The next line
    // differs, as a letter without an image gives no tree at all.
    EXPECT_FALSE(TImageTree::Open("A:\\C")->Top());
    EXPECT_FALSE(TImageTree::Open("Q:\\"));  // no image drive
    ResetDriveTable();
}

// Chains that run into each other: X takes clusters 2 and 3; Y starts inside X's chain
// (cluster 3); Z's one cluster (4) leads on into X's second cluster.
TEST(SharedChains, InAWalkADirectoryEndsBeforeAClusterAnotherOneTook) {
    TFat12Builder b;
    b.Entry(0, "X", 0x10, 2);
    b.Entry(0, "Y", 0x10, 3);
    b.Entry(0, "Z", 0x10, 4);
    // Sixteen 32-byte entries fill a 512-byte cluster to the end, leaving no end mark, so a reader
    // has to follow the chain into the next cluster.
    for (int i = 0; i < 16; ++i) {
        b.Entry(2, "X" + std::to_string(10 + i), 0x20, 0);
        b.Entry(4, "Z" + std::to_string(10 + i), 0x20, 0);
    }
    // This has to come before X99 is added, because it restarts the slot count of cluster 3 and so
    // puts X99 in its first slot.
    b.ContinueIn(2, 3);
    b.Entry(3, "X99", 0x20, 0);
    b.SetFat(3, 0xFFF);
    b.SetFat(4, 3);
    auto image = OpenBytes(b);
    ASSERT_TRUE(image);
    EXPECT_EQ(CountOf(image->ReadDirectory(3)), 1u);
    EXPECT_EQ(CountOf(image->ReadDirectory(4)), 17u);
    image->BeginWalk();
    // X takes its own 16 entries and X99. Y then gets nothing, as its first cluster is taken, and
    // Z keeps its 16 but stops before cluster 3, where a plain read gave 17.
    EXPECT_EQ(CountOf(image->ReadWalkDirectory(2)), 17u);
    EXPECT_FALSE(image->ReadWalkDirectory(3));
    EXPECT_EQ(CountOf(image->ReadWalkDirectory(4)), 16u);
}

TEST(StoredNames, LowerCaseAndSeparatorsKeepTheirDirectoriesContents) {
    TFat12Builder b;
    b.Entry(0, "sub", 0x10, 2);
    b.Dots(2, 0);
    b.Entry(2, "INNER   TXT", 0x20, 0);
    // A stored backslash or slash would split the path if shown as it is, so listings give an
    // underscore, and A_B then has to lead back to this entry. Lower-case letters are listed as
    // stored but match in either case.
    b.Entry(0, "A\\B", 0x10, 3);
    b.Dots(3, 0);
    b.Entry(3, "C/D     TXT", 0x20, 0);
    TTempTree t;
    b.Write(t.Path("names.img"));
    SetDriveTable("A=" + t.Path("names.img"));
    EXPECT_EQ(NamesOf(SearchAll("A:\\*.*", faAnyFile)), (std::vector<std::string>{"sub", "A_B"}));
    EXPECT_EQ(NamesOf(SearchAll("A:\\SUB\\*.*", faAnyFile)), (std::vector<std::string>{".", "..", "INNER.TXT"}));
    EXPECT_EQ(NamesOf(SearchAll("A:\\sub\\*.*", faAnyFile)).size(), 3u);
    EXPECT_EQ(NamesOf(SearchAll("A:\\A_B\\*.*", faAnyFile)), (std::vector<std::string>{".", "..", "C_D.TXT"}));
    ResetDriveTable();
}

// Boot sectors that are no FAT volume, made from a good one by one change each.
TEST(BootSector, OnlyAFatBootSectorMakesAVolume) {
    struct Case {
        const char* What;
        size_t At;
        std::vector<uint8_t> Bytes;
    };
    // Each case overwrites one field at its offset. 0xEA60 is 60000 sectors, more than the whole
    // volume has. A FAT of one sector holds 341 entries of 12 bits, while the volume has 2880 - 33
    // = 2847 clusters.
    const Case cases[] = {
        {"sector size 3", 11, {3, 0}},
        {"no sectors per cluster", 13, {0}},
        {"3 sectors per cluster", 13, {3}},
        {"no FAT", 16, {0}},
        {"200 FATs", 16, {200}},
        {"no reserved sector", 14, {0, 0}},
        {"media byte 0", 21, {0}},
        {"a FAT of 60000 sectors", 22, {0x60, 0xEA}},
        {"a FAT too small for the clusters", 22, {1, 0}},
        {"no sectors", 19, {0, 0}},
    };
    const TFat12Builder good;
    // The unpatched volume must pass both checks, or the refusals below would prove nothing about
    // the changed field.
    ASSERT_TRUE(OpenBytes(good));
    {
        auto source = MemorySource(good.Bytes);
        EXPECT_TRUE(TFatImage::HasBootSector(*source));
    }
    for (const Case& c : cases) {
        TFat12Builder bad = good;
        std::copy(c.Bytes.begin(), c.Bytes.end(), bad.Bytes.begin() + ptrdiff_t(c.At));
        auto source = MemorySource(bad.Bytes);
        EXPECT_FALSE(TFatImage::HasBootSector(*source)) << c.What;
        EXPECT_FALSE(OpenBytes(bad)) << c.What;
    }
    std::string text = "This is a plain text file, not a disk image.\n";
    while (text.size() < 4096) text += text;
    // The last of these is shorter than one sector, so there is no complete boot sector to look
    // at.
    for (const std::vector<uint8_t>& other : {std::vector<uint8_t>(text.begin(), text.end()),
                                              std::vector<uint8_t>(4096, 0), std::vector<uint8_t>(100, 0xF6)}) {
        auto source = MemorySource(other);
        EXPECT_FALSE(TFatImage::HasBootSector(*source));
    }
    // Cut short after its boot sector, an image is still one, though nothing reads.
    auto cut = MemorySource(std::vector<uint8_t>(good.Bytes.begin(), good.Bytes.begin() + 512));
    EXPECT_TRUE(TFatImage::HasBootSector(*cut));
}

// A FAT32 volume of 138 GB whose FAT takes 1 GB: nothing but the boot sector, the FAT
// entry of the root and the root's cluster hold anything; every other byte reads as 0.
class TSparseFat32 final : public TByteSource {
public:
    static constexpr uint64_t kSectors = 138'000'000'000ull / 512;
    // At four bytes an entry these sectors hold 268,800,000 entries, enough for the roughly
    // 267,400,000 one-sector clusters that remain.
    static constexpr uint32_t kFatSectors = 2'100'000;
    uint64_t Size() const override { return kSectors * 512; }
    bool ReadAt(uint64_t Offset, uint8_t* Out, size_t Length) override {
        // Written as a subtraction so that a huge Offset plus Length cannot wrap around and pass.
        if (Offset > Size() || Length > Size() - Offset) return false;
        BytesRead += Length;
        std::memset(Out, 0, Length);
        // Copies whatever part of a piece at absolute offset at falls inside the range asked for.
        // A read of 4 bytes at 16392, for example, gets the last four bytes of eoc, the FAT entry
        // of cluster 2.
        auto put = [&](uint64_t at, const uint8_t* bytes, size_t n) {
            for (size_t i = 0; i < n; ++i)
                if (at + i >= Offset && at + i < Offset + Length) Out[at + i - Offset] = bytes[i];
        };
        uint8_t bs[512] = {0xEB, 0x58, 0x90};
        bs[11] = 0x00, bs[12] = 0x02;  // 512 bytes a sector
        bs[13] = 1;
        bs[14] = 32;  // reserved
        bs[16] = 1;
        bs[21] = 0xF8;
        // The 32-bit sector count and FAT size are stored low byte first. Their 16-bit
        // counterparts stay zero, which is how a FAT32 boot sector is told apart.
        for (int i = 0; i < 4; ++i) {
            bs[32 + i] = uint8_t(kSectors >> (8 * i));
            bs[36 + i] = uint8_t(kFatSectors >> (8 * i));
        }
        bs[44] = 2;  // root cluster
        bs[510] = 0x55, bs[511] = 0xAA;
        put(0, bs, sizeof bs);
        const uint8_t eoc[12] = {0xF8, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF, 0x0F};
        // Three entries: two reserved ones and that of cluster 2, whose end mark makes the root a
        // single cluster.
        put(32 * 512, eoc, sizeof eoc);
        const uint8_t label[12] = {'H', 'U', 'G', 'E', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0x08};
        // With 32 reserved sectors and one FAT, this is where cluster 2, the root, begins.
        put((32ull + kFatSectors) * 512, label, sizeof label);
        return true;
    }
    uint64_t BytesRead = 0;
};

TEST(HugeFat, IsReadAsChainsNeedItNotWhole) {
    auto source = std::make_unique<TSparseFat32>();
    // Open takes over the source, so this plain pointer is kept to read the counter, and it may be
    // used only while the image lives.
    TSparseFat32* raw = source.get();
    auto image = TFatImage::Open(std::move(source));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Type(), TFatImage::Kind::Fat32);
    EXPECT_EQ(image->VolumeLabel(), "HUGE");
    EXPECT_FALSE(image->ReadFile(1'000'000, 100));  // a free cluster: its FAT block is read, no more
    // Opening, the label and the failed read together must stay under 1 MB, against 1,075,200,000
    // bytes for the whole FAT.
    EXPECT_LT(raw->BytesRead, 1u << 20);
}
}  // namespace
