// The menu bar and its boxes on an in-memory screen: drawing, keys, mouse, command sets.
#include <gtest/gtest.h>

#include "platform/menus/menus.h"
#include "support/scripted_root.h"

namespace {

// Drives a menu bar with scripted keys and mouse events and checks the screen, the colours and the
// commands that come out. The fixture builds a bar with two submenus and one plain command on a 40
// by 12 root. A test queues its input first and then calls Run, which plays it; probes queued
// between the events look at the screen while the menu is still open. Chosen commands collect in
// the root's PutCommands, in order. The set of enabled commands is shared by all views, so it is
// saved before each test and put back afterwards.
constexpr uint16_t cmOpenLog = 300;
constexpr uint16_t cmAboutBox = 301;
constexpr uint16_t cmSoon = 40;  // below 256, so it can be disabled

// Attributes are the palette indices themselves: the root has no palette.
constexpr uint8_t Normal = 2, Disabled = 3, Hot = 4, Selected = 5, SelectedHot = 7;

class MenuTest : public ::testing::Test {
protected:
    // The bar is inserted after the plain view that fills the root, and the root is drawn once so
    // that tests can read the screen before running a script.
    void SetUp() override {
        Saved = TView::GetCommands();
        TView::EnableCommand(cmSoon);
        // Something under the menus, so that a closed box leaves blank cells behind.
        Root.Insert(std::make_unique<TView>(TRect(0, 0, 40, 12)));
        Bar = Root.Insert(std::make_unique<TMenuBar>(
            TRect(0, 0, 40, 1),
            NewMenu(TSubMenu("~F~ile", kbAltF) + NewItem("~O~pen log...", "F3", kbF3, cmOpenLog, 1001) +
                        NewItem("~S~oon", "", kbNoKey, cmSoon) + NewLine() + NewItem("E~x~it", "Alt+X", kbAltX, cmQuit),
                    TSubMenu("~W~indow", kbF9) + NewItem("~T~ile", "", kbNoKey, cmTile) +
                        NewSubMenu("~M~ore", hcNoContext, NewMenu(NewItem("~A~bout", "", kbNoKey, cmAboutBox))),
                    NewItem("~H~elp", "", kbNoKey, cmAboutBox))));
        Root.Redraw();
    }
    void TearDown() override { TView::SetCommands(Saved); }

    // Records the top rows of the screen when the script reaches this point.
    void Snap(int Rows = 7) {
        // Queues the picture rather than taking it now: Seen gets its entry when the script
        // arrives here. Rows is captured by value because this call has returned by then.
        Root.Probe([this, Rows] { Seen.push_back(ScreenPicture(Root.Buffer, TRect(0, 0, 40, Rows))); });
    }
    void Run() { Root.RunScript(); }

    TScriptedRoot Root{40, 12};
    // Owned by Root, which took the bar over in Insert.
    TMenuBar* Bar = nullptr;
    TCommandSet Saved;
    std::vector<std::string> Seen;
};

// The frame starts one column left of the title. Item text starts at column 3, so column 4 of a
// row is its second letter.
const char* const FileBox =
    "  File  Window  Help\n"
    " ┌─────────────────┐\n"
    " │ Open log...  F3 │\n"
    " │ Soon            │\n"
    " ├─────────────────┤\n"
    " │ Exit      Alt+X │\n"
    " └─────────────────┘\n";

// The empty lines at the end are there because Snap records seven rows by default.
const char* const WindowBox =
    "  File  Window  Help\n"
    "       ┌────────┐\n"
    "       │ Tile   │\n"
    "       │ More ► │\n"
    "       └────────┘\n"
    "\n"
    "\n";

const char* const Closed = "  File  Window  Help\n\n\n\n\n\n\n";

TEST_F(MenuTest, BarShowsItemsWithHotLetters) {
    EXPECT_EQ(TrimRight(Root.Utf8Row(0)), "  File  Window  Help");
    EXPECT_EQ(Root.AttrAt(2, 0), Hot);     // F
    EXPECT_EQ(Root.AttrAt(3, 0), Normal);  // i
    EXPECT_EQ(Root.AttrAt(8, 0), Hot);     // W
}

TEST_F(MenuTest, ShortcutKeysBecomeCommandsWithoutOpeningTheMenu) {
    // Neither key belongs to an item of the bar itself: both are found inside File's submenu while
    // it stays closed.
    Root.Key(kbAltX);
    Root.Key(kbF3);
    Run();
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmQuit, cmOpenLog}));
    EXPECT_EQ(TrimRight(Root.Utf8Row(1)), "");
}

