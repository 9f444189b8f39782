// Runs the current test again in a fresh process of a test program, for checks that need
// what this process cannot undo: another user (root passes every permission check), a
// lower memory limit, another program path. The host layer reads such things once, so
// the child must be a new program, not only a fork.
//
// 1. The parent calls RunTestInChild(Prepare); the fork runs Prepare (as the parent's
//    copy: drop privileges, set a limit) and executes the program (this one by default)
//    for the current test alone, with BELTRIX_TEST_CHILD set.
// 2. In the child the test sees InTestChild() and runs its real checks.
// 3. The child's exit status is the result: 0 passed; ChildCannotRun when Prepare or
//    the exec failed (the parent then skips: the check cannot be made here).
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "support/forked.h"

constexpr int ChildCannotRun = 77;

inline bool InTestChild() { return std::getenv("BELTRIX_TEST_CHILD") != nullptr; }

inline std::string SelfExecutable() {
    char Buf[4096];
    const ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
    return N > 0 ? std::string(Buf, size_t(N)) : std::string();
}

// The child's exit status, -1 when it did not exit normally.
inline int RunTestInChild(const std::function<bool()>& Prepare, std::string Program = SelfExecutable()) {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string Filter = std::string("--gtest_filter=") + Info->test_suite_name() + "." + Info->name();
    const int Status = RunForked([&] {
        if (!Prepare()) return ChildCannotRun;
        setenv("BELTRIX_TEST_CHILD", "1", 1);
        unsetenv("GTEST_OUTPUT");  // the parent writes the report
        execl(Program.c_str(), Program.c_str(), Filter.c_str(), "--gtest_brief=1", static_cast<char*>(nullptr));
        return ChildCannotRun;
    });
    return Status >= 0 && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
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
#define BELTRIX_RUN_UNPRIVILEGED()                                                                     \
    do {                                                                                               \
        if (geteuid() == 0 && !InTestChild()) {                                                        \
            const int ChildOutcome = RunTestInChild(BecomeNobody);                                     \
            if (ChildOutcome == ChildCannotRun) GTEST_SKIP() << "cannot run the check as nobody here"; \
            EXPECT_EQ(ChildOutcome, 0) << "the check run as nobody failed";                            \
            return;                                                                                    \
        }                                                                                              \
    } while (0)
