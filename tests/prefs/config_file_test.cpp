// Saving and loading the configuration file: the bytes written, the refusals, and what
// a load changes, against files assembled from the layout table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "listing/display_settings.h"
#include "platform/views/palettes.h"
#include "prefs/config_file.h"
#include "support/child_run.h"
#include "support/config_bytes.h"
#include "support/default_settings.h"
#include "support/dialog_app_harness.h"
#include "support/files.h"
#include "support/forked.h"
#include "support/temp_drive.h"

namespace {

// BlockInMemory copies the words raw and the file stores them low byte first. ScreenMode 0x100 is
// 00 01 in the file; a big-endian host would hold it as 01 00 and the comparisons would fail.
static_assert(std::endian::native == std::endian::little, "the block is compared as it lies in memory");

// Uses lstat, so a link is described itself instead of the file it names. The result carries the
// type bits too, which is why callers compare with S_IFDIR | 0700 or S_IFREG | mode. St starts
// zeroed, so a path that is not there matches none of the expected modes.
mode_t ModeOf(const std::string& Path) {
    struct stat St {};
    ::lstat(Path.c_str(), &St);
    return St.st_mode;
}

// Copies the whole global block, including the mask characters behind the current length.
// Comparing it is stricter than comparing FileMask.Text(), which would miss a change there or in
// one of the words.
std::string BlockInMemory() {
    std::string B(sizeof DisplaySettings, '\0');
    std::memcpy(B.data(), &DisplaySettings, B.size());
    return B;
}

class ConfigFileTest : public dialog_app::DialogAppTest {
protected:
    // The first test saves without setting anything in DisplaySettings, so it relies on the
    // defaults being in place before its body runs.
    TDefaultDisplaySettings DefaultSettings;

    // Shows the text of any box the call brings up, and answers it with Enter.
    bool BoxShowed(std::string_view Text) { return Term->SawText(Text); }
    // Call this before each save or load that may bring up a box. What the terminal recorded
    // earlier is dropped, so text from a previous case cannot count for this one. The key list is
    // assigned, not appended to, so an Enter left from a case without a box does not pile up.
    void AnswerNextBox() {
        Term->Seen.clear();
        Term->KeysWhenWaiting = {kbEnter};
    }

