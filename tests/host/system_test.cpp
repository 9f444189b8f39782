#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "host/system.h"

namespace {
TEST(ProgramFiles, ExeBaseIsTheProgramPathWithoutExtension) {
    const std::string path = ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(access(path.c_str(), X_OK), 0);
    const std::string base = GetExeBase();
    EXPECT_EQ(path.compare(0, base.size(), base), 0);
    const std::string rest = path.substr(base.size());
    EXPECT_TRUE(rest.empty() || (rest[0] == '.' && rest.find('/') == std::string::npos)) << rest;
}

class Environment : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"COMSPEC", "SHELL"})
            if (const char* v = std::getenv(name)) Saved.emplace_back(name, v);
    }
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
    EXPECT_EQ(RunShell(), 1);
    setenv("COMSPEC", "/nonexistent/shell", 1);
    EXPECT_EQ(RunShell(), 127);
}

TEST(TimeOfDay, FieldsAreInRange) {
    const TTimeOfDay t = GetTime();
    EXPECT_LT(t.Hour, 24);
    EXPECT_LT(t.Minute, 60);
    EXPECT_LT(t.Second, 60);
    EXPECT_LT(t.Hundredths, 100);
}

TEST(FreeMemory, IsPositiveAndNotLowInATestRun) {
    EXPECT_GT(MemAvail(), LowMemoryReserve);
    EXPECT_FALSE(LowMemory());
}
}  // namespace
