// Saving and loading the configuration file: the bytes written, the refusals, and what
// a load changes, against files assembled from the layout table.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/views/palettes.h"
#include "prefs/config_file.h"
#include "prefs/display_settings.h"
#include "support/config_bytes.h"
#include "support/dialog_app_harness.h"
#include "support/temp_drive.h"

namespace {

static_assert(std::endian::native == std::endian::little, "the block is compared as it lies in memory");

std::string FileBytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

std::string BlockInMemory() {
    std::string B(sizeof DisplaySettings, '\0');
    std::memcpy(B.data(), &DisplaySettings, B.size());
    return B;
}

class ConfigFileTest : public dialog_app::DialogAppTest {
protected:
    ConfigFileTest() { DisplaySettings = TDisplaySettings(); HiddenAttrMask = HiddenAttrsDefault; }
    ~ConfigFileTest() override { DisplaySettings = TDisplaySettings(); HiddenAttrMask = HiddenAttrsDefault; }

    // Shows the text of any box the call brings up, and answers it with Enter.
    bool BoxShowed(std::string_view Text) { return Term->SawText(Text); }
    void AnswerNextBox() {
        Term->Seen.clear();
        Term->KeysWhenWaiting = {kbEnter};
    }

    TTempTree Tree;
    const std::string Cfg = Tree.Path("beltrix.cfg");
};

TEST_F(ConfigFileTest, SavingTheDefaultsOnAColourScreenWritesTheLayoutsBytes) {
    ASSERT_EQ(App->CurrentPalette(), StandardAppPalette(apColor));
    EXPECT_EQ(SaveConfig(Cfg, "status %d"), 0);
    const std::string Expected = ConfigFileBytes("*.*", TConfigWords{}, StandardAppPalette(apColor));
    ASSERT_EQ(Expected.size(), 177u);
    // The example of the format: mask 03 2A 2E 2A and nine zeros, the words, then 7F.
    EXPECT_EQ(Expected.substr(24, 26), std::string("\x03*.*\0\0\0\0\0\0\0\0\0"
                                                   "\0\0\0\0\0\0\0\0\xFF\0\0\0\x7F", 26));
    EXPECT_EQ(FileBytes(Cfg), Expected);
    EXPECT_FALSE(BoxShowed("status"));
}

TEST_F(ConfigFileTest, SavingWritesTheSettingsAndThePaletteInUseOverAnOlderFile) {
    std::ofstream(Cfg, std::ios::binary) << std::string(500, 'x');
    DisplaySettings.FileMask.Assign("*.LOG");
    DisplaySettings.SortKey = 3;
    DisplaySettings.UpperCase = 1;
    DisplaySettings.ColumnFlags = 0x0006;
    DisplaySettings.ScreenMode = 0x100;
    const std::string Palette(100, '\x4E');
    App->SetCurrentPalette(Palette);
    EXPECT_EQ(SaveConfig(Cfg, "status %d"), 0);
    TConfigWords W;
    W.SortKey = 3;
    W.UpperCase = 1;
    W.ColumnFlags = 0x0006;
    W.ScreenMode = 0x100;
    const std::string Saved = FileBytes(Cfg);
    EXPECT_EQ(Saved, ConfigFileBytes("*.LOG", W, Palette));
    ASSERT_EQ(Saved.size(), 150u);
    EXPECT_EQ(Saved.substr(47, 2), std::string("\x00\x01", 2));
}

TEST_F(ConfigFileTest, AFailedSaveShowsTheStreamStatus) {
    struct Case {
        std::string File;
        int Status;
    };
    const Case Cases[] = {
        {Tree.Path("no such folder/beltrix.cfg"), -2},  // cannot be created
        {"/dev/full", -4},                              // every write fails
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File);
        AnswerNextBox();
        EXPECT_EQ(SaveConfig(C.File, "Not saved, status %d."), C.Status);
        EXPECT_TRUE(BoxShowed("Not saved, status " + std::to_string(C.Status) + "."));
    }
}