    // Must stay declared before Cfg: members are initialised in declaration order, and Cfg's
    // initialiser calls Tree.Path.
    TTempTree Tree;
    const std::string Cfg = Tree.Path("beltrix.cfg");
};

TEST_F(ConfigFileTest, SavingTheDefaultsOnAColourScreenWritesTheLayoutsBytes) {
    // The expected bytes end with the colour palette, so the test first makes sure that this is
    // the palette in use.
    ASSERT_EQ(App->CurrentPalette(), StandardAppPalette(apColor));
    EXPECT_EQ(SaveConfig(Cfg, "status %d"), 0);
    const std::string Expected = ConfigFileBytes("*.*", TConfigWords{}, StandardAppPalette(apColor));
    // 24 bytes of signature, 25 of settings block, one length byte and 127 of palette make 177.
    ASSERT_EQ(Expected.size(), 177u);
    // The example of the format: mask 03 2A 2E 2A and nine zeros, the words, then 7F.
    EXPECT_EQ(Expected.substr(24, 26), std::string("\x03*.*\0\0\0\0\0\0\0\0\0"
                                                   "\0\0\0\0\0\0\0\0\xFF\0\0\0\x7F",
                                                   26));
    EXPECT_EQ(FileText(Cfg), Expected);
    EXPECT_FALSE(BoxShowed("status"));
}

TEST_F(ConfigFileTest, SavingWritesTheSettingsAndThePaletteInUseOverAnOlderFile) {
    // 500 bytes are more than the 150 the save writes. If the old contents were only overwritten
    // from the start, 350 x's would remain and the comparison of the whole file would fail.
    std::ofstream(Cfg, std::ios::binary) << std::string(500, 'x');
    DisplaySettings.FileMask.Assign("*.LOG");
    DisplaySettings.SortKey = 3;
    DisplaySettings.UpperCase = 1;
    DisplaySettings.ColumnFlags = 0x0006;
    DisplaySettings.ScreenMode = 0x100;
    // Shorter than the standard palette on purpose: the length byte has to follow the palette in
    // use. The file then has 24 + 25 + 1 + 100 = 150 bytes.
    const std::string Palette(100, '\x4E');
    App->SetCurrentPalette(Palette);
    EXPECT_EQ(SaveConfig(Cfg, "status %d"), 0);
    // The expected words are set by hand and not copied from DisplaySettings, so a field stored at
    // the wrong place shows up.
    TConfigWords W;
    W.SortKey = 3;
    W.UpperCase = 1;
    W.ColumnFlags = 0x0006;
    W.ScreenMode = 0x100;
    const std::string Saved = FileText(Cfg);
    EXPECT_EQ(Saved, ConfigFileBytes("*.LOG", W, Palette));
    ASSERT_EQ(Saved.size(), 150u);
    // ScreenMode lies at 24 + 13 + 5 * 2 = 47, behind the signature, the mask with its length
    // byte, and five words. 0x100 is stored low byte first, as 00 01.
    EXPECT_EQ(Saved.substr(47, 2), std::string("\x00\x01", 2));
}

TEST_F(ConfigFileTest, AFailedSaveShowsTheStreamStatus) {
    struct Case {
        std::string File;
        int Status;
    };
    // The two rows fail at different steps. The first path has no folder to create the file in;
    // /dev/full can be opened and refuses the data only when it is written, hence the other
    // status.
    const Case Cases[] = {
        {Tree.Path("no such folder/beltrix.cfg"), -2},  // cannot be created
        {"/dev/full", -4},                              // every write fails
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File);
        AnswerNextBox();
        EXPECT_EQ(SaveConfig(C.File, "Not saved, status %d."), C.Status);
        EXPECT_TRUE(BoxShowed("Not saved, status " + std::to_string(C.Status) + "."));
        // Only the first 30 characters are looked for, as a long temporary path need not stand in
        // one piece in the box. A shorter name such as /dev/full is looked for whole.
        EXPECT_TRUE(BoxShowed(C.File.substr(0, 30))) << "the box names the file";
    }
}

