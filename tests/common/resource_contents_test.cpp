// The resource file that the build writes beside the program: every resource the
// program fetches, with the commands, keys, hints and data layout it relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "common/app_status_line.h"
#include "common/commands.h"
#include "common/resources.h"
#include "host/program_files.h"
#include "listing/display_settings.h"
#include "platform/core/format_str.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/hot_key.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/static_text.h"
#include "platform/menus/menus.h"
#include "platform/terminal/screen.h"

namespace {

// Opens the built resource file once for the whole suite, then loads menus, the status line and
// dialogs from it by name and checks them against the constants and structures that the code uses.
// The fixture fills the globals Strings and ResFile, on which GetString and GetResource depend,
// and clears them after the last test. Several tests cross-check resources: the menu's help
// contexts must have strings, and their hints must fit the status line. The dialog tests also
// compare data sizes, as a dialog's record is copied to and from a plain block.
class BuiltResources : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto File = std::filesystem::path(BELTRIX_EXE).parent_path() / "beltrix.tvr";
        // A failed ASSERT returns from this function, so a missing file is reported by its path
        // and never opened.
        ASSERT_TRUE(std::filesystem::exists(File)) << File;
        OpenResources(File.string());
    }
    static void TearDownTestSuite() {
        Strings.reset();
        ResFile.reset();
    }
};

// Walks depth first and puts an item before those of its submenu. Separators are included, so
// callers skip them. The pointers lead into Menu, which must outlive Out.
void CollectItems(const TMenu& Menu, std::vector<const TMenuItem*>& Out) {
    for (const auto& Item : Menu.Items) {
        Out.push_back(&Item);
        if (Item.SubMenu) CollectItems(*Item.SubMenu, Out);
    }
}

TEST_F(BuiltResources, NumberedTextsArePresentWithTheirFields) {
    for (uint16_t Key : {sNoFiles, sWorkingTitle, sNoDrives, sCannotCreateCfg, sBadCfgSignature, sReadingDrive})
        EXPECT_FALSE(GetString(Key).empty()) << Key;
    EXPECT_NE(GetString(sCannotCreateCfg).find("%d"), std::string::npos);
    const std::string Reading = GetString(sReadingDrive);
    EXPECT_NE(Reading.find("%s"), std::string::npos);
    // With the two-character drive filled in for "%s", the text may take at most 41 characters.
    EXPECT_LE(FormatStr(Reading, "A:").size(), 41u);
}

TEST_F(BuiltResources, MainMenuSendsEveryUserCommandWithHotLettersAndHints) {
    auto Bar = GetResource<TMenuBar>("MainMenu");
    ASSERT_NE(Bar, nullptr);
    std::vector<const TMenuItem*> Items;
    CollectItems(*Bar->Menu, Items);
    std::set<uint16_t> Commands;
    // Items holds the titles of submenus too, so these also need a hot letter and a hint.
    for (const TMenuItem* Item : Items) {
        if (Item->IsSeparator()) continue;
        Commands.insert(Item->Command);
        EXPECT_NE(Item->HotChar(), 0) << Item->Name;
        EXPECT_FALSE(GetString(Item->HelpCtx).empty()) << Item->Name << " has no hint";
    }
    // The casts give every element one type, without which the braced list could not be looped
    // over.
    for (uint16_t C : {cmLogDisk, cmLoadLog, cmEditNote, cmSearch, cmCloseAll, uint16_t(cmTile), uint16_t(cmCascade),
                       cmShell, uint16_t(cmQuit), cmDisplayPrefs, cmColors, cmScreenLines, cmSaveConfig, cmAbout})
        EXPECT_TRUE(Commands.count(C)) << "no menu item sends " << C;
    TMenuItem* Exit = Bar->HotKey(kbAltX);
    ASSERT_NE(Exit, nullptr);
    EXPECT_EQ(Exit->Command, cmQuit);
    TMenuItem* Note = Bar->HotKey(kbF4);
    ASSERT_NE(Note, nullptr);
    EXPECT_EQ(Note->Command, cmEditNote);
}