TEST_F(ConfigFileTest, LoadingTakesTheFileOrRefusesItWhole) {
    TConfigWords W;
    W.ShowHidden = 1;
    W.SortKey = 2;
    W.SortDescending = 1;
    W.UpperCase = 1;
    W.ColumnFlags = 0x0005;
    W.ScreenMode = 0x100;
    std::string Palette;
    for (int I = 0; I < AppPaletteSize; ++I) Palette += static_cast<char>(0x10 + I);
    // Lower case on purpose: loading takes the mask as it stands.
    const std::string Full = ConfigFileBytes("*.txt", W, Palette);
    const std::string Block = Full.substr(24, 25);
    std::string BadEnd = Full;
    BadEnd[23] = '\x1B';
    const std::string Long = ConfigFileBytes("*.txt", W, Palette + std::string(73, '\x61'));

    enum Expect { Silent, Refused, Settings, SettingsAndPalette };
    struct Case {
        const char* What;
        std::optional<std::string> File;
        Expect Outcome;
        std::string PaletteAfter;  // for SettingsAndPalette
    };
    const Case Cases[] = {
        {"no file", std::nullopt, Silent, ""},
        {"empty file", std::string(), Refused, ""},
        {"shorter than the signature", Full.substr(0, 10), Refused, ""},
        {"signature only, one byte short", Full.substr(0, 23), Refused, ""},
        {"another signature", "KPLW Configuration Fil!" + Full.substr(23), Refused, ""},
        {"byte 23 not 0x1A", BadEnd, Refused, ""},
        {"ends inside the settings block", Full.substr(0, 24 + 12), Refused, ""},
        {"ends one byte before the palette length", Full.substr(0, 48), Refused, ""},
        {"ends right after the settings block", Full.substr(0, 49), Settings, ""},
        {"palette length 0", Full.substr(0, 49) + '\0' + "ignored", Settings, ""},
        {"ends inside the palette", Full.substr(0, 50 + 60), Settings, ""},
        {"whole file", Full, SettingsAndPalette, Palette},
        {"bytes after the palette", Full + "trailing", SettingsAndPalette, Palette},
        {"a palette of 100 bytes", ConfigFileBytes("*.txt", W, Palette.substr(0, 100)), SettingsAndPalette,
         Palette.substr(0, 100)},
        {"a palette longer than the application's", Long, SettingsAndPalette, Palette},
    };
    // Settings unlike the file's and unlike the defaults, and a palette unlike both.
    TDisplaySettings Before;
    Before.FileMask.Assign("*.OLD");
    Before.SortKey = 1;
    const std::string PaletteBefore(AppPaletteSize, '\x07');

    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        DisplaySettings = Before;
        HiddenAttrMask = HiddenAttrsDefault;
        App->SetCurrentPalette(PaletteBefore);
        const std::string BlockBefore = BlockInMemory();
        std::filesystem::remove(Cfg);
        if (C.File) std::ofstream(Cfg, std::ios::binary) << *C.File;
        AnswerNextBox();

        const ConfigLoad Result = LoadConfig(Cfg, "Not a configuration file.");

        EXPECT_EQ(Result, C.Outcome == Silent    ? ConfigLoad::NoFile
                          : C.Outcome == Refused ? ConfigLoad::Refused
                                                 : ConfigLoad::Loaded);
        EXPECT_EQ(BoxShowed("Not a configuration file."), C.Outcome == Refused);
        const bool Taken = C.Outcome == Settings || C.Outcome == SettingsAndPalette;
        EXPECT_EQ(BlockInMemory(), Taken ? Block : BlockBefore);
        EXPECT_EQ(DisplaySettings.FileMask.Text(), Taken ? "*.txt" : "*.OLD");
        EXPECT_EQ(HiddenAttrMask, Taken ? HiddenAttrsShown : HiddenAttrsDefault);
        EXPECT_EQ(App->CurrentPalette(), C.Outcome == SettingsAndPalette ? C.PaletteAfter : PaletteBefore);
    }
}

TEST_F(ConfigFileTest, AMaskLengthBeyondItsFieldIsTakenAsTheWholeField) {
    std::string File = ConfigFileBytes("ABCDEFGHIJKL", TConfigWords{}, "");
    File[24] = '\xC8';  // 200: more than the 12 characters the block holds
    std::ofstream(Cfg, std::ios::binary) << File;
    EXPECT_EQ(LoadConfig(Cfg, "refused"), ConfigLoad::Loaded);
    EXPECT_EQ(DisplaySettings.FileMask.Length, 12);
    EXPECT_EQ(DisplaySettings.FileMask.Text(), "ABCDEFGHIJKL");
    EXPECT_EQ(uint16_t{DisplaySettings.ColumnFlags}, 0x00FF);
}

TEST_F(ConfigFileTest, WhatIsSavedLoadsBackAsItWas) {
    DisplaySettings.FileMask.Assign("*.TXT");
    DisplaySettings.ShowHidden = 1;
    DisplaySettings.SortDescending = 1;
    DisplaySettings.ScreenMode = 0x100;
    const std::string Palette(AppPaletteSize, '\x3B');
    App->SetCurrentPalette(Palette);
    ASSERT_EQ(SaveConfig(Cfg, "status %d"), 0);
    const std::string Saved = BlockInMemory();

    DisplaySettings = TDisplaySettings();
    App->SetCurrentPalette(StandardAppPalette(apColor));
    ASSERT_EQ(LoadConfig(Cfg, "refused"), ConfigLoad::Loaded);
    EXPECT_EQ(BlockInMemory(), Saved);
    EXPECT_EQ(App->CurrentPalette(), Palette);
    // The palette reaches the screen at once: the desktop is drawn with entry 1.
    App->UpdateScreen();
    EXPECT_EQ(Term->AttrAt(0, 1), 0x3B);
}

}  // namespace