// The user's file is read when it is there, even when it cannot be read; only a
// missing one lets the system-wide defaults stand in, the first there is.
TEST_F(ConfigFileTest, AtStartTheUsersFileElseTheFirstDefaultThereIs) {
    // Permission bits do not stop root: it would read the file of mode 0, and that case would end
    // with "*.USR" loaded.
    BELTRIX_RUN_UNPRIVILEGED();
    TConfigWords Sorted;
    Sorted.SortKey = 2;
    // Each source has its own mask, so the mask found after the load tells which file was taken.
    // The palettes are empty because only the choice of file matters here.
    const std::string UserBytes = ConfigFileBytes("*.USR", TConfigWords{}, "");
    const std::string SystemBytes = ConfigFileBytes("*.SYS", Sorted, "");
    const std::string ShareBytes = ConfigFileBytes("*.SHR", TConfigWords{}, "");
    enum { None, Good, Unreadable, Bad };
    struct Case {
        const char* What;
        int User, Beside, InShare;
        ConfigLoad Result;
        const char* MaskAfter;
        bool Box;
    };
    // The last two rows have a good file further down the list and still end with "*.OLD". Neither
    // an unreadable user's file nor a refused default makes the load go on to the next place.
    const Case Cases[] = {
        {"the user's file", Good, Good, Good, ConfigLoad::Loaded, "*.USR", false},
        {"the default beside the program", None, Good, Good, ConfigLoad::Loaded, "*.SYS", false},
        {"the default in the share folder", None, None, Good, ConfigLoad::Loaded, "*.SHR", false},
        {"none at all", None, None, None, ConfigLoad::NoFile, "*.OLD", false},
        {"a user's file that cannot be read", Unreadable, Good, Good, ConfigLoad::NoFile, "*.OLD", false},
        {"a refused default", None, Bad, Good, ConfigLoad::Refused, "*.OLD", true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TTempTree Home, Bin, Share;
        const TConfigPlace Place{Home.Path("beltrix.cfg"), {Bin.Path("beltrix.cfg"), Share.Path("beltrix.cfg")}, true};
        // The mode is taken away after writing, since a file of mode 0 could not be opened to fill
        // it. The stream is a temporary, so it is closed, and its bytes are written, before chmod
        // runs.
        auto Put = [](const std::string& File, int What, const std::string& Bytes) {
            if (What == None) return;
            std::ofstream(File, std::ios::binary) << (What == Bad ? std::string("not a configuration") : Bytes);
            if (What == Unreadable) ::chmod(File.c_str(), 0);
        };
        Put(Place.File, C.User, UserBytes);
        Put(Place.Defaults[0], C.Beside, SystemBytes);
        Put(Place.Defaults[1], C.InShare, ShareBytes);
        // None of the files holds this mask, so finding it afterwards means that no settings were
        // taken.
        DisplaySettings.FileMask.Assign("*.OLD");
        AnswerNextBox();
        EXPECT_EQ(LoadConfig(Place, "Not a configuration file."), C.Result);
        EXPECT_EQ(DisplaySettings.FileMask.Text(), C.MaskAfter);
        EXPECT_EQ(BoxShowed("Not a configuration file."), C.Box);
        if (C.Box) {
            EXPECT_TRUE(BoxShowed(Place.Defaults[0].substr(0, 30))) << "the box names the file";
        }
    }
}

// Saving makes the user's folders, private, and writes no default.
TEST_F(ConfigFileTest, SavingMakesTheUsersFoldersAndNeverWritesADefault) {
    TTempTree Home, Bin;
    const TConfigPlace Place{Home.Path(".config/beltrix/beltrix.cfg"), {Bin.Path("beltrix.cfg")}, true};
    EXPECT_EQ(SaveConfig(Place, "status %d"), 0);
    EXPECT_EQ(FileText(Place.File), ConfigFileBytes("*.*", TConfigWords{}, StandardAppPalette(apColor)));
    // The two folders are checked separately: both were missing, and the outer one must come out
    // as private as the inner one.
    EXPECT_EQ(ModeOf(Home.Path(".config")), S_IFDIR | 0700);
    EXPECT_EQ(ModeOf(Home.Path(".config/beltrix")), S_IFDIR | 0700);
    EXPECT_TRUE(NamesIn(Bin.Root()).empty());

    // A folder that cannot be made: the file cannot be created, and the box says where.
    Home.File("plain");
    // A plain file standing where a folder is needed stops root as well, so this part needs no
    // unprivileged run.
    const TConfigPlace Blocked{Home.Path("plain/beltrix/beltrix.cfg"), {}, true};
    AnswerNextBox();
    EXPECT_EQ(SaveConfig(Blocked, "Not saved, status %d."), -2);
    EXPECT_TRUE(BoxShowed("Not saved, status -2."));
    EXPECT_TRUE(BoxShowed(Blocked.File.substr(0, 30)));
}

TEST_F(ConfigFileTest, ASaveThatFailsPartWayLeavesTheOldFileAsItWas) {
    // Differs from what the save would write in both mask and palette, so even a partly replaced
    // file is noticed.
    const std::string Old = ConfigFileBytes("*.OLD", TConfigWords{}, std::string(AppPaletteSize, '\x1E'));
    // With 0 not a single byte can be written; with 100 the first part of the 177 bytes still fits
    // and the failure comes in the middle.
    for (const rlim_t Limit : {rlim_t{0}, rlim_t{100}}) {
        SCOPED_TRACE(Limit);
        std::ofstream(Cfg, std::ios::binary) << Old;
        AnswerNextBox();
        // The size limit and the ignored signal hold for a whole process, so they are set in a
        // child and the other tests can still write their files.
        const int Wait = RunForked([&] {
            // A file size limit below the 177 bytes: the write fails with EFBIG.
            struct rlimit L {};
            ::getrlimit(RLIMIT_FSIZE, &L);
            L.rlim_cur = Limit;
            // SIGXFSZ would end the process by default. Ignored, it lets the write return an error
            // that SaveConfig can report. Only the soft limit is lowered.
            if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &L) != 0) return ChildCannotRun;
            const int Status = SaveConfig(Cfg, "Not saved, status %d.");
            // The box appears in the child's copy of the terminal, so it has to be checked here.
            // The exit status is all that the parent gets to see.
            return Status == -4 && BoxShowed("Not saved, status -4.") ? 0 : 1;
        });
        // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal stops
        // the test here.
        ASSERT_TRUE(WIFEXITED(Wait)) << Wait;
        EXPECT_EQ(WEXITSTATUS(Wait), 0);
        EXPECT_EQ(FileText(Cfg), Old);
        // Nothing else may remain in the folder, such as a partly written new file.
        EXPECT_EQ(NamesIn(Tree.Root()), std::vector<std::string>{"beltrix.cfg"});
    }
}