// The README's table of menus: one row per item, with its path and all its keys.
TEST_F(BuiltResources, ReadmeListsEveryMenuCommandWithPathAndKeys) {
    std::ifstream In(std::filesystem::path(BELTRIX_TEST_SOURCE_DIR) / ".." / "README.md");
    ASSERT_TRUE(In) << "README.md";
    const std::string Readme((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    // Drops the "~" marks around hot letters, which the README's names do not carry.
    auto Plain = [](const std::string& Name) {
        std::string T;
        for (char C : Name)
            if (C != '~') T += C;
        return T;
    };
    auto Bar = GetResource<TMenuBar>("MainMenu");
    ASSERT_NE(Bar, nullptr);
    int Rows = 0;
    for (const auto& Menu : Bar->Menu->Items) {
        // Rows are built from exactly two levels, so an entry of the bar without a submenu is an
        // error here.
        ASSERT_NE(Menu.SubMenu, nullptr) << Menu.Name;
        for (const auto& Item : Menu.SubMenu->Items) {
            if (Item.IsSeparator()) continue;
            // For a menu "~F~ile" with hot letter F and an item "E~x~it" with hot letter X and
            // Param "Alt+X", the row would be "| File > Exit | Alt+F X, Alt+X |". The match is
            // exact, spaces included.
            std::string Keys = std::string("Alt+") + Menu.HotChar() + " " + Item.HotChar();
            if (!Item.Param.empty()) Keys += ", " + Item.Param;
            const std::string Row = "| " + Plain(Menu.Name) + " > " + Plain(Item.Name) + " | " + Keys + " |";
            EXPECT_NE(Readme.find(Row), std::string::npos) << Row;
            ++Rows;
        }
    }
    // Keeps the test from passing on a menu that has lost its items, when few or no rows would be
    // looked up.
    EXPECT_GE(Rows, 13);
}

TEST_F(BuiltResources, HotLettersAreUniqueWithinEachMenu) {
    auto Bar = GetResource<TMenuBar>("MainMenu");
    ASSERT_NE(Bar, nullptr);
    std::vector<const TMenu*> Menus{Bar->Menu};
    // Menus is a work list that grows while it is walked, hence the index: push_back may move the
    // vector's storage and would invalidate an iterator. The inner loop is unaffected, as it runs
    // over the items of the menu itself.
    for (size_t I = 0; I < Menus.size(); ++I) {
        // A fresh set for each menu, so the same letter may occur in different menus.
        std::set<char> Seen;
        for (const auto& Item : Menus[I]->Items) {
            if (Item.IsSeparator()) continue;
            EXPECT_TRUE(Seen.insert(Item.HotChar()).second) << Item.Name;
            if (Item.SubMenu) Menus.push_back(Item.SubMenu.get());
        }
    }
}

// Alt and a letter reaches one control of the dialog, never two.
TEST_F(BuiltResources, DisplayPrefHotLettersAreUnique) {
    auto D = GetResource<TDialog>("DisplayPref");
    ASSERT_NE(D, nullptr);
    std::vector<std::string> Texts;
    // The three kinds of view keep their text in different members. A cluster adds one text for
    // each of its items, as each can have its own hot letter.
    D->ForEach([&](TView* V) {
        if (auto* L = dynamic_cast<TLabel*>(V)) Texts.push_back(L->Text);
        if (auto* C = dynamic_cast<TCluster*>(V)) Texts.insert(Texts.end(), C->Strings.begin(), C->Strings.end());
        if (auto* B = dynamic_cast<TButton*>(V)) Texts.push_back(B->Title);
    });
    // Guards against a dialog whose controls were not recognised, for which the uniqueness check
    // would pass with nothing to compare.
    ASSERT_GE(Texts.size(), 15u);
    std::set<char> Seen;
    for (const auto& T : Texts) {
        // A text without a hot letter gives 0 and is skipped; otherwise two such texts would count
        // as a clash.
        if (const char Hot = HotKeyOf(T)) {
            EXPECT_TRUE(Seen.insert(Hot).second) << T;
        }
    }
}

TEST_F(BuiltResources, StatusLineIsTheProgramsOwnWithExitAndMenuKeys) {
    auto Line = GetResource<TStatusLine>("StatusLine");
    ASSERT_NE(Line, nullptr);
    // The file must bring back the derived class, not just a plain TStatusLine.
    EXPECT_NE(dynamic_cast<TAppStatusLine*>(Line.get()), nullptr);
    bool Exit = false, Menu = false, Note = false;
    // A definition serves the help contexts from Min to Max, both included; those that cover
    // hcNoContext count here. The keys may be spread over several items, so each flag gathers its
    // result with |=. Exit must also have a visible text, while the other two may be keys without
    // one.
    for (const auto& Def : Line->Defs)
        if (Def.Min <= hcNoContext && hcNoContext <= Def.Max)
            for (const auto& Item : Def.Items) {
                Exit |= Item.KeyCode == kbAltX && Item.Command == cmQuit && !Item.Text.empty();
                Menu |= Item.KeyCode == kbF10 && Item.Command == cmMenu;
                Note |= Item.KeyCode == kbF4 && Item.Command == cmEditNote;
            }
    EXPECT_TRUE(Exit);
    EXPECT_TRUE(Menu);
    EXPECT_TRUE(Note);
    // A help context without a string shows no hint; one with a string shows it.
    EXPECT_EQ(Line->Hint(hcNoContext), "");
    auto Bar = GetResource<TMenuBar>("MainMenu");
    const uint16_t Ctx = Bar->Menu->Items.front().HelpCtx;
    // The hint must be the very string stored under the number of the help context, which ties the
    // menu, the strings and the status line together.
    EXPECT_EQ(Line->Hint(Ctx), GetString(Ctx));
    EXPECT_FALSE(Line->Hint(Ctx).empty());
}

// Every help context that the menus and the dialogs of the file give: on an 80-column
// line, its definition's items, the separator and its whole hint stand left of the
// free-memory figure (the last 10 columns), and a hint never stands alone after a
// separator at the left edge.
TEST_F(BuiltResources, EveryHintFitsBesideItsItemsBeforeTheFreeMemoryFigure) {
    auto Line = GetResource<TStatusLine>("StatusLine");
    auto Bar = GetResource<TMenuBar>("MainMenu");
    ASSERT_NE(Line, nullptr);
    ASSERT_NE(Bar, nullptr);
    std::vector<uint16_t> Contexts;
    std::vector<const TMenuItem*> Items;
    CollectItems(*Bar->Menu, Items);
    for (const TMenuItem* Item : Items)
        if (!Item->IsSeparator()) Contexts.push_back(Item->HelpCtx);
    for (const char* Name : {"AboutBox", "DisplayPref", "EditNote"}) {
        auto D = GetResource<TDialog>(Name);
        ASSERT_NE(D, nullptr) << Name;
        D->ForEach([&](TView* V) {
            if (V->HelpCtx != hcNoContext) Contexts.push_back(V->HelpCtx);
        });
    }
    // Makes sure that the menus and dialogs really gave contexts, since the loop below proves
    // nothing on a short list.
    ASSERT_GT(Contexts.size(), 20u);
    for (uint16_t Ctx : Contexts) {
        const std::string Hint = Line->Hint(Ctx);
        ASSERT_FALSE(Hint.empty()) << Ctx;
        const TStatusDef* Def = nullptr;
        // The first definition whose range holds the context is taken, so order matters where
        // ranges overlap.
        for (const auto& D : Line->Defs)
            if (D.Min <= Ctx && Ctx <= D.Max) {
                Def = &D;
                break;
            }
        ASSERT_NE(Def, nullptr) << Ctx;
        // Each visible item takes its text without the "~" marks plus 2 columns; items with no
        // text take none. The separator adds 2 more. If the items came to 30 columns, for example,
        // the hint could have 38 characters, as 30 + 2 + 38 = 70 = 80 - 10.
        int Width = 0;
        for (const auto& Item : Def->Items)
            if (!Item.Text.empty()) Width += CStrLen(Item.Text) + 2;
        EXPECT_GT(Width, 0) << Ctx << ": the hint would follow a bare separator";
        EXPECT_LE(Width + 2 + static_cast<int>(Hint.size()), 80 - 10) << Ctx << ": " << Hint;
    }
}

TEST_F(BuiltResources, AboutBoxNamesTheProgramAndItsVersion) {
    auto About = GetResource<TDialog>("AboutBox");
    ASSERT_NE(About, nullptr);
    std::string Text;
    About->ForEach([&](TView* V) {
        if (auto* S = dynamic_cast<TStaticText*>(V)) Text += S->Text;
    });
    EXPECT_NE(Text.find("beltrix"), std::string::npos);
    // The line end belongs to the search: without it, version 1.2 would also be found in "Version
    // 1.25".
    EXPECT_NE(Text.find("Version " + std::string(ProgramVersion()) + "\n"), std::string::npos);
    // No control of the box may carry data, so showing it needs no record.
    EXPECT_EQ(About->DataSize(), 0u);
}

TEST_F(BuiltResources, DisplayPrefDataRecordIsTheSettingsBlock) {
    auto D = GetResource<TDialog>("DisplayPref");
    ASSERT_NE(D, nullptr);
    // The controls with data, in tab (insertion) order.
    std::vector<TView*> Data;
    for (int I = 0; I < static_cast<int>(D->Count()); ++I)
        if (TView* V = D->At(I); V->DataSize() > 0) Data.push_back(V);
    // One input line and five clusters. Their order is that of the fields in TDisplaySettings,
    // because the dialog's record is the controls' data laid end to end; moving a control in the
    // dialog would put values into the wrong fields.
    ASSERT_EQ(Data.size(), 6u);
    auto* Mask = dynamic_cast<TInputLine*>(Data[0]);
    ASSERT_NE(Mask, nullptr);
    EXPECT_EQ(Mask->MaxLen, 12);
    // Items per cluster, in the order of ShowHidden, SortKey, SortDescending, UpperCase and
    // ColumnFlags.
    const int Items[] = {1, 4, 1, 1, 4};
    for (int I = 0; I < 5; ++I) {
        auto* C = dynamic_cast<TCluster*>(Data[I + 1]);
        ASSERT_NE(C, nullptr) << I;
        EXPECT_EQ(C->DataSize(), 2u);
        EXPECT_EQ(C->ItemCount(), Items[I]) << I;
    }
    EXPECT_NE(dynamic_cast<TRadioButtons*>(Data[2]), nullptr);
    // Fewer fields than the block: the screen mode is left alone.
    EXPECT_EQ(D->DataSize(), offsetof(TDisplaySettings, ScreenMode));

    TDisplaySettings In;
    In.FileMask.Assign("*.TXT");
    In.ShowHidden = 1;
    // The last of the four radio buttons, counted from 0.
    In.SortKey = 3;
    In.SortDescending = 1;
    In.UpperCase = 0;
    // Bits 4 to 7 lie beyond the cluster's four items, so getting 0x00F5 back shows that the whole
    // word is kept and not just the bits with a check box.
    In.ColumnFlags = 0x00F5;
    In.ScreenMode = 0x100;
    D->SetData(&In);
    // The block is packed: its words are copied out before gtest binds them to references.
    TDisplaySettings Out;
    // Differs from the 0x100 in In, so the check at the end would notice a copy of In's mode as
    // well as any other write past the dialog's data.
    Out.ScreenMode = 0x1234;
    D->GetData(&Out);
    EXPECT_EQ(Out.FileMask.Text(), "*.TXT");
    EXPECT_EQ(uint16_t{Out.ShowHidden}, 1);
    EXPECT_EQ(uint16_t{Out.SortKey}, 3);
    EXPECT_EQ(uint16_t{Out.SortDescending}, 1);
    EXPECT_EQ(uint16_t{Out.UpperCase}, 0);
    EXPECT_EQ(uint16_t{Out.ColumnFlags}, 0x00F5);
    EXPECT_EQ(uint16_t{Out.ScreenMode}, 0x1234);
}

}  // namespace

namespace {

// "Edit Note": its data record is the one input line of 255 characters, one static text
// (not a label) is there for the entry's path, and Alt and a letter reach one control.
TEST_F(BuiltResources, EditNoteHoldsALineOf255AndAPlaceForThePath) {
    auto D = GetResource<TDialog>("EditNote");
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(D->Title, "Edit Note");
    int Lines = 0, Paths = 0;
    std::set<char> Hot;
    D->ForEach([&](TView* V) {
        // The comparison adds 1 or 0, so an input line of another length is not counted.
        if (auto* L = dynamic_cast<TInputLine*>(V)) Lines += L->MaxLen == 255;
        // A label is a static text too, so the second cast keeps labels out of the count.
        if (dynamic_cast<TStaticText*>(V) && !dynamic_cast<TLabel*>(V)) ++Paths;
        std::string Text;
        if (auto* L = dynamic_cast<TLabel*>(V)) Text = L->Text;
        if (auto* B = dynamic_cast<TButton*>(V)) Text = B->Title;
        if (const char C = HotKeyOf(Text)) {
            EXPECT_TRUE(Hot.insert(C).second) << Text;
        }
    });
    EXPECT_EQ(Lines, 1);
    EXPECT_EQ(Paths, 1);
    // One byte more than the 255 characters of the line, which also shows that no other control
    // adds data to the record.
    EXPECT_EQ(D->DataSize(), 256u);
    EXPECT_NE(dynamic_cast<TInputLine*>(D->Current), nullptr);  // the line has the focus
}

}  // namespace