TEST_F(MenuTest, ShortcutOfADisabledCommandIsIgnored) {
    TView::DisableCommand(cmQuit);
    // Sent directly instead of through the script, so that the test can see the event is still a
    // key press and was not used up.
    TEvent E = TEvent::Key(kbAltX);
    Root.HandleEvent(E);
    EXPECT_EQ(E.What, evKeyDown);
    EXPECT_TRUE(Root.PutCommands.empty());
}

TEST_F(MenuTest, AltLetterPullsDownTheBoxAndEnterChoosesTheItem) {
    Root.Key(kbAltF);
    Snap();
    Root.Probe([this] { EXPECT_EQ(Root.AttrAt(2, 0), SelectedHot); });
    Root.Probe([this] { EXPECT_EQ(Root.AttrAt(4, 2), Selected); });  // "Open log..." first
    // From "Open log..." to Soon, which is why cmSoon is expected.
    Root.Key(kbDown);
    Root.Key(kbEnter);
    Run();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0], FileBox);
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmSoon}));
    // The box is gone and the bar shows no highlight once the menu is left.
    EXPECT_EQ(TrimRight(Root.Utf8Row(1)), "");
    EXPECT_EQ(Root.AttrAt(2, 0), Hot);
}

TEST_F(MenuTest, UpWrapsPastTheSeparatorAndHotLettersChooseInTheBox) {
    Root.Key(kbAltF);
    Root.Key(kbUp);                                                  // wraps to Exit
    // Column 5, because column 4 holds the hot letter x, which has a colour of its own.
    Root.Probe([this] { EXPECT_EQ(Root.AttrAt(5, 5), Selected); });  // the i of Exit
    Root.Key(kbUp);                                                  // skips the line to Soon
    Root.Probe([this] { EXPECT_EQ(Root.AttrAt(4, 3), Selected); });
    // The hot letter picks "Open log..." although Soon is highlighted.
    Root.Key('o');
    Run();
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmOpenLog}));
}

TEST_F(MenuTest, F10HighlightsTheBarAndEscLeavesLevelByLevel) {
    // Highlights File but opens nothing, so the first picture equals the closed bar.
    Root.Key(kbF10);
    Snap();
    Root.Probe([this] { EXPECT_EQ(Root.AttrAt(2, 0), SelectedHot); });
    Root.Key(kbRight);
    Root.Key(kbEnter);  // pulls down Window
    Snap();
    Root.Key(kbEsc);  // back to the bar, still running
    Snap();
    Root.Probe([this] { EXPECT_EQ(Root.AttrAt(8, 0), SelectedHot); });
    // The second Esc leaves the bar itself, and Window loses its highlight.
    Root.Key(kbEsc);
    Run();
    ASSERT_EQ(Seen.size(), 3u);
    EXPECT_EQ(Seen[0], Closed);
    EXPECT_EQ(Seen[1], WindowBox);
    EXPECT_EQ(Seen[2], Closed);
    EXPECT_TRUE(Root.PutCommands.empty());
    EXPECT_EQ(Root.AttrAt(8, 0), Hot);
}

TEST_F(MenuTest, ArrowsAcrossTheBarKeepTheBoxesOpen) {
    Root.Key(kbAltF);
    Root.Key(kbRight);
    Snap();
    Root.Key(kbLeft);
    Snap();
    Root.Key(kbLeft);  // wraps to Help, a command: nothing pulls down
    Snap();
    // Help is highlighted with no box open, so Enter sends its command directly.
    Root.Key(kbEnter);
    Run();
    ASSERT_EQ(Seen.size(), 3u);
    EXPECT_EQ(Seen[0], WindowBox);
    EXPECT_EQ(Seen[1], FileBox);
    EXPECT_EQ(Seen[2], Closed);
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmAboutBox}));
}

TEST_F(MenuTest, AltLetterOfAnotherBarItemAndShortcutsWorkWhileABoxIsOpen) {
    Root.Key(kbAltF);
    Root.Key(kbAltW);  // File's box closes, Window's opens
    Snap();
    // Window's box has no item with this key; the search covers the whole menu.
    Root.Key(kbAltX);  // Exit's shortcut, from inside Window's box
    Run();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0], WindowBox);
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmQuit}));
    EXPECT_EQ(TrimRight(Root.Utf8Row(1)), "");
}

