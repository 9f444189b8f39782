// beltrix --help and --version without a terminal, and the arguments it refuses.
#include <gtest/gtest.h>

#include <string>

#include "host/program_files.h"
#include "support/command_run.h"
#include "support/temp_drive.h"

namespace {

// The built program with no terminal at all: input from /dev/null, output to a pipe.
TCommandRun RunBeltrix(const std::string& Args, const TTempTree& T, const std::string& Env = "") {
    // The shell splits the unquoted Args, so "--version extra" reaches the program as two
    // arguments, and Env must stand first to act as a variable setting for this one command.
    // BELTRIX_EXE has to be a string literal, as it is joined to its neighbours at compile time.
    return RunCommand(Env + " '" BELTRIX_EXE "' " + Args + " </dev/null", T.Path("err"));
}

TEST(ProgramArguments, HelpAndVersionAnswerWithoutATerminal) {
    TTempTree T;
    const TCommandRun Help = RunBeltrix("--help", T, "XDG_CONFIG_HOME=/srv/cfg");
    EXPECT_EQ(Help.Status, 0);
    EXPECT_EQ(Help.Err, "");
    // A search backwards from position 0 can match only at the start, so 0 means the text begins
    // with the usage line.
    EXPECT_EQ(Help.Out.rfind("Usage: beltrix", 0), 0u) << Help.Out;
    // The keys to start with, the environment, and the files with their paths.
    const std::string Build = std::filesystem::path(BELTRIX_EXE).parent_path().string();
    for (const std::string& Text :
         {std::string("F10"), std::string("Alt+X"), std::string("BELTRIX_DRIVES"), std::string("XDG_CONFIG_HOME"),
          std::string("/srv/cfg/beltrix/beltrix.cfg"), Build + "/beltrix.tvr", Build + "/palettes/",
          Build + "/beltrix.cfg", std::string("beltrix-log(1)")})
        EXPECT_NE(Help.Out.find(Text), std::string::npos) << Text;
    EXPECT_EQ(RunBeltrix("-h", T).Out, RunBeltrix("--help", T).Out);

    const std::string Version = "beltrix " + std::string(ProgramVersion()) + "\n";
    for (const char* Arg : {"--version", "-V"}) {
        const TCommandRun R = RunBeltrix(Arg, T);
        EXPECT_EQ(R.Status, 0) << Arg;
        EXPECT_EQ(R.Out, Version) << Arg;
    }
}

TEST(ProgramArguments, AnyOtherArgumentIsRefusedWithOneLine) {
    TTempTree T;
    // "--helpme" would pass if options were matched by prefix, and "--version extra" if only the
    // first argument were checked.
    for (const char* Args : {"-x", "--helpme", "file.log", "--version extra", "--"}) {
        SCOPED_TRACE(Args);
        const TCommandRun R = RunBeltrix(Args, T);
        // Status 2 sets refused arguments apart from the status 1 of an answer that could not be
        // written.
        EXPECT_EQ(R.Status, 2);
        EXPECT_EQ(R.Out, "");
        EXPECT_EQ(R.Err.rfind("beltrix: unknown argument '", 0), 0u) << R.Err;
        EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    }
}

TEST(ProgramArguments, AnAnswerThatCannotBeWrittenEndsWithStatus1) {
    TTempTree T;
    // /dev/full opens normally but fails each write for lack of space, so the error may surface
    // only when buffered output is flushed.
    const TCommandRun R = RunCommand("'" BELTRIX_EXE "' --version >/dev/full", T.Path("err"));
    EXPECT_EQ(R.Status, 1);
    EXPECT_NE(R.Err.find("cannot write"), std::string::npos) << R.Err;
}

}  // namespace
