/*
 * Checks that a directory search copes with a read that fails midway and with a refused extended
 * attribute call. Each test fills a temporary tree that the fixture maps as drive C, then compares
 * what SearchAll returns. The first test alters directory reads through a hook; the second runs
 * its checks in a child process under a system call filter. The drive table outlives a test body,
 * so it is reset after each one.
 */
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <cerrno>
#include <cstddef>

#include "getdents_hook.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "host/file_search.h"
#include "search_all.h"
#include "support/child_run.h"
#include "support/temp_drive.h"

namespace {

class DirReader : public ::testing::Test {
protected:
    void SetUp() override { SetDriveTable("C=" + T.Root()); }
    void TearDown() override { ResetDriveTable(); }
    TTempTree T;
};

TEST_F(DirReader, ReadErrorMidwayFailsTheListingAsAnUnreadableDirectoryDoes) {
    // Enough entries that the directory takes more than one read of 64 KiB.
    T.Dir("many");
    // Names of 41 to 44 characters take 64 bytes each as kernel directory records, so 1500 of them
    // need 96,000 bytes, more than 65,536.
    for (int i = 0; i < 1500; ++i) T.File("many/a fairly long file name to fill records " + std::to_string(i));
    T.File("other.txt");
    // The 1500 files plus "." and "..".
    ASSERT_EQ(SearchAll("C:\\MANY\\*.*", faAnyFile).size(), 1502u);

    const std::string many = T.Path("many");
    int reads = 0;
    const TScopedGetdentsHook failSecondRead([&](int fd, ssize_t got) -> ssize_t {
        // The path test comes first, so reads of other directories pass through uncounted; from
        // the second read of this one on, each fails.
        if (DescriptorPath(fd) != many || ++reads < 2) return got;
        errno = EIO;
        return -1;
    });
    int status = -1;
    EXPECT_TRUE(SearchAll("C:\\MANY\\*.*", faAnyFile, &status).empty());
    EXPECT_EQ(status, ssPathNotFound);
    EXPECT_GE(reads, 2);  // the error came after a first read that gave entries
    EXPECT_EQ(NamesOf(SearchAll("C:\\*.*", faAnyFile)), (std::vector<std::string>{"MANY", "OTHER.TXT"}));
}

#if defined(__x86_64__) && defined(SYS_getxattrat)
constexpr long kGetxattrat = SYS_getxattrat;
#elif defined(__x86_64__)
constexpr long kGetxattrat = 464;
#else
constexpr long kGetxattrat = -1;
#endif

// Prepare for RunTestInChild: a filter that refuses the relative attribute call with
// EPERM, as container runtimes do with calls they do not know.
bool RefuseGetxattrat() {
    if (kGetxattrat < 0) return false;
    // Loads the call number; a match falls through to the EPERM return, anything else jumps over
    // it to the allow.
    struct sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(kGetxattrat), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog prog = {uint16_t(sizeof code / sizeof code[0]), code};
    // The kernel lets an unprivileged process install a filter once no_new_privs is set, so that
    // call goes first.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

TEST_F(DirReader, DosAttribIsReadWhenTheRelativeCallIsRefused) {
    // The parent judges the child's exit code; the child goes on with the checks below.
    if (!InTestChild()) {
        const int rc = RunTestInChild(RefuseGetxattrat);
        if (rc == ChildCannotRun) GTEST_SKIP() << "cannot filter system calls here";
        EXPECT_EQ(rc, 0) << "the check under the filter failed";
        return;
    }
    T.File("plain.txt");
    T.File("marked.sys");
    T.Dir("hidden dir");
    if (setxattr(T.Path("marked.sys").c_str(), "user.DOSATTRIB", "0x6", 3, 0) != 0)
        GTEST_SKIP() << "no user xattrs on " << T.Root();
    ASSERT_EQ(setxattr(T.Path("hidden dir").c_str(), "user.DOSATTRIB", "0x12", 4, 0), 0);
    // The filter is in force: the relative call is refused.
    errno = 0;
    EXPECT_EQ(syscall(kGetxattrat, AT_FDCWD, T.Path("marked.sys").c_str(), 0, "user.DOSATTRIB", nullptr, 0), -1);
    EXPECT_EQ(errno, EPERM);

    const auto all = SearchAll("C:\\*.*", faAnyFile);
    ASSERT_EQ(NamesOf(all), (std::vector<std::string>{"HIDDEN~1", "MARKED.SYS", "PLAIN.TXT"}));
    // 0x12 is directory (0x10) plus hidden (0x02).
    EXPECT_EQ(all[0].Attr, faDirectory | faHidden);
    EXPECT_EQ(all[1].Attr, faHidden | faSysFile);
    EXPECT_EQ(all[2].Attr, faArchive);
}

}  // namespace
