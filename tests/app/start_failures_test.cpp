// The real program with a damaged or missing resource file beside it: the one line it
// writes and its exit code. Each case runs a copy of the binary in a folder of its own,
// since the program looks for the resource file beside its own executable.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/collections.h"
#include "platform/core/resource_file.h"
#include "platform/core/string_list.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/list_box.h"
#include "platform/dialogs/static_text.h"
#include "support/command_run.h"

namespace fs = std::filesystem;

namespace {

// An object of a type the program does not know.
struct TForeign : TStreamable {
    static const TStreamRec RForeign;
    TForeign() = default;
    explicit TForeign(TStream&) {}
    const TStreamRec* StreamRec() const override { return &RForeign; }
};
const TStreamRec TForeign::RForeign = MakeStreamRec<TForeign>(200, "TForeign");

// A label stored with a link to the first view of its group, wherever it stands.
struct TLinkedLabel : TLabel {
    TLinkedLabel() : TLabel(TRect(0, 0, 8, 1), "~L~abel", nullptr) {}
    void Store(TStream& S) const override {
        TStaticText::Store(S);
        S.WriteWord(1);
    }
};

// A list box stored with that label where its texts belong.
struct TBoxOfViews : TListBox {
    TBoxOfViews() : TListBox(TRect(2, 4, 30, 8), 1, nullptr) {}
    void Store(TStream& S) const override {
        TListViewer::Store(S);
        const TLinkedLabel Label;
        S.Put(&Label);
    }
};

class StartFailure : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterObjects();
        RegisterViews();
        RegisterDialogs();
        RegisterType(TStringList::RStringList);
        RegisterType(TForeign::RForeign);
        Dir = fs::temp_directory_path() / ("beltrix-start-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        fs::copy_file(BELTRIX_EXE, Dir / "beltrix");
        fs::permissions(Dir / "beltrix", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Writes beltrix.tvr with the given resources.
    void WriteResources(std::initializer_list<std::pair<const TStreamable*, const char*>> Items) {
        TResourceWriter W(std::make_unique<TBufStream>((Dir / "beltrix.tvr").string(), StreamMode::Create));
        for (auto& [Item, Name] : Items) ASSERT_TRUE(W.Put(Item, Name));
        ASSERT_TRUE(W.Close());
    }

    struct Result {
        std::string Out;  // on a terminal: all the terminal showed
        int ExitCode;
        std::string Err;  // without a terminal: standard error
    };
    // Runs the copy; on a terminal of type Term (a pseudo-terminal through script(1);
    // more VAR=value settings may follow the type; "-" in its place leaves TERM unset)
    // when one is given, else with no terminal at all.
    Result Run(const char* Term = nullptr) {
        const std::string Exe = "'" + (Dir / "beltrix").string() + "'";
        const std::string ErrFile = (Dir / "stderr").string();
        const std::string T = Term ? Term : "";
        const std::string TermSetting = T.rfind('-', 0) == 0 ? "env -u TERM" + T.substr(1) : "TERM=" + T;
        const std::string Cmd =
            Term ? "cd / && " + TermSetting + " timeout 30 script -qec " + Exe + " /dev/null </dev/null"
                 : "cd / && " + Exe + " </dev/null";
        TCommandRun Ran = RunCommand(Cmd, ErrFile);
        return Result{std::move(Ran.Out), Ran.Status, std::move(Ran.Err)};
    }

    fs::path Dir;
};

TEST_F(StartFailure, NoResourceFile) {
    const auto R = Run();
    EXPECT_EQ(R.Out, "Unable to open resource file.");
    EXPECT_EQ(R.ExitCode, 1);
}

// On a terminal the text is all there is: the screen was never taken.
TEST_F(StartFailure, NoResourceFileOnATerminal) {
    const auto R = Run("xterm");
    EXPECT_EQ(R.Out, "Unable to open resource file.");
    EXPECT_EQ(R.ExitCode, 1);
}

TEST_F(StartFailure, ResourceFileThatIsAFolder) {
    fs::create_directory(Dir / "beltrix.tvr");
    const auto R = Run();
    EXPECT_EQ(R.Out, "Unable to open resource file.");
    EXPECT_EQ(R.ExitCode, 1);
}

TEST_F(StartFailure, NoUsableTerminal) {
    fs::copy_file(fs::path(BELTRIX_EXE).parent_path() / "beltrix.tvr", Dir / "beltrix.tvr");
    // Standard output is redirected (that is why it is no terminal): the line goes where
    // the user sees it.
    auto R = Run();
    EXPECT_EQ(R.Out, "");
    EXPECT_EQ(R.Err, "beltrix: not a terminal\n");
    EXPECT_EQ(R.ExitCode, 1);
    // An unknown type, none, and a type that cannot place the cursor: the line names
    // TERM, which is what the user sets to mend it.
    // curses keeps a little memory of a terminal type it refused; not the program's leak.
    const struct {
        const char* Type;
        const char* Why;
    } Cases[] = {
        {"no-such-terminal-type", "TERM=no-such-terminal-type is a terminal type this system does not know"},
        {"-", "TERM is not set"},
        {"dumb", "TERM=dumb cannot place the cursor"},
    };
    for (const auto& C : Cases) {
        R = Run((std::string(C.Type) + " ASAN_OPTIONS=detect_leaks=0").c_str());
        EXPECT_EQ(R.Out, std::string("beltrix: cannot use this terminal: ") + C.Why +
                             " (set TERM to a type such as xterm-256color)\r\n")
            << C.Type;
        EXPECT_EQ(R.ExitCode, 1) << C.Type;
    }
}

TEST_F(StartFailure, ResourceFileWithoutStrings) {
    TStrListMaker Texts;
    Texts.Put(10000, "x");
    WriteResources({{&Texts, "NotStrings"}});
    const auto R = Run("xterm");
    EXPECT_EQ(R.Out, "Unable to read resources from resource file.");
    EXPECT_EQ(R.ExitCode, 1);
}

TEST_F(StartFailure, FileThatIsNoResourceFile) {
    for (const char* Content : {"", "[menus]\nFile=Exit\n"}) {
        std::FILE* F = std::fopen((Dir / "beltrix.tvr").c_str(), "wb");
        ASSERT_NE(F, nullptr);
        std::fputs(Content, F);
        std::fclose(F);
        const auto R = Run();
        EXPECT_EQ(R.Out, "Unable to read resources from resource file.") << Content;
        EXPECT_EQ(R.ExitCode, 1);
    }
}

TEST_F(StartFailure, StringsOfAnUnregisteredType) {
    TForeign Foreign;
    WriteResources({{&Foreign, "Strings"}});
    const auto R = Run();
    EXPECT_EQ(R.Out, "Error in stream: Code = -5 Info = 200\n");
    EXPECT_EQ(R.ExitCode, 1);
}

TEST_F(StartFailure, StringsReachingPastTheEndOfTheFile) {
    TStrListMaker Texts;
    Texts.Put(10000, std::string(200, 'x'));
    WriteResources({{&Texts, "Strings"}});
    // The list's first field, after the file header and the type word, is the size of
    // its text area: make it reach far past the end of the file.
    std::FILE* F = std::fopen((Dir / "beltrix.tvr").c_str(), "r+b");
    ASSERT_NE(F, nullptr);
    std::fseek(F, 16 + 2, SEEK_SET);
    const unsigned char Huge[4] = {0x00, 0x00, 0x00, 0x7F};
    std::fwrite(Huge, 1, 4, F);
    std::fclose(F);
    const auto R = Run();
    EXPECT_EQ(R.Out, "Error in stream: Code = -3 Info = 0\n");
    EXPECT_EQ(R.ExitCode, 1);
}

// Once the screen is taken, a stream error gives the terminal back before its line.
TEST_F(StartFailure, AboutBoxOfAnUnregisteredTypeEndsTheRunningProgram) {
    TStrListMaker Texts;
    Texts.Put(10001, "Working");
    TForeign Foreign;
    WriteResources({{&Texts, "Strings"}, {&Foreign, "AboutBox"}});
    const auto R = Run("xterm");
    EXPECT_EQ(R.ExitCode, 1);
    const std::string Line = "Error in stream: Code = -5 Info = 200\r\n";
    ASSERT_GE(R.Out.size(), Line.size());
    EXPECT_EQ(R.Out.substr(R.Out.size() - Line.size()), Line);
}

// A damaged dialog ends the program with the stream-error line, however it is damaged:
// here a view stands where a list box keeps its texts, a view that links to another.
TEST_F(StartFailure, AboutBoxWithAViewForTheTextsOfItsListEndsTheProgram) {
    TStrListMaker Texts;
    Texts.Put(10001, "Working");
    TDialog About(TRect(0, 0, 40, 12), "About");
    About.Insert(std::make_unique<TStaticText>(TRect(2, 2, 30, 3), "Text"));
    About.Insert(std::make_unique<TBoxOfViews>());
    WriteResources({{&Texts, "Strings"}, {&About, "AboutBox"}});
    const auto R = Run("xterm");
    EXPECT_EQ(R.ExitCode, 1);
    const std::string Line = "Error in stream: Code = -1 Info = 0\r\n";
    ASSERT_GE(R.Out.size(), Line.size());
    EXPECT_EQ(R.Out.substr(R.Out.size() - Line.size()), Line);
}

}  // namespace