TEST_F(MenuTest, ASubmenusOwnKeyPullsItDown) {
    Root.Key(kbF9);  // Window's key
    Snap();
    // The first Esc closes the box, the second leaves the bar.
    Root.Key(kbEsc);
    Root.Key(kbEsc);
    Run();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0], WindowBox);
}

TEST_F(MenuTest, NestedSubmenuOpensBesideItsItem) {
    Root.Key(kbAltW);
    Root.Key('m');
    // Six rows, to match the picture below. The inner box opens on the row of More, and its left
    // frame lands on column 16, over the right frame of the outer box. The blank at column 15
    // belongs to the inner box and cuts into the outer bottom line.
    Snap(6);
    Root.Key(kbEnter);
    Run();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0],
              "  File  Window  Help\n"
              "       ┌────────┐\n"
              "       │ Tile   │\n"
              "       │ More ► ┌───────┐\n"
              "       └─────── │ About │\n"
              "                └───────┘\n");
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmAboutBox}));
}

TEST_F(MenuTest, DisabledItemsAreDimmedAndCannotBeChosen) {
    TView::DisableCommand(cmSoon);
    // The broadcast tells the menu that the command set has changed, so that it updates its items
    // before the box is drawn.
    TEvent Changed;
    Changed.What = evBroadcast;
    Changed.Message.Command = cmCommandSetChanged;
    Root.HandleEvent(Changed);
    Root.Key(kbAltF);
    Root.Probe([this] { EXPECT_EQ(Root.AttrAt(4, 3), Disabled); });
    Root.Key(kbDown);
    Root.Probe([this] { EXPECT_EQ(Root.AttrAt(4, 3), 6); });  // highlighted but disabled
    // Neither Enter nor the hot letter may choose the dimmed item. The menu is therefore still
    // open afterwards and takes two Escs to leave.
    Root.Key(kbEnter);
    Root.Key('s');
    Root.Key(kbEsc);
    Root.Key(kbEsc);
    Run();
    EXPECT_TRUE(Root.PutCommands.empty());
}

TEST_F(MenuTest, ClickOnTheBarPullsDownAndAClickOnAnItemChooses) {
    // Column 9 is the i of Window; in the box below, column 10 of row 2 is the i of Tile.
    Root.Click(9, 0);  // Window
    Snap();
    Root.Click(10, 2);  // Tile
    Run();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0], WindowBox);
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmTile}));
}

TEST_F(MenuTest, DragFromTheBarIntoTheBoxChoosesOnRelease) {
    Root.Mouse(evMouseDown, 2, 0);
    Root.Mouse(evMouseMove, 9, 0);  // over to Window: its box replaces File's
    Snap();
    Root.Mouse(evMouseMove, 10, 2);
    // The release alone chooses the item; no second press is needed.
    Root.Mouse(evMouseUp, 10, 2);
    Run();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0], WindowBox);
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmTile}));
}

TEST_F(MenuTest, ClickOutsideClosesEverything) {
    Root.Key(kbAltF);
    // Outside both the bar and the box. One click leaves all levels, where Esc would take two
    // presses.
    Root.Click(30, 10);
    Snap();
    Run();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0], Closed);
    EXPECT_TRUE(Root.PutCommands.empty());
}

TEST_F(MenuTest, MenuCommandOpensTheBarAndHelpContextFollowsTheItem) {
    Root.Feed(TEvent::Command(cmMenu));
    Root.Key(kbEnter);
    // Checked from a probe because the context comes from the highlighted item and so has to be
    // read while the box is open.
    Root.Probe([this] { EXPECT_EQ(Root.GetHelpCtx(), 1001); });  // Open log... in File
    Root.Key(kbEsc);
    Root.Key(kbEsc);
    Run();
    EXPECT_TRUE(Root.PutCommands.empty());
}

TEST(MenuBuilders, HotLettersAndKinds) {
    auto M =
        NewMenu(NewItem("E~x~it", "Alt+X", kbAltX, cmQuit), NewLine(), NewSubMenu("~M~ore", hcNoContext, NewMenu()));
    ASSERT_EQ(M->Items.size(), 3u);
    // The marked letter is returned in upper case, although the text has a small x.
    EXPECT_EQ(M->Items[0].HotChar(), 'X');
    EXPECT_TRUE(M->Items[1].IsSeparator());
    EXPECT_TRUE(M->Items[2].IsSubMenu());
    EXPECT_EQ(M->Items[2].HotChar(), 'M');
    // An item without a name has no hot letter and gives 0.
    EXPECT_EQ(TMenuItem{}.HotChar(), 0);
}

}  // namespace
