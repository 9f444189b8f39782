// The DOS shell with a command interpreter that cannot be run: an error box names it and
// why, and the screen is not given away for nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/program/application.h"
#include "support/recording_backend.h"
#include "support/temp_drive.h"

namespace {

class TShellApp : public TApplication {
public:
    explicit TShellApp(std::unique_ptr<TTerminalBackend> B) : TApplication(std::move(B)) { InitViews(); }
    bool LowMemory() override { return false; }
    // The real shell unless a test makes the exec fail.
    int ExecShell() override { return ExecError >= 0 ? ExecError : TApplication::ExecShell(); }
    void WriteShellMsg() override {}
    int ExecError = -1;
};

class DosShell : public testing::Test {
protected:
    void SetUp() override {
        for (const char* Name : {"COMSPEC", "SHELL"})
            if (const char* V = std::getenv(Name)) Saved.emplace_back(Name, V);
        unsetenv("SHELL");
        auto B = std::make_unique<TRecordingBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TShellApp>(std::move(B));
        Term->Watched = &App->Screen();
    }
    void TearDown() override {
        App.reset();
        unsetenv("COMSPEC");
        unsetenv("SHELL");
        for (auto& [Name, Value] : Saved) setenv(Name.c_str(), Value.c_str(), 1);
    }
    // The box's text as the screen showed it while it waited, its lines joined.
    std::string BoxText() const {
        std::string Text;
        if (Term->Seen.empty()) return Text;
        const auto& Rows = Term->Seen.front();
        for (int Y = 10; Y <= 13; ++Y) {
            std::string Line = Rows[static_cast<size_t>(Y)].substr(21, 38);  // inside the frame
            Line.erase(Line.find_last_not_of(' ') + 1);
            Line.erase(0, Line.find_first_not_of(' '));
            if (!Line.empty()) Text += (Text.empty() ? "" : " ") + Line;
        }
        return Text;
    }

    std::vector<std::pair<std::string, std::string>> Saved;
    TRecordingBackend* Term = nullptr;
    std::unique_ptr<TShellApp> App;
};

TEST_F(DosShell, AShellThatCannotBeRunIsNamedInAnErrorBoxAndTheScreenStays) {
    TTempTree T;
    T.File("notes.txt", "not a shell\n");
    struct TCase {
        std::string Comspec;
        std::string Why;
    };
    const TCase Cases[] = {
        {"/nonexistent/shell", "No such file or directory"},
        {T.Path("notes.txt"), "Permission denied"},
        {T.Path(""), "Is a directory"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Comspec);
        setenv("COMSPEC", C.Comspec.c_str(), 1);
        Term->Seen.clear();
        Term->PushKey(kbEnter);
        App->DosShell();
        EXPECT_EQ(Term->Suspends, 0) << "the terminal was not given away";
        ASSERT_FALSE(Term->Seen.empty());
        EXPECT_NE(Term->Seen.front()[8].find(" Error "), std::string::npos);
        // The box wraps the text to its width: compare without the line ends.
        std::string Expected = "Unable to run the shell " + C.Comspec + ": " + C.Why;
        std::string Shown = BoxText();
        auto Squeeze = [](std::string S) {
            std::erase(S, ' ');
            return S;
        };
        EXPECT_EQ(Squeeze(Shown).substr(0, Squeeze(Expected).size()), Squeeze(Expected)) << Shown;
    }
}

TEST_F(DosShell, AShellThatFailsToStartIsReportedOnceTheScreenIsBack) {
    setenv("COMSPEC", "/bin/sh", 1);
    App->ExecError = ENOEXEC;
    Term->KeysWhenWaiting.push_back(kbEnter);
    App->DosShell();
    EXPECT_EQ(Term->Suspends, 1);
    EXPECT_FALSE(Term->Suspended);
    EXPECT_NE(BoxText().find("Unable to run the shell /bin/sh: Exec format error"), std::string::npos) << BoxText();
}

}  // namespace
