#pragma once
// Runs the current test again in a fresh process of a test program, for checks that need
// what this process cannot undo: another user (root passes every permission check), a
// lower memory limit, another program path. The host layer reads such things once, so
// the child must be a new program, not only a fork.
//
// 1. The parent calls RunTestInChild(Prepare); the fork runs Prepare (as the parent's
//    copy: drop privileges, set a limit) and executes the program (this one by default)
//    for the current test alone, with BELTRIX_TEST_CHILD set.
// 2. In the child the test sees InTestChild() and runs its real checks.
// 3. The child's exit status is the result: 0 passed; kChildCannotRun when Prepare or
//    the exec failed (the parent then skips: the check cannot be made here).
#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

constexpr int kChildCannotRun = 77;

inline bool InTestChild() { return std::getenv("BELTRIX_TEST_CHILD") != nullptr; }

inline std::string SelfExecutable() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// The child's exit status, -1 when it did not exit normally.
inline int RunTestInChild(const std::function<bool()>& Prepare, std::string Program = SelfExecutable()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!Prepare()) _exit(kChildCannotRun);
        setenv("BELTRIX_TEST_CHILD", "1", 1);
        unsetenv("GTEST_OUTPUT");  // the parent writes the report
        execl(Program.c_str(), Program.c_str(), filter.c_str(), "--gtest_brief=1", static_cast<char*>(nullptr));
        _exit(kChildCannotRun);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Prepare for RunTestInChild: become the unprivileged user nobody (65534).
inline bool BecomeNobody() {
    setenv("TMPDIR", "/tmp", 1);  // the parent's temporary folder may be root's own
    // So may its working directory, or an earlier test removed it: the child starts in
    // a folder that is there for everyone.
    if (chdir("/") != 0) return false;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 && geteuid() == 65534;
}

// First line of a test that root cannot make (root passes every permission check): run
// as root, it runs itself as nobody and ends with that outcome.
#define BELTRIX_RUN_UNPRIVILEGED()                                                             \
    do {                                                                                       \
        if (geteuid() == 0 && !InTestChild()) {                                                \
            const int rc_ = RunTestInChild(BecomeNobody);                                      \
            if (rc_ == kChildCannotRun) GTEST_SKIP() << "cannot run the check as nobody here"; \
            EXPECT_EQ(rc_, 0) << "the check run as nobody failed";                             \
            return;                                                                            \
        }                                                                                      \
    } while (0)
