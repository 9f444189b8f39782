/*
 * Checks what the host layer learns from the system: the program's own path, environment values,
 * the shell to run, the time of day and free memory. Cases that need another program path or a
 * lasting resource limit run again in a child process, where the same test body takes its
 * InTestChild branch and the parent checks the exit status. Shell tests steer RunShell through
 * COMSPEC, which the fixture restores afterwards.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/system.h"
#include "support/child_run.h"
#include "support/temp_drive.h"

namespace {
TEST(ProgramFiles, ExeBaseIsTheProgramPathWithoutExtension) {
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(access(path.c_str(), X_OK), 0);
    const std::string base = GetExeBase();
    // The base must be a prefix of the path, and what remains must be empty or one extension with
    // no slash in it.
    EXPECT_EQ(path.compare(0, base.size(), base), 0);
    const std::string rest = path.substr(base.size());
    EXPECT_TRUE(rest.empty() || (rest[0] == '.' && rest.find('/') == std::string::npos)) << rest;
}

// The program's path as the kernel gives it, run as a copy named like a DOS program in
// a folder whose name holds a dot: only the file's own extension goes.
TEST(ProgramFiles, ExeBaseDropsOnlyTheProgramsOwnExtension) {
    // This branch is the child, running as the copy; the expected base reaches it through the
    // environment.
    if (InTestChild()) {
        EXPECT_EQ(GetExeBase(), GetEnv("BELTRIX_TEST_EXE_BASE"));
        return;
    }
    TTempTree T;
    T.Dir("v1.2");
    const std::string copy = T.Path("v1.2/beltrix.exe");
    std::filesystem::copy_file(SelfExecutable(), copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    const std::string base = T.Path("v1.2/beltrix");
    // The callback sets the expected base for the child. For v1.2/beltrix.exe it ends in
    // v1.2/beltrix, so the dot in the folder name must survive.
    const int rc = RunTestInChild([&] { return setenv("BELTRIX_TEST_EXE_BASE", base.c_str(), 1) == 0; }, copy);
    EXPECT_EQ(rc, 0);
}

class Environment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"COMSPEC", "SHELL"})
            if (const char* v = std::getenv(name)) Saved.emplace_back(name, v);
    }
    // Both variables are removed first, so one that was unset before the test ends up unset again.
    void TearDown() override {
        unsetenv("COMSPEC");
        unsetenv("SHELL");
        for (auto& [name, value] : Saved) setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> Saved;
};

TEST_F(Environment, ValuesOrEmpty) {
    setenv("BELTRIX_TEST_VAR", "a;b", 1);
    EXPECT_EQ(GetEnv("BELTRIX_TEST_VAR"), "a;b");
    unsetenv("BELTRIX_TEST_VAR");
    EXPECT_EQ(GetEnv("BELTRIX_TEST_VAR"), "");
}

TEST_F(Environment, ShellIsComspecThenShellThenBinSh) {
    // The variables are taken away one at a time, so each step shows the next choice in line.
    setenv("COMSPEC", "/bin/dash", 1);
    setenv("SHELL", "/bin/bash", 1);
    EXPECT_EQ(ShellCommand(), "/bin/dash");
    unsetenv("COMSPEC");
    EXPECT_EQ(ShellCommand(), "/bin/bash");
    unsetenv("SHELL");
    EXPECT_EQ(ShellCommand(), "/bin/sh");
}

TEST_F(Environment, RunShellWaitsForTheShellAndGivesItsStatus) {
    setenv("COMSPEC", "/bin/false", 1);
    const TShellRun Ran = RunShell();
    EXPECT_EQ(Ran.StartError, 0);
    EXPECT_EQ(Ran.Status, 1);
    // A shell that ends with 127 itself is no failure to start one.
    TTempTree T;
    // Shells commonly use 127 for a command not found, so a failed start has to be told by
    // StartError and not by the status.
    T.File("sh127", "#!/bin/sh\nexit 127\n");
    std::filesystem::permissions(T.Path("sh127"), std::filesystem::perms::owner_all);
    setenv("COMSPEC", T.Path("sh127").c_str(), 1);
    const TShellRun Ran127 = RunShell();
    EXPECT_EQ(Ran127.StartError, 0);
    EXPECT_EQ(Ran127.Status, 127);
}

TEST_F(Environment, AShellThatCannotRunSaysWhy) {
    TTempTree T;
    T.File("script.txt", "not a program\n");
    std::filesystem::permissions(T.Path("script.txt"), std::filesystem::perms::owner_all);
    T.File("plain", "#!/bin/sh\n");
    std::filesystem::permissions(T.Path("plain"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The two checks can differ. A directory is EISDIR when looked at beforehand but EACCES when
    // executed, and a text file with the execute bit but no #! line passes the first check and
    // fails with ENOEXEC.
    struct TCase {
        std::string Shell;
        int Problem;     // found before trying
        int StartError;  // found by trying
    };
    const TCase Cases[] = {
        {"/nonexistent/shell", ENOENT, ENOENT},
        {T.Path(""), EISDIR, EACCES},
        {T.Path("plain"), EACCES, EACCES},   // not executable
        {T.Path("script.txt"), 0, ENOEXEC},  // executable, but no program the system knows
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(ShellProblem(C.Shell), C.Problem) << C.Shell;
        setenv("COMSPEC", C.Shell.c_str(), 1);
        const TShellRun Run = RunShell();
        EXPECT_EQ(Run.StartError, C.StartError) << C.Shell;
    }
    EXPECT_EQ(ShellProblem("/bin/sh"), 0);
}

TEST(TimeOfDay, FieldsAreInRange) {
    const TTimeOfDay t = GetTime();
    EXPECT_LT(t.Hour, 24);
    EXPECT_LT(t.Minute, 60);
    EXPECT_LT(t.Second, 60);
    EXPECT_LT(t.Hundredths, 100);
}

// A data limit that leaves less than the reserve makes memory low, whatever the system
// has free. Run in a fresh process, which has not asked before the limit is set.
TEST(FreeMemory, IsLowUnderADataLimitBelowTheReserve) {
    if (InTestChild()) {
        std::ifstream statm("/proc/self/statm");
        long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
        ASSERT_TRUE(statm >> size >> resident >> shared >> text >> lib >> data);
        // The sixth statm field counts data pages, so this is the present use in bytes plus a
        // quarter of the reserve. With 500 pages of 4096 bytes the limit is 2,048,000 plus that
        // quarter, leaving less than the reserve to grow into.
        const rlim_t limit = rlim_t(data) * rlim_t(sysconf(_SC_PAGESIZE)) + LowMemoryReserve / 4;
        // The hard limit drops too and an ordinary process cannot raise it again, so this must
        // stay in the child.
        const struct rlimit rl = {limit, limit};
        ASSERT_EQ(setrlimit(RLIMIT_DATA, &rl), 0);
        EXPECT_LT(MemAvail(), LowMemoryReserve);
        EXPECT_TRUE(LowMemory());
        return;
    }
    // Nothing needs preparing for the child, so the callback just reports success.
    EXPECT_EQ(RunTestInChild([] { return true; }), 0);
}

TEST(FreeMemory, IsPositiveAndNotLowInATestRun) {
    // Relies on the machine having more than the reserve free and on this process having no tight
    // data limit.
    EXPECT_GT(MemAvail(), LowMemoryReserve);
    EXPECT_FALSE(LowMemory());
}
}  // namespace