// The file is replaced by a new one: it keeps its mode, and a link keeps pointing at
// the file it names, which gets the new contents.
TEST_F(ConfigFileTest, SavingOverAFileKeepsItsModeAndALinkStaysALink) {
    const std::string Expected = ConfigFileBytes("*.*", TConfigWords{}, StandardAppPalette(apColor));
    struct Case {
        const char* What;
        bool Link;
        mode_t Mode;
    };
    // With the common umask of 022 a new file would get 0644. None of these modes equals that, so
    // a mode that survives was carried over from the old file.
    const Case Cases[] = {
        {"a file of mode 0640", false, 0640},
        {"a file of mode 0604", false, 0604},
        {"a link to a file in another folder", true, 0600},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TTempTree Here, Elsewhere;
        const std::string Name = Here.Path("beltrix.cfg");
        // Name is what SaveConfig is given, File is where the bytes must arrive. They differ only
        // in the link case.
        const std::string File = C.Link ? Elsewhere.Path("prefs.cfg") : Name;
        std::ofstream(File, std::ios::binary) << "old contents";
        // Set after creation, because the umask takes bits away from the mode a file is created
        // with.
        ASSERT_EQ(::chmod(File.c_str(), C.Mode), 0);
        if (C.Link) std::filesystem::create_symlink(File, Name);

        EXPECT_EQ(SaveConfig(Name, "status %d"), 0);

        EXPECT_EQ(FileText(File), Expected);
        EXPECT_EQ(ModeOf(File), S_IFREG | C.Mode);
        EXPECT_EQ(std::filesystem::is_symlink(Name), C.Link);
        EXPECT_EQ(NamesIn(Here.Root()), std::vector<std::string>{"beltrix.cfg"});
        if (C.Link) {
            EXPECT_EQ(NamesIn(Elsewhere.Root()), std::vector<std::string>{"prefs.cfg"});
        }
    }
}

