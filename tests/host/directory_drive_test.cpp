/*
 * Checks how a host directory mapped as a DOS drive is listed, filtered and resolved. The tests
 * build a temporary tree, search it through SearchAll or FindFirst and FindNext, and compare short
 * names, attributes, sizes and statuses. Results come in byte order of the host names, and the
 * expected lists and indexes rely on that. The fixture maps drive C to the root of the tree; the
 * two tests at the end map and reset it themselves.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <filesystem>

#include "host/dos_file.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "host/file_search.h"
#include "search_all.h"
#include "support/child_run.h"
#include "support/files.h"
#include "support/temp_drive.h"

namespace {
// T is built before SetUp and destroyed after TearDown, so the tree exists for as long as drive C
// points to it.
class DirectoryDrive : public ::testing::Test {
protected:
    void SetUp() override { SetDriveTable("C=" + T.Root()); }
    void TearDown() override { ResetDriveTable(); }
    TTempTree T;
};


TEST_F(DirectoryDrive, ListsInByteOrderOfHostNamesWithDotEntriesBelowTheRoot) {
    T.File("b.txt", "12345");
    T.File("A.TXT");
    T.Dir("c dir/inner");
    // 'A' sorts before 'b' and 'c' as bytes. The space in "c dir" is dropped, which makes the name
    // lossy, so it gets the tail ~1 though it is short.
    EXPECT_EQ(NamesOf(SearchAll("C:\\*.*", faAnyFile)), (std::vector<std::string>{"A.TXT", "B.TXT", "CDIR~1"}));
    const auto sub = SearchAll("C:\\CDIR~1\\*.*", faAnyFile);
    EXPECT_EQ(NamesOf(sub), (std::vector<std::string>{".", "..", "INNER"}));
    EXPECT_EQ(sub[0].Attr, faDirectory);
    EXPECT_EQ(sub[2].Attr, faDirectory);
    const auto root = SearchAll("C:\\B.*", faAnyFile);
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].Size, 5u);
    EXPECT_EQ(root[0].Attr, faArchive);
}

TEST_F(DirectoryDrive, AttributeMaskFindsHiddenSystemAndDirectoriesOnlyWhenAsked) {
    T.File("plain.txt");
    T.File(".profile");
    T.Dir("docs");
    // A fifo is neither a plain file nor a directory; the search reports it with the system bit.
    ASSERT_EQ(mkfifo(T.Path("pipe").c_str(), 0644), 0);
    struct Case {
        uint8_t Mask;
        std::vector<std::string> Names;
    };
    // Hidden, system and directory entries appear when the mask has their bit, and plain files
    // come along with them. The archive bit hides nothing: mask 0x00 still gives PLAIN.TXT. The
    // volume label bit alone is the exception that leaves out plain files too. The leading period
    // makes .profile hidden and is dropped from its alias; as a byte it sorts before the letters,
    // so PROFIL~1 comes first.
    for (const Case& c : {Case{0x00, {"PLAIN.TXT"}}, Case{faArchive, {"PLAIN.TXT"}}, Case{faReadOnly, {"PLAIN.TXT"}},
                          Case{faHidden, {"PROFIL~1", "PLAIN.TXT"}}, Case{faSysFile, {"PIPE", "PLAIN.TXT"}},
                          Case{faDirectory, {"DOCS", "PLAIN.TXT"}}, Case{faVolumeID, {}},
                          Case{faAnyFile, {"PROFIL~1", "DOCS", "PIPE", "PLAIN.TXT"}}})
        EXPECT_EQ(NamesOf(SearchAll("C:\\*.*", c.Mask)), c.Names) << int(c.Mask);
    const auto all = SearchAll("C:\\*.*", faAnyFile);
    EXPECT_EQ(all[0].Attr, faHidden | faArchive);
    EXPECT_EQ(all[1].Attr, faDirectory);
    EXPECT_EQ(all[2].Attr, faSysFile | faArchive);
}

TEST_F(DirectoryDrive, DosAttribExtendedAttributeGivesHiddenSystemAndArchive) {
    T.File("shown.txt");
    T.File("marked.sys");
    // The first write also finds out whether the file system takes user attributes; if not, the
    // test is skipped. 0x6 is hidden (0x02) plus system (0x04).
    if (setxattr(T.Path("marked.sys").c_str(), "user.DOSATTRIB", "0x6", 3, 0) != 0)
        GTEST_SKIP() << "no user xattrs on " << T.Root();
    // Length 5 stores the four characters and a closing zero byte, so the value must be read with
    // or without one. 0x22 is archive (0x20) plus hidden (0x02).
    ASSERT_EQ(setxattr(T.Path("shown.txt").c_str(), "user.DOSATTRIB", "0x22\0", 5, 0), 0);
    const auto all = SearchAll("C:\\*.*", faAnyFile);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Name, "MARKED.SYS");
    EXPECT_EQ(all[0].Attr, faHidden | faSysFile);  // no archive bit: the attribute says so
    EXPECT_EQ(all[1].Attr, faHidden | faArchive);
    // Both files are hidden, and a mask without the hidden bit leaves them out whatever their
    // archive bit.
    EXPECT_TRUE(SearchAll("C:\\*.*", faArchive).empty());
}

TEST_F(DirectoryDrive, StatusesOfFailedAndFinishedSearches) {
    T.Dir("sub");
    T.File("file.txt");
    int status = -1;
    SearchAll("C:\\NOSUCH\\*.*", faAnyFile, &status);
    EXPECT_EQ(status, ssPathNotFound);
    // A plain file in the middle of a path counts as a path not found, as a missing directory or
    // an unmapped drive does; a readable directory without a match gives ssNoMatch instead.
    SearchAll("C:\\FILE.TXT\\*.*", faAnyFile, &status);
    EXPECT_EQ(status, ssPathNotFound);
    SearchAll("Q:\\*.*", faAnyFile, &status);
    EXPECT_EQ(status, ssPathNotFound);
    SearchAll("C:\\*.EXE", faAnyFile, &status);
    EXPECT_EQ(status, ssNoMatch);
    SearchAll("C:\\", faAnyFile, &status);  // an empty mask matches no name
    EXPECT_EQ(status, ssNoMatch);
    TSearchRec s;
    ASSERT_EQ(FindFirst("C:\\FILE.TXT", faAnyFile, s), ssFound);
    EXPECT_EQ(FindNext(s), ssNoMoreEntries);
    // A finished search stays finished, so a further call gives the same status.
    EXPECT_EQ(FindNext(s), ssNoMoreEntries);
    // A record that no FindFirst has filled behaves like a finished search.
    TSearchRec never;
    EXPECT_EQ(FindNext(never), ssNoMoreEntries);
}

TEST_F(DirectoryDrive, LinksAreListedAsFilesAndNeverFollowed) {
    T.Dir("real/deep");
    ASSERT_EQ(symlink("real", T.Path("tolink").c_str()), 0);
    // This link points to itself, so following it could never reach a target; it must still be
    // listed.
    ASSERT_EQ(symlink("loop", T.Path("loop").c_str()), 0);
    const auto all = SearchAll("C:\\*.*", faAnyFile);
    ASSERT_EQ(NamesOf(all), (std::vector<std::string>{"LOOP", "REAL", "TOLINK"}));
    EXPECT_EQ(all[2].Attr, faArchive);
    // The target is the text "real", four bytes.
    EXPECT_EQ(all[2].Size, 4u);  // the link's own size: its target's length
    int status = -1;
    SearchAll("C:\\TOLINK\\*.*", faAnyFile, &status);
    EXPECT_EQ(status, ssPathNotFound);
    SearchAll("C:\\LOOP\\*.*", faAnyFile, &status);
    EXPECT_EQ(status, ssPathNotFound);
}

TEST_F(DirectoryDrive, DatesAndSizesAreClampedToWhatDosHolds) {
    T.File("old.txt");
    T.Time("old.txt", 86400);  // 1970
    T.File("huge.bin");
    // Growing the file by truncate writes no data. 3,000,000,000 is above 2,147,483,647, the
    // largest signed 32-bit number, which is the size the search must report.
    ASSERT_EQ(truncate(T.Path("huge.bin").c_str(), 3'000'000'000LL), 0);
    const auto all = SearchAll("C:\\*.*", faAnyFile);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Name, "HUGE.BIN");
    EXPECT_EQ(all[0].Size, 2147483647u);
    // DOS dates start at 1 January 1980, so the 1970 time is raised to that moment.
    EXPECT_EQ(UnpackTime(all[1].Time), (DateTime{1980, 1, 1, 0, 0, 0}));
}

TEST_F(DirectoryDrive, PathsResolveCaseInsensitivelyThroughAliasesAndHostNames) {
    T.Dir("My Documents/Letters");
    T.File("My Documents/Letters/to ann.txt");
    // Each spelling leads to the same folder: by alias, in lower case, by long host name, through
    // ".." and ".", and with forward slashes. "My Documents" loses its space and is cut to six
    // characters before the tail: MYDOCU~1.
    for (const char* path :
         {"C:\\MYDOCU~1\\LETTERS\\*.*", "c:\\mydocu~1\\letters\\*.*", "C:\\My Documents\\Letters\\*.*",
          "C:\\MYDOCU~1\\..\\MYDOCU~1\\.\\LETTERS\\*.*", "C:/mydocu~1/letters/*.*"})
        EXPECT_EQ(NamesOf(SearchAll(path, faAnyFile)), (std::vector<std::string>{".", "..", "TOANN~1.TXT"})) << path;
}

TEST_F(DirectoryDrive, RenamedDirectoryIsFoundAfterTheCacheWentStale) {
    T.Dir("first/sub");
    // This search resolves FIRST, so that later lookups may meet remembered data. The three
    // entries are ".", ".." and SUB.
    EXPECT_EQ(SearchAll("C:\\FIRST\\*.*", faAnyFile).size(), 3u);
    // Renamed directly on the host, past the drive code, which gets no notice of the change.
    std::filesystem::rename(T.Path("first"), T.Path("second"));
    int status = -1;
    SearchAll("C:\\FIRST\\*.*", faAnyFile, &status);
    EXPECT_EQ(status, ssPathNotFound);
    EXPECT_EQ(NamesOf(SearchAll("C:\\SECOND\\*.*", faAnyFile)), (std::vector<std::string>{".", "..", "SUB"}));
}

// A deep tree walked the way the drive scan walks it: each level's search stays open
// while the level below is read.
void Walk(const std::string& dir, int depth, int& dirs, int& maxFds) {
    TSearchRec s;
    for (int r = FindFirst(dir + "\\*.*", faAnyFile, s); r == ssFound; r = FindNext(s)) {
        // Without skipping "." and ".." the walk would enter the same directory again and never
        // end.
        if (s.Name[0] == '.' || !(s.Attr & faDirectory)) continue;
        ++dirs;
        // Counted while this search and those of the levels above are still unfinished, so a
        // descriptor held by any of them would show.
        maxFds = std::max(maxFds, OpenDescriptors());
        Walk(dir + "\\" + s.Name, depth + 1, dirs, maxFds);
    }
}

TEST_F(DirectoryDrive, SearchesNestWithoutHoldingDescriptors) {
    std::string rel;
    for (int i = 0; i < 300; ++i) {
        // The names run from level0 to level299, at most eight characters, so their aliases are
        // just the upper-case names.
        rel += (i ? "/" : "") + std::string("level") + std::to_string(i);
        T.Dir(rel);
        T.File(rel + "/x.txt");
    }
    const int before = OpenDescriptors();
    int dirs = 0, maxFds = 0;
    Walk("C:", 0, dirs, maxFds);
    EXPECT_EQ(dirs, 300);
    // If each open search held one descriptor, the count would rise by about 300 at the deepest
    // level.
    EXPECT_EQ(maxFds, before);
    EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(DirectoryDrive, SearchRecordsAreIndependent) {
    T.File("a.txt");
    T.File("b.txt");
    TSearchRec one, two;
    ASSERT_EQ(FindFirst("C:\\*.TXT", faAnyFile, one), ssFound);
    ASSERT_EQ(FindFirst("C:\\*.TXT", faAnyFile, two), ssFound);
    // Advancing one record must not move the other: two still stands on A.TXT.
    ASSERT_EQ(FindNext(one), ssFound);
    EXPECT_EQ(one.Name, "B.TXT");
    EXPECT_EQ(two.Name, "A.TXT");
    // The position moves along with the record, so the search goes on at B.TXT and does not start
    // over.
    TSearchRec moved = std::move(two);
    ASSERT_EQ(FindNext(moved), ssFound);
    EXPECT_EQ(moved.Name, "B.TXT");
}

TEST_F(DirectoryDrive, EntriesTheUserMayNotWriteAreReadOnly) {
    // Root passes over permission bits, so the check needs an ordinary user.
    BELTRIX_RUN_UNPRIVILEGED();
    T.File("locked.txt");
    T.File("open.txt");
    chmod(T.Path("locked.txt").c_str(), 0444);
    const auto all = SearchAll("C:\\*.*", faAnyFile);
    EXPECT_EQ(all[0].Attr, faArchive | faReadOnly);
    EXPECT_EQ(all[1].Attr, faArchive);
}

TEST_F(DirectoryDrive, UnreadableDirectoryGivesAFailedSearch) {
    BELTRIX_RUN_UNPRIVILEGED();
    T.Dir("closed");
    T.Dir("open");
    chmod(T.Path("closed").c_str(), 0);
    int status = -1;
    SearchAll("C:\\CLOSED\\*.*", faAnyFile, &status);
    EXPECT_EQ(status, ssPathNotFound);
    // Listing the parent needs no access to the closed directory itself, so its entry still
    // appears.
    EXPECT_EQ(NamesOf(SearchAll("C:\\*.*", faAnyFile)), (std::vector<std::string>{"CLOSED", "OPEN"}));
    EXPECT_EQ(SearchAll("C:\\OPEN\\*.*", faAnyFile).size(), 2u);
    chmod(T.Path("closed").c_str(), 0755);
}
}  // namespace

namespace {
// A drive whose table path is itself a symbolic link to a folder ("C=/home/ann/docs"
// where docs links elsewhere) is read through the link: the path in the table is the
// user's choice; only links below the root are never followed.
TEST(DirectoryDriveRoot, TablePathThatIsALinkIsFollowed) {
    TTempTree T;
    T.Dir("real/sub");
    T.File("real/a.txt");
    // The link sits beside the folder it names, and the drive is mapped to the link, not to the
    // folder.
    ASSERT_EQ(symlink(T.Path("real").c_str(), T.Path("link").c_str()), 0);
    SetDriveTable("C=" + T.Path("link"));
    EXPECT_TRUE(DriveExists('C'));
    EXPECT_EQ(NamesOf(SearchAll("C:\\*.*", faAnyFile)), (std::vector<std::string>{"A.TXT", "SUB"}));
    EXPECT_EQ(NamesOf(SearchAll("C:\\SUB\\*.*", faAnyFile)), (std::vector<std::string>{".", ".."}));
    EXPECT_TRUE(RenameFile("C:\\A.TXT", "C:\\B.TXT"));  // the root's own entries, by *at calls
    EXPECT_TRUE(DeleteFile("C:\\B.TXT"));
    EXPECT_EQ(NamesOf(SearchAll("C:\\*.*", faAnyFile)), (std::vector<std::string>{"SUB"}));
    ResetDriveTable();
}

// A directory made current by its long host name is reported by GetCurDir by its
// aliases, as DOS would ("C:\MYDOCU~1", a name searches return), so full paths built on
// it (the proposed log name) carry the short form.
TEST(DirectoryDriveRoot, CurrentDirectoryIsReportedByItsShortNames) {
    // Locals are destroyed in reverse order, so this returns to the saved directory after T is
    // gone, also when an ASSERT leaves the test early. Without it, later tests would run in a
    // directory that no longer exists.
    struct TWorkingDirKept {  // SetCurDir follows on the host; the tree goes away after
        std::string Saved = std::filesystem::current_path().string();
        ~TWorkingDirKept() { (void)chdir(Saved.c_str()); }
    } kept;
    TTempTree T;
    T.Dir("My Documents/Sub Folder");
    SetDriveTable("C=" + T.Root());
    ASSERT_TRUE(SetCurDir("C:\\My Documents"));
    EXPECT_EQ(GetCurDir(), "C:\\MYDOCU~1");
    ASSERT_TRUE(SetCurDir("sub folder"));  // relative to it, by its host name again
    // "Sub Folder" without its space is SUBFOLDER, nine characters, cut to SUBFOL and given ~1.
    EXPECT_EQ(GetCurDir(), "C:\\MYDOCU~1\\SUBFOL~1");
    ResetDriveTable();
}
}  // namespace
