// The DOS Shell command of the real application with a shell that does not exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/commands.h"
#include "support/app_fixture.h"

namespace {

// Runs the shell command while COMSPEC names a program that does not exist, and checks that an
// error box names it. The variable belongs to the whole test process, so SetUp keeps its value and
// TearDown puts it back after the application is gone.
class DosShellApp : public AppTest {
protected:
    void SetUp() override {
        if (const char* V = std::getenv("COMSPEC")) SavedComspec = V;
    }
    void TearDown() override {
        AppTest::TearDown();
        if (SavedComspec.empty())
            unsetenv("COMSPEC");
        else
            setenv("COMSPEC", SavedComspec.c_str(), 1);
    }
    std::string SavedComspec;
};

TEST_F(DosShellApp, AMissingComspecIsNamedInAnErrorBox) {
    TCatalogApp& App = Start();
    setenv("COMSPEC", "/no/such/command.com", 1);
    Term->Shots.clear();
    Term->PushCommand(cmShell);
    Term->KeysWhenWaiting.push_back(kbEnter);
    App.ProcessEvents();
    // The failure is noticed before the terminal is handed over, so it is never suspended.
    EXPECT_EQ(Term->Suspends, 0);
    EXPECT_TRUE(Term->EverShowed("Unable to run the shell"));
    EXPECT_TRUE(Term->EverShowed("/no/such/command.com"));
    EXPECT_EQ(Term->Find("Unable to run"), TPoint(-1, -1)) << "Enter closed the box";
    EXPECT_NE(CodePageRow(24).find("Alt+X Exit"), std::string::npos);
}

}  // namespace
