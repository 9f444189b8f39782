// The configuration file in the whole program: a saved screen mode and palette restored
// at start-up, Save Configuration from the menu, and the messages of a bad file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/memory_view.h"
#include "app/time_view.h"
#include "common/commands.h"
#include "common/resources.h"
#include "platform/views/palettes.h"
#include "support/app_fixture.h"
#include "support/config_bytes.h"
#include "support/files.h"
#include "support/settings_fixture.h"
#include "support/temp_drive.h"

namespace {

class ConfigStartTest : public DisplaySettingsTest {
protected:
    ~ConfigStartTest() override { Application.reset(); }

    // A new run of the program over this test's configuration file; Keys answer the
    // boxes of the start (the about box last).
    TCatalogApp& Start(int W, int H, bool TerminalTakesRowRequests = true,
                       std::initializer_list<uint16_t> Keys = {kbEsc}) {
        Application.reset();
        TDefaultDisplaySettings::Reset();
        auto B = std::make_unique<TRecordingBackend>(W, H);
        Term = B.get();
        Term->HonourRowRequests = TerminalTakesRowRequests;
        for (uint16_t K : Keys) Term->PushKey(K);
        Application = std::make_unique<TCatalogApp>(std::move(B), BuiltResourceFile(), Cfg);
        Application->ProcessEvents();
        return *Application;
    }
    void WriteConfig(const std::string& Bytes) { std::ofstream(Cfg, std::ios::binary) << Bytes; }
    std::string SavedBytes() const { return FileText(Cfg); }
    // Rows of the first screen that showed the about box.
    size_t RowsWhenAboutShowed() const {
        for (const auto& Shot : Term->Shots)
            for (const auto& Row : Shot)
                if (Row.find("Version") != std::string::npos) return Shot.size();
        return 0;
    }
    static std::string Saved(uint16_t ScreenMode) {
        TConfigWords W;
        W.ScreenMode = ScreenMode;
        return ConfigFileBytes("*.*", W, StandardAppPalette(apColor));
    }

    // Must stay declared before Cfg, whose initialiser calls Tree.Path.
    TTempTree Tree;
    const std::string Cfg = Tree.Path("beltrix.cfg");
    std::unique_ptr<TCatalogApp> Application;
    TRecordingBackend* Term = nullptr;
};

TEST_F(ConfigStartTest, ASaved43Or50LineModeIsRestoredBeforeTheAboutBox) {
    WriteConfig(Saved(0x100));
    TCatalogApp& App = Start(80, 25);
    EXPECT_EQ(Term->LastRowRequest, 50);
    EXPECT_EQ(App.Size.Y, 50);
    EXPECT_EQ(App.ScreenMode & smFont8x8, smFont8x8);
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, 0x100);
    // The first flush with the box already had 50 rows, so the switch came before it was drawn.
    EXPECT_EQ(RowsWhenAboutShowed(), 50u);
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(70, 49, 79, 50));
    EXPECT_EQ(App.ClockView->GetBounds(), TRect(71, 0, 80, 1));
}

// The saved mode is asked for but not granted, and the setting falls back to 0 to match the 25
// rows.
TEST_F(ConfigStartTest, ATerminalThatKeepsItsRowsStaysAt25Lines) {
    WriteConfig(Saved(0x100));
    TCatalogApp& App = Start(80, 25, false);
    EXPECT_EQ(Term->LastRowRequest, 50);
    EXPECT_EQ(App.Size.Y, 25);
    EXPECT_EQ(App.ScreenMode & smFont8x8, 0);
    EXPECT_EQ(uint16_t{DisplaySettings.ScreenMode}, 0);
    EXPECT_EQ(App.FreeMemView->GetBounds(), TRect(70, 24, 79, 25));
}

TEST_F(ConfigStartTest, ASaved25LineModeOnA50LineTerminalGoesTo25Lines) {
    WriteConfig(Saved(0));
    TCatalogApp& App = Start(80, 50);
    EXPECT_EQ(Term->LastRowRequest, 25);
    EXPECT_EQ(App.Size.Y, 25);
    EXPECT_EQ(RowsWhenAboutShowed(), 25u);
    // The same mode as the screen's: no request at all.
    Start(80, 25);
    // Start made a new terminal, so the 25 requested in the first run is not seen here.
    EXPECT_EQ(Term->LastRowRequest, 0);
}

TEST_F(ConfigStartTest, SaveConfigurationKeepsTheModeAndPaletteForTheNextStart) {
    TCatalogApp& First = Start(80, 25);
    Term->PushCommand(cmScreenLines);
    First.ProcessEvents();
    ASSERT_EQ(First.Size.Y, 50);
    // Fills every palette entry with the same value, so any view's colour can show later that the
    // palette was restored.
    First.SetCurrentPalette(std::string(AppPaletteSize, '\x1E'));
    Term->PushCommand(cmSaveConfig);
    First.ProcessEvents();
    const std::string Bytes = SavedBytes();
    TConfigWords W;
    W.ScreenMode = 0x100;
    EXPECT_EQ(Bytes, ConfigFileBytes("*.*", W, std::string(AppPaletteSize, '\x1E')));
    EXPECT_EQ(Bytes.size(), 177u);

    // Destroys First, which must not be used below.
    TCatalogApp& Next = Start(80, 25);
    EXPECT_EQ(Next.Size.Y, 50);
    EXPECT_EQ(Next.CurrentPalette(), std::string(AppPaletteSize, '\x1E'));
    // The cell at the left, just under the menu bar, shows that the palette reaches the screen as
    // well as the settings.
    EXPECT_EQ(Term->AttrAt(0, 1), 0x1E);
}

// The mode saved is that of the rows the terminal has when the user saves, whatever
// the last switch asked for.
TEST_F(ConfigStartTest, TheSavedModeFollowsTheRowsTheTerminalHasNow) {
    TCatalogApp& App = Start(80, 25);
    const auto SaveAt = [&](int Rows) {
        Term->SetSize(80, Rows);
        Term->PushCommand(cmSaveConfig);
        App.ProcessEvents();
        return SavedBytes();
    };
    EXPECT_EQ(SaveAt(50), Saved(0x100));
    Term->PushCommand(cmScreenLines);  // back to 25 lines, then made taller by hand
    App.ProcessEvents();
    ASSERT_EQ(App.Size.Y, 25);
    EXPECT_EQ(SaveAt(43), Saved(0x100));
    EXPECT_EQ(SaveAt(25), Saved(0));
    EXPECT_EQ(SaveAt(42), Saved(0));
}

TEST_F(ConfigStartTest, BadFilesAndFailedSavesShowTheirNumberedMessages) {
    WriteConfig("KPLW Configuration File?");
    TCatalogApp& App = Start(80, 25, true, {kbEnter, kbEsc});
    EXPECT_TRUE(Term->EverShowed(GetString(sBadCfgSignature).substr(0, 20)));
    EXPECT_TRUE(Term->EverShowed(Cfg));  // the file, so that the user can find it
    EXPECT_TRUE(Term->EverShowed("Version"));
    EXPECT_EQ(DisplaySettings.FileMask.Text(), "*.*");

    // The configuration file's folder is gone: the file cannot be created.
    std::filesystem::remove_all(Tree.Root());
    Term->PushCommand(cmSaveConfig);
    Term->PushKey(kbEnter);
    App.ProcessEvents();
    EXPECT_TRUE(Term->EverShowed("(status -2)"));
    EXPECT_TRUE(Term->EverShowed(Cfg));
}

}  // namespace