// Where no new file can be made beside it, a file that may be written is written in
// place; one that may not is left alone, and a missing one cannot be created.
TEST_F(ConfigFileTest, InAFolderThatCannotBeWrittenTheFileIsWrittenInPlace) {
    // Root may write in a folder of mode 0555, and the read-only rows would then succeed.
    BELTRIX_RUN_UNPRIVILEGED();
    const std::string Expected = ConfigFileBytes("*.*", TConfigWords{}, StandardAppPalette(apColor));
    struct Case {
        const char* What;
        bool FolderWritable;
        std::optional<mode_t> FileMode;  // none: no file
        int Status;
        std::optional<std::string> After;  // none: no file
    };
    // In the last row a new file could be made and put over the old one, as the folder allows it.
    // The save must still fail: the file's own write permission decides.
    const Case Cases[] = {
        {"read-only folder, writable file", false, 0600, 0, Expected},
        {"read-only folder, no file", false, std::nullopt, -2, std::nullopt},
        {"read-only folder, read-only file", false, 0400, -2, "old contents"},
        {"writable folder, read-only file", true, 0400, -2, "old contents"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TTempTree Here;
        const std::string Name = Here.Path("beltrix.cfg");
        if (C.FileMode) {
            std::ofstream(Name, std::ios::binary) << "old contents";
            ASSERT_EQ(::chmod(Name.c_str(), *C.FileMode), 0);
        }
        // Comes after the file is made, since nothing can be created once the folder is read-only.
        if (!C.FolderWritable) {
            ASSERT_EQ(::chmod(Here.Root().c_str(), 0555), 0);
        }
        AnswerNextBox();

        EXPECT_EQ(SaveConfig(Name, "status %d"), C.Status);

        ::chmod(Here.Root().c_str(), 0755);
        EXPECT_EQ(std::filesystem::exists(Name), C.After.has_value());
        if (C.After) {
            EXPECT_EQ(FileText(Name), *C.After);
        }
        // One name if there should be a file, none otherwise: neither outcome may leave an extra
        // file behind.
        EXPECT_EQ(NamesIn(Here.Root()).size(), C.After ? 1u : 0u);
    }
}

// The first 49 bytes, signature and settings block, are needed whole; anything less is refused and
// changes nothing. The palette is optional: if it is missing, empty or cut short, the settings are
// taken and the old palette stays.
TEST_F(ConfigFileTest, LoadingTakesTheFileOrRefusesItWhole) {
    TConfigWords W;
    W.ShowHidden = 1;
    W.SortKey = 2;
    W.SortDescending = 1;
    W.UpperCase = 1;
    W.ColumnFlags = 0x0005;
    W.ScreenMode = 0x100;
    std::string Palette;
    // The entries rise from 0x10, so a palette loaded from the wrong offset would not compare
    // equal.
    for (int I = 0; I < AppPaletteSize; ++I) Palette += static_cast<char>(0x10 + I);
    // Lower case on purpose: loading takes the mask as it stands.
    const std::string Full = ConfigFileBytes("*.txt", W, Palette);
    // Bytes 24 to 48: the mask's 13 and six words of two bytes. A successful load must leave
    // exactly these in memory.
    const std::string Block = Full.substr(24, 25);
    std::string BadEnd = Full;
    BadEnd[23] = '\x1B';
    const std::string Long = ConfigFileBytes("*.txt", W, Palette + std::string(73, '\x61'));

    // Silent means no file and no box; Settings means that the block is taken while the palette in
    // use stays.
    enum Expect { Silent, Refused, Settings, SettingsAndPalette };
    struct Case {
        const char* What;
        std::optional<std::string> File;
        Expect Outcome;
        std::string PaletteAfter;  // for SettingsAndPalette
    };
    // The other signature has 23 characters, so byte 23 keeps its right value and only the text is
    // wrong. The zero palette length is added as a char because a string literal beginning with a
    // zero byte would add nothing.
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
        // A load that succeeds changes the block, the hidden mask and the palette, so all three
        // are put back before each case.
        DisplaySettings = Before;
        HiddenAttrMask = HiddenAttrsDefault;
        App->SetCurrentPalette(PaletteBefore);
        const std::string BlockBefore = BlockInMemory();
        // Without this the file of an earlier case could be found by one that expects none.
        // Removing a file that is not there is no error.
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
        // The file has ShowHidden 1, and HiddenAttrMask lies outside the block, so a load has to
        // set it as well.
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
    // The words behind the mask kept their values although the length byte claimed 200 characters.
    // The braces make a copy, since EXPECT_EQ takes references and a packed field cannot be bound
    // to one.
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

    // Settings and palette are both changed away from what was saved; otherwise a load that did
    // nothing would pass.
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
