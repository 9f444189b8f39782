// The real application while the terminal shrinks and grows under an open menu or box:
// what was open shows whole again, and a key chooses only what the user can see.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/catalog_app.h"
#include "common/commands.h"
#include "listing/display_settings.h"
#include "support/app_fixture.h"
#include "support/resize_script.h"
#include "support/settings_fixture.h"

namespace {

class TerminalResize : public DisplaySettingsTest {
protected:
    // The terminal, before the application takes it: its script runs from the about box on.
    TResizeScript& Terminal(int Width = 80, int Height = 25) {
        TDefaultDisplaySettings::Reset();
        Owned = std::make_unique<TResizeScript>(Width, Height);
        Term = Owned.get();
        return *Term;
    }
    TCatalogApp& Start() {
        App = std::make_unique<TCatalogApp>(std::move(Owned), BuiltResourceFile());
        return *App;
    }
    void TearDown() override { App.reset(); }

    // The rows between the clock's line and the free-memory figure: both change by themselves.
    static std::vector<std::string> Middle(const std::vector<std::string>& Rows) {
        // For 25 rows this gives 24 strings: rows 1 to 23 whole, then the first 60 columns of row
        // 24. With fewer than two rows the range would be invalid, so ExpectRowsAlike checks the
        // sizes before it calls this.
        std::vector<std::string> M(Rows.begin() + 1, Rows.end() - 1);
        M.push_back(Rows.back().substr(0, 60));
        return M;
    }
    void ExpectSnapshotsAlike(size_t Before, size_t After) {
        ASSERT_GT(Term->Snapshots.size(), std::max(Before, After));
        ExpectRowsAlike(Term->Snapshots[Before], Term->Snapshots[After]);
    }
    static void ExpectRowsAlike(const std::vector<std::string>& A, const std::vector<std::string>& B) {
        ASSERT_EQ(A.size(), 25u);
        ASSERT_EQ(B.size(), 25u);
        const auto MA = Middle(A), MB = Middle(B);
        // Middle dropped row 0, so index Y stands for screen row Y + 1.
        for (size_t Y = 0; Y < MA.size(); ++Y) EXPECT_EQ(MA[Y], MB[Y]) << "row " << Y + 1;
    }

    std::unique_ptr<TResizeScript> Owned;
    TResizeScript* Term = nullptr;
    std::unique_ptr<TCatalogApp> App;
};

bool Shows(const std::vector<std::string>& Rows, const std::string& Text) {
    for (const auto& R : Rows)
        if (R.find(Text) != std::string::npos) return true;
    return false;
}

TEST_F(TerminalResize, AboutBoxShowsWholeAgainAfterATinyTerminal) {
    TResizeScript& T = Terminal();
    T.PushSnapshot();
    T.PushResize(10, 3);
    T.PushResize(80, 25);
    T.PushSnapshot();
    T.PushKey(kbEsc);
    Start();
    ASSERT_TRUE(Shows(T.Snapshots.at(0), "Version"));
    ExpectSnapshotsAlike(0, 1);
}

// Made smaller than its contents, the box keeps its frame whole: the texts and the
// button are cut at its inner edge instead of drawing over the border.
TEST_F(TerminalResize, AViewLargerThanItsShrunkenDialogStaysInsideTheFrame) {
    TResizeScript& T = Terminal();
    T.PushResize(40, 12);
    T.PushSnapshot();
    T.PushKey(kbEsc);
    Start();
    ASSERT_EQ(T.Snapshots.size(), 1u);
    const auto& Rows = T.Snapshots[0];
    // The box fills the desktop, rows 1 to 10, columns 0 to 39.
    ASSERT_EQ(Rows.size(), 12u);
    ASSERT_TRUE(Shows(Rows, "Version"));
    EXPECT_EQ(Rows[1].substr(0, 1), "\xC9");
    EXPECT_EQ(Rows[1][39], '\xBB');
    for (int Y = 2; Y < 10; ++Y) EXPECT_EQ(Rows[size_t(Y)][39], '\xBA') << "row " << Y;
    EXPECT_EQ(Rows[10], "\xC8" + std::string(38, '\xCD') + "\xBC") << "the button's shadow is cut too";
}

TEST_F(TerminalResize, AboutBoxOfATerminalThatStartedSmallIsWholeAndCentredOnceItGrows) {
    TResizeScript& Big = Terminal();
    Big.PushSnapshot();
    Big.PushKey(kbEsc);
    Start();
    // A copy, since the reset below destroys the first terminal, and Big refers to it.
    const auto AsUsual = Big.Snapshots.at(0);
    App.reset();
    TResizeScript& T = Terminal(30, 8);
    T.PushResize(80, 25);
    T.PushSnapshot();
    T.PushKey(kbEsc);
    Start();
    ASSERT_TRUE(Shows(AsUsual, "Version"));
    ASSERT_EQ(T.Snapshots.size(), 1u);
    ExpectRowsAlike(AsUsual, T.Snapshots[0]);
}

TEST_F(TerminalResize, OpenMenuShowsWholeAgainAndEnterRunsTheItemShown) {
    TResizeScript& T = Terminal();
    T.PushKey(kbEsc);  // the about box
    T.PushKey(kbAltO);
    T.PushKey(kbDown);
    T.PushKey(kbDown);  // "Screen Lines"
    T.PushSnapshot();
    T.PushResize(10, 3);
    T.PushSnapshot();
    T.PushResize(80, 25);
    T.PushSnapshot();
    T.PushKey(kbEnter);
    TCatalogApp& A = Start();
    // Start() used up the first Esc on the about box; the keys after it are handled here.
    A.ProcessEvents();
    ASSERT_TRUE(Shows(T.Snapshots.at(0), "Screen Lines"));
    EXPECT_EQ(T.Snapshots.at(1).size(), 3u);
    ExpectSnapshotsAlike(0, 2);
    // The braces make a copy: EXPECT_EQ binds references, which a packed field does not allow.
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, smFont8x8) << "Enter chose the highlighted item";
    EXPECT_EQ(T.Size().Y, 50);
}

TEST_F(TerminalResize, EnterInASqueezedMenuRunsNothingItCannotShow) {
    TResizeScript& T = Terminal();
    T.PushKey(kbEsc);
    T.PushKey(kbAltO);
    T.PushKey(kbDown);
    T.PushKey(kbDown);  // "Screen Lines", below what a 3-row box shows
    // Of the four rows the menu bar takes one, which leaves three for the box: two borders and a
    // single item.
    T.PushResize(30, 4);
    T.PushSnapshot();
    T.PushKey(kbEnter);
    T.PushResize(80, 25);
    T.PushSnapshot();
    // One Esc for each level: the open box, then the bar.
    T.PushKey(kbEsc);
    T.PushKey(kbEsc);
    TCatalogApp& A = Start();
    A.ProcessEvents();
    ASSERT_EQ(T.Snapshots.size(), 2u);
    EXPECT_FALSE(Shows(T.Snapshots[0], "Screen Lines"));
    EXPECT_TRUE(Shows(T.Snapshots[1], "Screen Lines")) << "the menu stayed open";
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, 0);
    EXPECT_EQ(T.Size().Y, 25);
}

}  // namespace
