// beltrix-log --version: the version of the build, as beltrix gives it.
#include <gtest/gtest.h>

#include <string>

#include "host/program_files.h"
#include "support/command_run.h"

namespace {

TEST(BeltrixLogVersion, IsTheBuildsOnStandardOutput) {
    const TCommandRun R = RunCommand("'" BELTRIX_LOG_EXE "' --version </dev/null");
    EXPECT_EQ(R.Status, 0);
    EXPECT_EQ(R.Out, "beltrix-log " + std::string(ProgramVersion()) + "\n");
    EXPECT_EQ(RunCommand("'" BELTRIX_EXE "' --version").Out, "beltrix " + std::string(ProgramVersion()) + "\n");
}

}  // namespace
