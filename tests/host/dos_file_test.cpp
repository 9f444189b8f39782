/*
 * Checks opening, creating, renaming and deleting files by DOS path and by host path, and the
 * mapping between the two. The fixture makes two sibling folders: "drive", mapped as C, and
 * "outside", which no DOS path may reach. Tests act through the DOS file functions, then look at
 * the host tree to see which host file was really touched.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "host/dos_file.h"
#include "host/drives.h"
#include "support/temp_drive.h"

namespace {
class DosFiles : public ::testing::Test {
protected:
    void SetUp() override {
        T.Dir("drive");
        T.Dir("outside");
        // The tests for escapes read this text back by host path; if it changed, a DOS path got
        // out of the drive.
        T.File("outside/secret.txt", "secret");
        SetDriveTable("C=" + T.Path("drive"));
    }
    void TearDown() override { ResetDriveTable(); }
    // Returns at most the first 256 bytes, from a single read. A failed open gives "<error>",
    // while a failed read gives an empty text, since the negative count is raised to 0.
    std::string Read(std::string_view path) {
        const int fd = OpenFile(path, OpenMode::ReadOnly);
        if (fd < 0) return "<error>";
        char buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        close(fd);
        return std::string(buf, size_t(std::max<ssize_t>(n, 0)));
    }
    // A failed ASSERT leaves just this helper; the calling test goes on with its next line.
    void Write(std::string_view path, std::string_view text) {
        const int fd = OpenFile(path, OpenMode::Create);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
        close(fd);
    }
    TTempTree T;
};

TEST_F(DosFiles, NewNamesAreCreatedInLowerCaseAndExistingOnesKeepTheirHostName) {
    T.Dir("drive/Logs");
    T.File("drive/Logs/Old Disk.log", "old");
    Write("C:\\LOGS\\WORK.LOG", "new");
    EXPECT_TRUE(std::filesystem::exists(T.Path("drive/Logs/work.log")));
    EXPECT_EQ(Read("c:\\logs\\work.log"), "new");
    // OLDDIS~1.LOG is the alias of "Old Disk.log", so Create must empty and refill that file, not
    // make a new one under the alias.
    Write("C:\\LOGS\\OLDDIS~1.LOG", "replaced");
    EXPECT_EQ(Read(T.Path("drive/Logs/Old Disk.log")), "replaced");
    // Two entries, work.log and "Old Disk.log", show that no extra file was made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(T.Path("drive/Logs")), {}), 2);
}

TEST_F(DosFiles, ReadWriteOpensOnlyExistingFiles) {
    EXPECT_EQ(OpenFile("C:\\NONE.TXT", OpenMode::ReadWrite), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(OpenFile("C:\\NONE.TXT", OpenMode::ReadOnly), -1);
    // Create makes the file but never a missing parent folder.
    EXPECT_EQ(OpenFile("C:\\NODIR\\NEW.TXT", OpenMode::Create), -1);
    EXPECT_FALSE(std::filesystem::exists(T.Path("drive/nodir")));
}

TEST_F(DosFiles, UnmappedLettersAreRefused) {
    EXPECT_EQ(OpenFile("Q:\\FILE.TXT", OpenMode::Create), -1);
    EXPECT_EQ(errno, ENODEV);
    EXPECT_FALSE(DosToHostPath("Q:\\FILE.TXT"));
}

TEST_F(DosFiles, ParentOfTheRootIsTheRoot) {
    EXPECT_EQ(OpenFile("C:\\..\\..\\OUTSIDE\\SECRET.TXT", OpenMode::Create), -1);  // C:\OUTSIDE: no such dir
    EXPECT_EQ(Read(T.Path("outside/secret.txt")), "secret");
    // ".." at the root stays at the root, so this is C:\ESCAPE.TXT and lands inside the drive
    // folder.
    Write("C:\\..\\ESCAPE.TXT", "x");
    EXPECT_TRUE(std::filesystem::exists(T.Path("drive/escape.txt")));
    EXPECT_FALSE(std::filesystem::exists(T.Path("escape.txt")));
}

TEST_F(DosFiles, LinksInsideTheDriveNeverLeadOutside) {
    // One link stands for a folder in the middle of a path, the other for the file at its end;
    // both must be refused, for reading and for creating.
    ASSERT_EQ(symlink(T.Path("outside").c_str(), T.Path("drive/out").c_str()), 0);
    ASSERT_EQ(symlink(T.Path("outside/secret.txt").c_str(), T.Path("drive/secret.txt").c_str()), 0);
    EXPECT_EQ(Read("C:\\OUT\\SECRET.TXT"), "<error>");
    EXPECT_EQ(OpenFile("C:\\OUT\\NEW.TXT", OpenMode::Create), -1);
    EXPECT_EQ(OpenFile("C:\\SECRET.TXT", OpenMode::Create), -1);  // never written through the link
    EXPECT_EQ(Read("C:\\SECRET.TXT"), "<error>");
    EXPECT_EQ(Read(T.Path("outside/secret.txt")), "secret");
    EXPECT_FALSE(std::filesystem::exists(T.Path("outside/new.txt")));
}

TEST_F(DosFiles, RenameReplacesAndDeleteRemoves) {
    Write("C:\\TARGET.LOG", "old");
    Write("C:\\TARGET.$$$", "new");
    // The target already exists, and the rename puts the new text in its place.
    EXPECT_TRUE(RenameFile("C:\\TARGET.$$$", "C:\\TARGET.LOG"));
    EXPECT_EQ(Read("C:\\TARGET.LOG"), "new");
    EXPECT_FALSE(std::filesystem::exists(T.Path("drive/target.$$$")));
    EXPECT_TRUE(DeleteFile("C:\\TARGET.LOG"));
    EXPECT_FALSE(std::filesystem::exists(T.Path("drive/target.log")));
    EXPECT_FALSE(DeleteFile("C:\\TARGET.LOG"));
    EXPECT_FALSE(RenameFile("C:\\MISSING.LOG", "C:\\OTHER.LOG"));
}

TEST_F(DosFiles, HostPathsAreUsedAsTheyStand) {
    const std::string host = T.Path("outside/plain.txt");
    Write(host, "plain");
    EXPECT_EQ(Read(host), "plain");
    EXPECT_EQ(Read(T.Path("outside/secret.txt")), "secret");
}

// A read waits for nothing: what is not a regular file is refused at the open (a fifo
// with no writer would keep it waiting for ever), by either kind of path; a regular
// file is read as it always was, blocking.
TEST_F(DosFiles, AReadRefusesAtOnceWhatIsNoRegularFile) {
    ASSERT_EQ(mkfifo(T.Path("drive/pipe.log").c_str(), 0600), 0);
    for (const std::string& path : {T.Path("drive/pipe.log"), std::string("C:\\PIPE.LOG"), std::string("/dev/null")}) {
        errno = 0;
        EXPECT_EQ(OpenFile(path, OpenMode::ReadOnly), -1) << path;
        EXPECT_EQ(errno, ENXIO) << path;
    }
    // The root of the drive is a directory, which is no regular file either.
    EXPECT_EQ(OpenFile("C:\\", OpenMode::ReadOnly), -1);
    Write("C:\\PLAIN.TXT", "plain");
    const int fd = OpenFile("C:\\PLAIN.TXT", OpenMode::ReadOnly);
    ASSERT_GE(fd, 0);
    // Opening a fifo without waiting takes O_NONBLOCK on Linux; the descriptor handed out for a
    // regular file must not carry that flag.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
    // Written, a device is what it is: /dev/full is full.
    const int full = OpenFile("/dev/full", OpenMode::ReadWrite);
    // The refusal of devices holds for read-only opens; ReadWrite gets the device, and the error
    // comes from the write.
    ASSERT_GE(full, 0);
    EXPECT_EQ(write(full, "x", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    close(full);
}

TEST_F(DosFiles, DosAndHostPathsMapBothWays) {
    T.Dir("drive/My Documents");
    T.File("drive/My Documents/Report 2024.txt");
    EXPECT_EQ(DosToHostPath("C:\\MYDOCU~1\\REPORT~1.TXT"), T.Path("drive/My Documents/Report 2024.txt"));
    // The last name need not exist: it maps to the lower-case name that creating it would give,
    // inside the real host folder.
    EXPECT_EQ(DosToHostPath("C:\\MYDOCU~1\\NEW.TXT"), T.Path("drive/My Documents/new.txt"));
    EXPECT_EQ(DosToHostPath("C:\\"), T.Path("drive"));
    EXPECT_EQ(HostToDosPath(T.Path("drive/My Documents/Report 2024.txt")), "C:\\MYDOCU~1\\REPORT~1.TXT");
    EXPECT_EQ(HostToDosPath(T.Path("drive")), "C:\\");
    // A host path outside the mapped folder has no DOS form, so the result is empty.
    EXPECT_FALSE(HostToDosPath(T.Path("outside/secret.txt")));
}
}  // namespace
