/*
 * Exercises the table that maps drive letters to host folders and images, and the DOS path
 * functions that work on top of it. A test builds a temporary tree, maps letters to parts of it
 * with SetDriveTable, and then probes drives, changes directory or resolves names through them.
 * The table and the working directory belong to the whole process, so the fixture restores both
 * after each test. ParseDriveTable and FSplit need no mapped drive and are tested without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "host/dos_path.h"
#include "host/drives.h"
#include "host/detail/host_state.h"
#include "support/child_run.h"
#include "support/temp_drive.h"

namespace {
class Drives : public ::testing::Test {
protected:
    // SetCurDir moves the real working directory too, so without the chdir a later test would
    // start inside this one's tree.
    void TearDown() override {
        ResetDriveTable();
        chdir(Saved.c_str());
    }
    std::string Saved = std::filesystem::current_path().string();
    TTempTree T;
};

TEST(DriveTableSyntax, ParsesLettersPathsAndSkipsBadEntries) {
    // Letters are upper-cased and the result is sorted by letter. The second C replaces the first,
    // the blank before F is skipped, and three entries are dropped: junk has no equals sign, 1 is
    // no letter, and E has no path.
    const auto table = ParseDriveTable("d=/srv/disk1.img;C=/home/ann/;junk;1=/x;E=;C=/home/bob; F=/dev/fd0");
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].Letter, 'C');
    EXPECT_EQ(table[0].HostPath, "/home/bob");
    EXPECT_EQ(table[1].Letter, 'D');
    EXPECT_EQ(table[1].HostPath, "/srv/disk1.img");
    EXPECT_EQ(table[2].Letter, 'F');
    const auto relative = ParseDriveTable("C=rel/dir");
    ASSERT_EQ(relative.size(), 1u);
    EXPECT_EQ(relative[0].HostPath, (std::filesystem::current_path() / "rel/dir").string());
}

TEST_F(Drives, ProbeCountsMappedTargetsThatExistAndReadableFloppies) {
    T.Dir("c");
    T.File("empty.img");
    SetDriveTable(std::string("A=") + BELTRIX_TEST_SOURCE_DIR + "/fuzz/corpus/fatimage/fat12.img;B=" +
                  T.Path("empty.img") + ";C=" + T.Path("c") + ";D=" + T.Path("missing"));
    EXPECT_TRUE(DriveExists('A'));
    EXPECT_FALSE(DriveExists('B'));  // no sector to read
    EXPECT_TRUE(DriveExists('C'));
    EXPECT_FALSE(DriveExists('D'));
    EXPECT_FALSE(DriveExists('E'));
    // A is mapped and exists, yet the current drive is C.
    EXPECT_EQ(GetCurrentDrive(), 'C');
}

// What is neither a folder nor a FAT image is no drive, and the probe says which it is.
TEST_F(Drives, ProbeRefusesWhatIsNotAFatImageOrFolder) {
    T.Dir("folder");
    std::string text = "Not a disk image at all, only some text.\n";
    while (text.size() < 2048) text += text;
    T.File("notes.txt", text);
    // This is exactly the size of a 1.44 MB diskette, so a plausible length alone must not pass
    // for a FAT image.
    T.File("zeros.img", std::string(1440 * 1024, '\0'));
    std::string garbage(4096, '\0');
    // A fixed formula keeps the garbage the same in every run. Bytes 510 and 511 come out as 0x2F
    // and 0x1E, not the 0x55 0xAA that ends a boot sector.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919 + 13) & 0xFF);
    T.File("garbage.img", garbage);
    // An ordinary open of a pipe for reading blocks until a writer comes, and none does here, so
    // the probe has to answer without waiting for one.
    ASSERT_EQ(mkfifo(T.Path("pipe").c_str(), 0600), 0);
    const std::string fat12 = std::string(BELTRIX_TEST_SOURCE_DIR) + "/fuzz/corpus/fatimage/fat12.img";
    SetDriveTable("C=" + T.Path("folder") + ";D=" + fat12 + ";E=" + T.Path("notes.txt") + ";F=" + T.Path("zeros.img") +
                  ";G=" + T.Path("garbage.img") + ";H=" + T.Path("pipe") + ";I=/dev/null;J=" + T.Path("missing"));
    struct Case {
        char Letter;
        TDriveState State;
    };
    // J and K differ in kind: J is mapped to a path that does not exist, while K has no entry in
    // the table at all.
    for (const Case& c :
         {Case{'C', TDriveState::Present}, Case{'D', TDriveState::Present}, Case{'E', TDriveState::NotFatOrFolder},
          Case{'F', TDriveState::NotFatOrFolder}, Case{'G', TDriveState::NotFatOrFolder},
          Case{'H', TDriveState::NotFatOrFolder}, Case{'I', TDriveState::NotFatOrFolder},
          Case{'J', TDriveState::Missing}, Case{'K', TDriveState::Unmapped}}) {
        EXPECT_EQ(ProbeDrive(c.Letter), c.State) << c.Letter;
        EXPECT_EQ(DriveExists(c.Letter), c.State == TDriveState::Present) << c.Letter;
    }
    EXPECT_EQ(DriveStateText('E', TDriveState::NotFatOrFolder),
              "E: is not a FAT image or folder (" + T.Path("notes.txt") + ")");
    EXPECT_EQ(DriveStateText('C', TDriveState::Present), "");
}

// An image the user may not open is no drive; a diskette drive that cannot be opened
// stays one without a medium.
TEST_F(Drives, ProbeRefusesAnImageTheUserMayNotOpen) {
    BELTRIX_RUN_UNPRIVILEGED();  // root opens any file
    const std::string fat12 = std::string(BELTRIX_TEST_SOURCE_DIR) + "/fuzz/corpus/fatimage/fat12.img";
    for (const char* name : {"locked.img", "floppy.img"}) {
        std::filesystem::copy_file(fat12, T.Path(name));
        std::filesystem::permissions(T.Path(name), std::filesystem::perms::none);
    }
    // Both images are equally unreadable, so the drive letter decides the answer: D reports the
    // missing permission, A an empty diskette drive.
    SetDriveTable("A=" + T.Path("floppy.img") + ";C=" + T.Root() + ";D=" + T.Path("locked.img"));
    EXPECT_EQ(ProbeDrive('D'), TDriveState::NoPermission);
    EXPECT_FALSE(DriveExists('D'));
    EXPECT_EQ(DriveStateText('D', TDriveState::NoPermission),
              "D: cannot be read (Permission denied) (" + T.Path("locked.img") + ")");
    EXPECT_EQ(ProbeDrive('A'), TDriveState::NoMedium);
}

// A working directory deleted under the process: no C: at all, rather than "/".
TEST_F(Drives, WithoutAWorkingDirectoryThereIsNoDriveC) {
    T.Dir("gone");
    // The process has to stand in the folder before it is removed. From then on the system can no
    // longer name the working directory.
    ASSERT_EQ(chdir(T.Path("gone").c_str()), 0);
    ASSERT_EQ(rmdir(T.Path("gone").c_str()), 0);
    for (const auto& m : DefaultDriveTable()) EXPECT_NE(m.Letter, 'C') << m.HostPath;
    const char* env = getenv("BELTRIX_DRIVES");
    // The value is copied because unsetenv may invalidate the pointer; env itself serves later
    // only as a flag. The checks after unsetenv are all EXPECTs, so the variable is put back even
    // when one fails.
    const std::string saved = env ? env : "";
    unsetenv("BELTRIX_DRIVES");
    ResetDriveTable();
    EXPECT_EQ(ProbeDrive('C'), TDriveState::NoWorkingDirectory);
    EXPECT_NE(DriveStateText('C', TDriveState::NoWorkingDirectory).find("working directory"), std::string::npos);
    EXPECT_NE(GetCurrentDrive(), 'C');
    if (env) setenv("BELTRIX_DRIVES", saved.c_str(), 1);
}

TEST_F(Drives, RedirectionListNamesEveryMappedDriveFromD) {
    T.Dir("c");
    T.Dir("d");
    T.Dir("f");
    SetDriveTable("C=" + T.Path("c") + ";D=" + T.Path("d") + ";F=" + T.Path("f"));
    // The index counts mapped drives from D on, not letters: 0 is D and 1 is F, since E is
    // unmapped and C is left out.
    auto First = GetRedirectionEntry(0);
    ASSERT_TRUE(First);
    EXPECT_EQ(First->LocalName, "D:");
    EXPECT_EQ(First->NetworkName, "\\\\" + T.Path("d"));
    auto Second = GetRedirectionEntry(1);
    ASSERT_TRUE(Second);
    EXPECT_EQ(Second->LocalName, "F:");
    EXPECT_FALSE(GetRedirectionEntry(2));
    EXPECT_FALSE(GetRedirectionEntry(-1));
}

TEST_F(Drives, CurrentDirectoryStartsAtTheWorkingDirectoryAndFollowsChanges) {
    T.Dir("c/Work Dir/sub");
    T.Dir("d");
    // The folder lies below the one mapped to C, so C starts inside it. Its alias is formed by
    // dropping the space, keeping six letters and adding ~1: Work Dir gives WORKDI~1.
    chdir(T.Path("c/Work Dir").c_str());
    SetDriveTable("C=" + T.Path("c") + ";D=" + T.Path("d"));
    EXPECT_EQ(GetCurDir(), "C:\\WORKDI~1");
    EXPECT_EQ(GetCurDir('D'), "D:\\");
    EXPECT_TRUE(SetCurDir("SUB"));
    EXPECT_EQ(GetCurDir(), "C:\\WORKDI~1\\SUB");
    EXPECT_EQ(std::filesystem::current_path(), T.Path("c/Work Dir/sub"));
    // A change that fails must leave the current directory as it was.
    EXPECT_FALSE(SetCurDir("C:\\NOSUCH"));
    EXPECT_EQ(GetCurDir(), "C:\\WORKDI~1\\SUB");
    // A path with a drive letter switches the current drive as well, while C keeps its own
    // directory for the return below.
    EXPECT_TRUE(SetCurDir("D:\\"));
    EXPECT_EQ(GetCurrentDrive(), 'D');
    EXPECT_EQ(GetCurDir('C'), "C:\\WORKDI~1\\SUB");
    EXPECT_FALSE(SetCurrentDrive('Q'));
    EXPECT_TRUE(SetCurrentDrive('c'));
    EXPECT_EQ(GetCurDir(), "C:\\WORKDI~1\\SUB");
}

TEST_F(Drives, WithoutTheWorkingDirectoryTheFirstDriveRootIsCurrent) {
    T.Dir("d");
    T.Dir("e");
    chdir("/");
    // The root directory lies inside neither mapped folder. E is listed first, but D wins by
    // letter.
    SetDriveTable("E=" + T.Path("e") + ";D=" + T.Path("d"));
    EXPECT_EQ(GetCurDir(), "D:\\");
}

TEST_F(Drives, FullPathIsUpperCaseAgainstTheCurrentDriveAndDirectory) {
    T.Dir("c/dos/sub");
    // Both letters share one host folder but not a current directory: C stands in DOS and D in its
    // root, so d:x.log expands to D:\X.LOG.
    SetDriveTable("C=" + T.Path("c") + ";D=" + T.Path("c"));
    ASSERT_TRUE(SetCurDir("C:\\DOS"));
    struct Case {
        const char* In;
        const char* Out;
    };
    // Files such as nolabel.log are never created, so expansion must not depend on the target
    // existing. Going up past the root stays at the root.
    for (const Case& c :
         {Case{"nolabel.log", "C:\\DOS\\NOLABEL.LOG"}, Case{"sub\\x.log", "C:\\DOS\\SUB\\X.LOG"},
          Case{"..\\a.log", "C:\\A.LOG"}, Case{"\\..\\..\\a.log", "C:\\A.LOG"}, Case{"d:x.log", "D:\\X.LOG"},
          Case{"d:\\top\\.\\x.log", "D:\\TOP\\X.LOG"}, Case{"C:\\", "C:\\"}, Case{"c:", "C:\\DOS"},
          Case{"C:\\DOS\\SUB\\", "C:\\DOS\\SUB"}, Case{"C:/dos//sub", "C:\\DOS\\SUB"}})
        EXPECT_EQ(FExpand(c.In), c.Out) << c.In;
}

TEST(SplitPath, DirectoryWithItsBackslashNameAndExtensionWithItsDot) {
    struct Case {
        const char* In;
        const char* Dir;
        const char* Name;
        const char* Ext;
    };
    // The last separator or colon ends the directory, and the last dot after it starts the
    // extension, so the dot in C:\A.B\C belongs to the directory. In each case the three parts
    // joined give the input back.
    for (const Case& c :
         {Case{"C:\\UTIL\\BELTRIX.EXE", "C:\\UTIL\\", "BELTRIX", ".EXE"}, Case{"C:\\README", "C:\\", "README", ""},
          Case{"A:X.Y", "A:", "X", ".Y"}, Case{"NAME.", "", "NAME", "."}, Case{"C:\\A.B\\C", "C:\\A.B\\", "C", ""},
          Case{"/usr/bin/beltrix", "/usr/bin/", "beltrix", ""}}) {
        const TPathParts p = FSplit(c.In);
        EXPECT_EQ(p.Dir, c.Dir) << c.In;
        EXPECT_EQ(p.Name, c.Name) << c.In;
        EXPECT_EQ(p.Ext, c.Ext) << c.In;
    }
}

TEST_F(Drives, SearchAlongAPathListTakesTheCurrentDirectoryFirst) {
    T.Dir("c/bin1");
    T.Dir("c/bin2");
    T.Dir("c/bin2/beltrix.exe");  // a directory does not count
    T.File("c/bin1/beltrix.exe");
    T.File("c/bin2/tool.exe");
    SetDriveTable("C=" + T.Path("c"));
    // BIN2 comes first and holds a directory of that name, so the search has to go on to BIN1.
    EXPECT_EQ(FSearch("BELTRIX.EXE", "C:\\BIN2;C:\\BIN1"), "C:\\BIN1\\BELTRIX.EXE");
    // The closing backslash of a list entry is not doubled in the result.
    EXPECT_EQ(FSearch("TOOL.EXE", "C:\\BIN1;C:\\BIN2\\"), "C:\\BIN2\\TOOL.EXE");
    EXPECT_EQ(FSearch("tool.exe", T.Path("c/bin2")), T.Path("c/bin2") + "/tool.exe");  // a host list
    ASSERT_TRUE(SetCurDir("C:\\BIN2"));
    // A hit in the current directory comes back as the bare name, with no directory in front.
    EXPECT_EQ(FSearch("TOOL.EXE", "C:\\BIN1"), "TOOL.EXE");
    EXPECT_EQ(FSearch("NONE.EXE", "C:\\BIN1;C:\\BIN2"), "");
}

// PathExists resolves a last component without wildcards as every other component is
// resolved, by its alias or by its host name, so the file dialog takes
// "C:\My Documents" as the directory that "C:\My Documents\*.*" lists.
TEST_F(Drives, PathExistsResolvesTheLastComponentByItsHostNameToo) {
    T.Dir("c/My Documents");
    T.File("c/My Documents/Report 2024.txt");
    SetDriveTable("C=" + T.Path("c"));
    bool dir = false;
    EXPECT_TRUE(PathExists("C:\\MYDOCU~1", &dir));
    EXPECT_TRUE(dir);
    // The flag is cleared so that a stale true cannot pass the next check. Before the third call
    // it is left true on purpose, because there PathExists itself has to write false.
    dir = false;
    EXPECT_TRUE(PathExists("C:\\My Documents", &dir));
    EXPECT_TRUE(dir);
    EXPECT_TRUE(PathExists("C:\\MY DOCUMENTS\\report 2024.txt", &dir));
    EXPECT_FALSE(dir);
}
}  // namespace
