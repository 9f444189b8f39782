// Menus through the object streams: round trips of bar and box, and damaged data.
#include <gtest/gtest.h>

#include "platform/core/stream_types.h"
#include "platform/menus/menus.h"

namespace {

// Writes menu bars and boxes to a memory stream, reads them back and compares the two trees item
// by item. One hand-built tree, with a separator and a submenu inside a submenu, feeds the round
// trips, and a recursive comparison walks both copies in step. The stream has to be rewound
// between writing and reading. The last test leaves the views out and hands raw bytes, broken and
// well formed, straight to the menu reader.
std::unique_ptr<TMenu> SampleMenu() {
    return NewMenu(
        TSubMenu("~F~ile", kbAltF, 7) + NewItem("~L~og disk...", "F3", kbF3, 30, 1001) + NewLine() +
            NewItem("E~x~it", "Alt+X", kbAltX, 1, 1002),
        NewSubMenu("~O~ptions", 8, NewMenu(NewSubMenu("~S~creen", 9, NewMenu(NewItem("~L~ines", "", kbNoKey, 118))))),
        NewItem("~A~bout", "", kbNoKey, 5000));
}

void ExpectSameMenu(const TMenu& A, const TMenu& B) {
    // Fatal, because the loop indexes both lists with one counter.
    ASSERT_EQ(A.Items.size(), B.Items.size());
    for (size_t I = 0; I < A.Items.size(); ++I) {
        const TMenuItem &X = A.Items[I], &Y = B.Items[I];
        EXPECT_EQ(X.Name, Y.Name);
        EXPECT_EQ(X.Command, Y.Command);
        EXPECT_EQ(X.Disabled, Y.Disabled);
        EXPECT_EQ(X.KeyCode, Y.KeyCode);
        EXPECT_EQ(X.HelpCtx, Y.HelpCtx);
        EXPECT_EQ(X.Param, Y.Param);
        // Also fatal: the next line dereferences both submenus after testing just one of them.
        ASSERT_EQ(X.SubMenu != nullptr, Y.SubMenu != nullptr) << X.Name;
        if (X.SubMenu) ExpectSameMenu(*X.SubMenu, *Y.SubMenu);
    }
}

class MenuStreamTest : public ::testing::Test {
protected:
    // Get can rebuild a menu view from its stored type number once the type is registered.
    void SetUp() override { RegisterMenus(); }
};

TEST_F(MenuStreamTest, BarRoundTripKeepsTheWholeTreeAndTheView) {
    TMenuBar Bar(TRect(0, 0, 80, 1), SampleMenu());
    Bar.HelpCtx = 42;
    TMemoryStream S;
    S.Put(&Bar);
    ASSERT_EQ(S.Status, stOk);
    // The stored object starts with its type number as a word, low byte first.
    EXPECT_EQ(S.Bytes()[0] | (S.Bytes()[1] << 8), StreamType::MenuBar);
    S.Seek(0);
    auto Loaded = S.GetAs<TMenuBar>();
    ASSERT_TRUE(Loaded);
    EXPECT_EQ(S.Status, stOk);
    EXPECT_EQ(Loaded->GetBounds(), TRect(0, 0, 80, 1));
    EXPECT_EQ(Loaded->HelpCtx, 42);
    EXPECT_TRUE(Loaded->Options & ofPreProcess);
    ExpectSameMenu(*Bar.Menu, *Loaded->Menu);
    EXPECT_EQ(S.GetPos(), S.GetSize());
    // The stored form: the view's fields, then the first item of the first submenu.
    TMemoryStream Plain;
    // The qualified call bypasses the bar's own Store, so Plain holds the view's part alone and
    // its length tells where the menu begins.
    static_cast<const TView&>(Bar).TView::Store(Plain);
    size_t At = 2 + Plain.Bytes().size();
    // Tag 1, name length 6 and the name, command 0, not disabled, key 0x2100 with the low byte
    // first, help context 7.
    const std::vector<uint8_t> FileItem = {1, 6, '~', 'F', '~', 'i', 'l', 'e', 0, 0, 0, 0x00, 0x21, 7, 0};
    EXPECT_TRUE(std::equal(FileItem.begin(), FileItem.end(), S.Bytes().begin() + static_cast<std::ptrdiff_t>(At)));
}

TEST_F(MenuStreamTest, LoadedItemsFollowTheCommandSetInForce) {
    TCommandSet Saved = TView::GetCommands();
    TView::DisableCommand(30);
    TMenuBar Bar(TRect(0, 0, 80, 1), SampleMenu());
    ASSERT_TRUE(Bar.Menu->Items[0].SubMenu->Items[0].Disabled);
    TMemoryStream S;
    S.Put(&Bar);
    TView::EnableCommand(30);
    // Exit was enabled when it was stored. Disabling it before the load shows that the flag is
    // worked out afresh and not taken from the stream.
    TView::DisableCommand(1);
    S.Seek(0);
    auto Loaded = S.GetAs<TMenuBar>();
    // Restored ahead of the checks, since a failing ASSERT returns from the test at once.
    TView::SetCommands(Saved);
    ASSERT_TRUE(Loaded);
    EXPECT_FALSE(Loaded->Menu->Items[0].SubMenu->Items[0].Disabled);
    EXPECT_TRUE(Loaded->Menu->Items[0].SubMenu->Items[2].Disabled);
}

TEST_F(MenuStreamTest, BoxRoundTripKeepsItsPlace) {
    TMenuBox Box(TRect(3, 2, 80, 25), SampleMenu());
    TMemoryStream S;
    S.Put(&Box);
    S.Seek(0);
    auto Loaded = S.GetAs<TMenuBox>();
    ASSERT_TRUE(Loaded);
    EXPECT_EQ(Loaded->GetBounds(), Box.GetBounds());
    EXPECT_EQ(Loaded->GetBounds().A, (TPoint{3, 2}));
    ExpectSameMenu(*Box.Menu, *Loaded->Menu);
}

TEST_F(MenuStreamTest, DamagedMenusAreRefused) {
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
    };
    // A submenu item: tag, name "~A~", command 0, enabled, key 0, help 0, then its items.
    auto Nested = [](int Depth) {
        std::vector<uint8_t> B;
        for (int I = 0; I < Depth; ++I) B.insert(B.end(), {1, 3, '~', 'A', '~', 0, 0, 0, 0, 0, 0, 0});
        // One end mark per list: Nested(3) is three items of 12 bytes, then four zeros for the top
        // list and three submenus.
        B.insert(B.end(), static_cast<size_t>(Depth + 1), 0);
        return B;
    };
    const Case Cases[] = {
        {"bad tag", {7}},
        {"cut short", {1, 3, '~', 'A'}},
        {"too deep", Nested(20)},
    };
    for (const Case& C : Cases) {
        TMemoryStream S(C.Bytes);
        EXPECT_EQ(ReadMenu(S), nullptr) << C.What;
        EXPECT_NE(S.Status, stOk) << C.What;
    }
    TMemoryStream Fine(Nested(3));
    auto M = ReadMenu(Fine);
    ASSERT_TRUE(M);
    EXPECT_TRUE(M->Items[0].SubMenu->Items[0].SubMenu->Items[0].IsSubMenu());
}

}  // namespace
