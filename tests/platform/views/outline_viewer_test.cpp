// The outline viewer over TOutline nodes: lines, graph, keys, mouse, walks, scroll bars.
#include <gtest/gtest.h>

#include "platform/views/outline.h"
#include "platform/views/scrollbar.h"
#include "support/screen_text.h"
#include "support/scripted_root.h"

namespace {

// Builds a node with children given in order.
std::unique_ptr<TNode> N(std::string_view Text, std::vector<std::unique_ptr<TNode>> Children = {},
                         bool Expanded = false) {
    // Linked from the last child to the first, since a node owns its next sibling. For DATA and
    // DOS the chain is first DOS, then DATA with DOS as its Next.
    std::unique_ptr<TNode> Chain;
    for (auto It = Children.rbegin(); It != Children.rend(); ++It) {
        (*It)->Next = std::move(Chain);
        Chain = std::move(*It);
    }
    // Next stays null here; the call that builds the parent fills it in.
    return std::make_unique<TNode>(Text, std::move(Chain), nullptr, Expanded);
}

// A braced list cannot be used for this, because its elements are const and a unique_ptr cannot be
// moved out of them. The fold pushes the nodes from left to right, which keeps their order.
template <class... T>
std::vector<std::unique_ptr<TNode>> Kids(T... Nodes) {
    std::vector<std::unique_ptr<TNode>> V;
    (V.push_back(std::move(Nodes)), ...);
    return V;
}

std::unique_ptr<TNode> SampleTree() {
    return N(
        "C:", Kids(N("DATA"), N("DOS", Kids(N("HELP"), N("SYS"))), N("UTIL", Kids(N("BIN", Kids(N("X"))))), N("GAMES")),
        true);
}

// Records what Selected and Focused were called with.
class TRecordingOutline : public TOutline {
public:
    using TOutline::TOutline;
    void Selected(int Line) override { SelectedLines.push_back(Line); }
    std::vector<int> SelectedLines;
};

class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bar goes in first because the outline's constructor takes a pointer to it. Root owns
        // both, so the two members are borrowed.
        VBar = Root.Insert(std::make_unique<TScrollBar>(TRect(20, 0, 21, 5)));
        Tree = Root.Insert(std::make_unique<TRecordingOutline>(TRect(0, 0, 20, 5), nullptr, VBar, SampleTree()));
        Tree->Select();
        Root.Redraw();
    }
    // The tree pane's rows only (the scroll bar's column cut off).
    std::string Pane() const { return ScreenPicture(Root.Buffer, TRect(0, 0, 20, 5)); }
    void Key(uint16_t Code) {
        TEvent E = TEvent::Key(Code);
        Root.HandleEvent(E);
    }
    void KeyChar(char C) { Key(CharKeyCode(static_cast<uint8_t>(C))); }

    TScriptedRoot Root{30, 6};
    TScrollBar* VBar = nullptr;
    TRecordingOutline* Tree = nullptr;
};

TEST_F(OutlineTest, DrawsTheGraphWithMarksForCollapsedBranches) {
    EXPECT_EQ(Pane(),
              "└──C:\n"
              "   ├──DATA\n"
              "   ├─+DOS\n"
              "   ├─+UTIL\n"
              "   └──GAMES\n");
    EXPECT_EQ(Tree->Limit.Y, 5);
    EXPECT_EQ(Tree->Limit.X, 11);  // "   ├──DATA" and "   └──GAMES"
}

TEST_F(OutlineTest, GraphShowsBarsForAncestorsWithSiblingsStillToCome) {
    Tree->ExpandAll(Tree->GetRoot());
    // The nodes were changed by a direct call instead of a key, so the viewer has to work out its
    // lines again before the walk.
    Tree->Update();
    std::vector<std::string> Lines;
    Tree->ForEach([&](TObject* Node, int Level, int, TOutlineViewer::TGraphBits Bits, uint16_t Flags) {
        // The graph comes as code page 437 bytes and is converted so that it can be compared with
        // the literals below.
        Lines.push_back(Cp437ToUtf8(Tree->GetGraph(Level, Bits, Flags)) + Tree->GetText(Node));
    });
    // HELP has a bar because UTIL still follows DOS. X has one for UTIL, which GAMES follows, but
    // a blank under BIN, the last child.
    EXPECT_EQ(Lines, (std::vector<std::string>{"└──C:", "   ├──DATA", "   ├──DOS", "   │  ├──HELP", "   │  └──SYS",
                                               "   ├──UTIL", "   │  └──BIN", "   │     └──X", "   └──GAMES"}));
}

TEST(OutlineGraph, CreateGraphTable) {
    struct Case {
        int Level;
        TOutlineViewer::TGraphBits Lines;
        uint16_t Flags;
        const char* Want;
    };
    // Bit N of Lines draws a bar at level N: 0b10 leaves level 0 blank and puts a bar at level 1,
    // while 0b101 has bars at levels 0 and 2. The "+" needs ovChildren without ovExpanded.
    const Case Cases[] = {
        {0, 0, ovLast, "└──"}, {0, 0, ovLast | ovChildren, "└─+"}, {0, 0, ovLast | ovChildren | ovExpanded, "└──"},
        {1, 0, 0, "   ├──"},   {2, 0b10, ovChildren, "   │  ├─+"}, {3, 0b101, ovLast, "│     │  └──"},
    };
    // The two threes are the cells taken by a level and by the end piece, so a graph at level 2 is
    // 9 cells wide.
    for (const Case& C : Cases)
        EXPECT_EQ(Cp437ToUtf8(TOutlineViewer::CreateGraph(C.Level, C.Lines, C.Flags, 3, 3, TOutlineViewer::GraphChars)),
                  C.Want)
            << C.Level << " " << C.Flags;
}

TEST_F(OutlineTest, FirstThatVisitsVisibleLinesInDisplayOrder) {
    Key(kbDown);
    Key(kbDown);
    KeyChar('+');  // DOS
    std::vector<std::string> Order;
    std::vector<int> Levels;
    TObject* Hit = Tree->FirstThat([&](TObject* Node, int Level, int Line, TOutlineViewer::TGraphBits, uint16_t) {
        Order.push_back(Tree->GetText(Node) + "@" + std::to_string(Line));
        Levels.push_back(Level);
        return Tree->GetText(Node) == "UTIL";
    });
    ASSERT_NE(Hit, nullptr);
    EXPECT_EQ(Tree->GetText(Hit), "UTIL");
    EXPECT_EQ(Order, (std::vector<std::string>{"C:@0", "DATA@1", "DOS@2", "HELP@3", "SYS@4", "UTIL@5"}));
    EXPECT_EQ(Levels, (std::vector<int>{0, 1, 1, 2, 2, 1}));
    EXPECT_EQ(Tree->FirstThat([](TObject*, int, int, TOutlineViewer::TGraphBits, uint16_t) { return false; }), nullptr);
    EXPECT_EQ(Tree->GetText(Tree->GetNode(4)), "SYS");
    EXPECT_EQ(Tree->GetNode(9), nullptr);
}

TEST_F(OutlineTest, PlusMinusAndStarExpandAndCollapseTheFocusedNode) {
    Key(kbDown);
    Key(kbDown);
    Key(kbDown);  // UTIL
    KeyChar('+');
    EXPECT_EQ(Tree->Limit.Y, 6);
    KeyChar('-');
    EXPECT_EQ(Tree->Limit.Y, 5);
    // Unlike "+", which opened BIN alone, the star opens the levels below as well: BIN and X bring
    // 5 lines to 7.
    KeyChar('*');  // UTIL, BIN
    EXPECT_EQ(Tree->Limit.Y, 7);
    EXPECT_EQ(Pane(),
              "└──C:\n"
              "   ├──DATA\n"
              "   ├─+DOS\n"
              "   ├──UTIL\n"
              "   │  └──BIN\n");
    Key(kbCtrlPgUp);
    KeyChar('*');
    EXPECT_EQ(Tree->Limit.Y, 9);
    KeyChar('-');  // the root: one line left
    EXPECT_EQ(Tree->Limit.Y, 1);
    // Rows below the last line are cleared, so nothing of the old tree stays on the screen.
    EXPECT_EQ(Pane(), "└─+C:\n\n\n\n\n");
}

TEST_F(OutlineTest, PlusOnANodeWithoutChildrenChangesNothing) {
    Key(kbDown);  // DATA
    KeyChar('+');
    EXPECT_EQ(Tree->Limit.Y, 5);
    // DATA keeps its plain "──": without children it does not turn into a branch.
    EXPECT_EQ(ScreenPicture(Root.Buffer, TRect(0, 0, 20, 2)), "└──C:\n   ├──DATA\n");
}

TEST_F(OutlineTest, NavigationKeysMoveTheFocus) {
    Key(kbCtrlPgUp);
    KeyChar('*');  // 9 lines in a pane of 5
    struct Case {
        uint16_t Key;
        int Foc;
        int DeltaY;
    };
    // The cases run on from one another, so their order matters. Home and End go to the first and
    // last line in the pane, not in the tree: End gives 4 at the top, Home gives 4 once scrolled
    // by 4. A page is 4 lines, one less than the pane, and the result is held between 0 and 8.
    const Case Cases[] = {
        {kbDown, 1, 0},     {kbRight, 2, 0}, {kbEnd, 4, 0},   {kbDown, 5, 1},  {kbPgDn, 8, 4},  {kbDown, 8, 4},
        {kbHome, 4, 4},     {kbUp, 3, 3},    {kbLeft, 2, 2},  {kbPgUp, 0, 0},  {kbUp, 0, 0},    {kbCtrlPgDn, 8, 4},
        {kbCtrlPgUp, 0, 0}, {kbCtrlX, 1, 0}, {kbCtrlE, 0, 0}, {kbCtrlC, 4, 0}, {kbCtrlR, 0, 0},
    };
    for (const Case& C : Cases) {
        Key(C.Key);
        EXPECT_EQ(Tree->Foc, C.Foc) << std::hex << C.Key;
        EXPECT_EQ(Tree->Delta.Y, C.DeltaY) << std::hex << C.Key;
    }
}

TEST_F(OutlineTest, CursorGoesToTheTextOfTheFocusedLine) {
    Key(kbDown);
    // The text starts right after the graph, three cells per level: column 3 for the root, column
    // 6 for its children.
    EXPECT_EQ(Tree->Cursor, (TPoint{6, 1}));
    Key(kbCtrlPgUp);
    EXPECT_EQ(Tree->Cursor, (TPoint{3, 0}));
    EXPECT_EQ(Tree->GraphWidth(1), 6);
    EXPECT_EQ(Tree->GraphWidth(7), 0);
}

TEST_F(OutlineTest, UpdateKeepsTheFocusInRangeAfterACollapse) {
    Key(kbCtrlPgUp);
    KeyChar('*');
    Key(kbCtrlPgDn);  // GAMES, line 8, the view scrolled to line 4
    // Nine lines in a pane of five can be scrolled by 4 at most.
    ASSERT_EQ(Tree->Delta.Y, 4);
    Tree->Adjust(Tree->GetRoot(), false);
    Tree->Update();
    EXPECT_EQ(Tree->Limit.Y, 1);
    EXPECT_EQ(Tree->Foc, 0);
    EXPECT_EQ(Tree->Delta.Y, 0);
}

TEST_F(OutlineTest, EnterAndDoubleClickCallSelected) {
    Key(kbDown);
    Key(kbEnter);
    Key(kbCtrlEnter);
    TEvent Double = TEvent::MouseAt(evMouseDown, {8, 3}, mbLeftButton, true);
    // The release is queued before the press is handled, because following the press takes further
    // mouse events from this queue.
    Root.Feed(TEvent::MouseAt(evMouseUp, {8, 3}, 0));
    Root.HandleEvent(Double);
    EXPECT_EQ(Tree->SelectedLines, (std::vector<int>{1, 1, 3}));
}

TEST_F(OutlineTest, ClickOnTheGraphTogglesAndOnTheTextOnlyFocuses) {
    Root.Click(9, 2);  // DOS's text
    Root.RunScript();
    EXPECT_EQ(Tree->Foc, 2);
    EXPECT_EQ(Tree->Limit.Y, 5);
    // At level 1 the graph fills columns 0 to 5 and the text begins at 6, so column 5 is still
    // graph and column 9 above was text.
    Root.Click(5, 2);  // its "+"
    Root.RunScript();
    EXPECT_EQ(Tree->Limit.Y, 7);
    EXPECT_NE(Pane().find("   ├──DOS\n   │  ├──HELP"), std::string::npos);
    // Column 4 is the line before the mark: the whole graph reacts, not just the "+".
    Root.Click(4, 2);
    Root.RunScript();
    EXPECT_EQ(Tree->Limit.Y, 5);
}

TEST_F(OutlineTest, DragFollowsTheMouseAndScrollsAtTheEdge) {
    Key(kbCtrlPgUp);
    KeyChar('*');
    Root.Mouse(evMouseDown, 8, 1);
    Root.Mouse(evMouseMove, 8, 4);
    Root.Mouse(evMouseMove, 8, 5);  // below the pane: one line further
    Root.Mouse(evMouseMove, 8, 5);
    Root.Mouse(evMouseUp, 8, 5);
    Root.RunScript();
    EXPECT_EQ(Tree->Foc, 6);
    EXPECT_EQ(Tree->Delta.Y, 2);
    EXPECT_EQ(VBar->Value, 2);
}

TEST_F(OutlineTest, ColoursFollowFocusSelectionAndCollapsedBranches) {
    // The root has no palette, so attributes are the outline's own entries mapped once.
    auto AttrOf = [&](int Line) { return Root.AttrAt(8, Line); };
    Key(kbDown);
    EXPECT_EQ(AttrOf(1), 7);          // focused line
    EXPECT_EQ(AttrOf(2), 8);          // DOS: collapsed with children
    EXPECT_EQ(Root.AttrAt(4, 2), 6);  // its graph in the normal colour
    EXPECT_EQ(AttrOf(4), 6);          // GAMES: normal
    // Takes the focus away while the view stays selected, so the line is still marked but in
    // another colour.
    Tree->SetState(sfFocused, false);
    EXPECT_EQ(AttrOf(1), 3);  // selected, not focused
}

TEST_F(OutlineTest, ScrollBarsShowOnlyWhileSelectedInAnActiveOwner) {
    EXPECT_TRUE(VBar->GetState(sfVisible));
    auto Owned = std::make_unique<TView>(TRect(25, 0, 26, 1));
    TView* Other = Owned.get();
    // Set before Select, since a view needs this option to take the selection from the outline.
    Other->Options |= ofSelectable;
    Root.Insert(std::move(Owned));
    Other->Select();
    EXPECT_FALSE(VBar->GetState(sfVisible));
    Tree->Select();
    EXPECT_TRUE(VBar->GetState(sfVisible));
    // The outline is still selected at this point, so the bar is hidden because the owner is
    // inactive.
    Root.SetState(sfActive, false);
    EXPECT_FALSE(VBar->GetState(sfVisible));
}

TEST_F(OutlineTest, WheelScrollsWithoutMovingTheFocus) {
    Key(kbCtrlPgUp);
    KeyChar('*');
    TEvent W = TEvent::MouseAt(evMouseWheel, {5, 2}, 0);
    W.Mouse.Wheel = mwDown;
    Root.HandleEvent(W);
    EXPECT_EQ(Tree->Foc, 0);
    EXPECT_EQ(Tree->Delta.Y, 3);
}

// A chain of Wide siblings "S" whose first holds a single line of Tall nodes "D".
std::unique_ptr<TNode> WideAndDeep(int Wide, int Tall) {
    std::unique_ptr<TNode> Siblings;
    // Each new node takes the chain so far as its Next, so the last one made is the first sibling.
    for (int I = 0; I < Wide; ++I) Siblings = std::make_unique<TNode>("S", nullptr, std::move(Siblings));
    std::unique_ptr<TNode> Deep;
    for (int I = 0; I < Tall; ++I) Deep = std::make_unique<TNode>("D", std::move(Deep));
    // Needs at least one sibling: with Wide at 0 the pointer is null. Tall may be 0, which leaves
    // the first sibling without children.
    Siblings->ChildList = std::move(Deep);
    return Siblings;
}

TEST(OutlineNodes, ReleasingLongChainsAndDeepTreesNeedsNoDeepStack) {
    // A recursive release would need a stack frame per node: a million frames overflow
    // any thread's stack, so this ends the test program unless the release is flat.
    constexpr int Count = 1'000'000;
    // One long run goes through Next and the other through ChildList, so a release that is flat in
    // just one direction would still fail here.
    std::unique_ptr<TNode> Tree = WideAndDeep(Count, Count);
    Tree.reset();
}

TEST(OutlineNodes, WalksOfLongChainsAndDeepTreesNeedNoDeepStack) {
    constexpr int Wide = 50'000, Tall = 1'000;
    std::unique_ptr<TNode> Siblings = WideAndDeep(Wide, Tall);

    TOutline Tree(TRect(0, 0, 10, 5), nullptr, nullptr, std::make_unique<TNode>("R", std::move(Siblings)));
    // Nodes made without the last argument are expanded, so all of them count as lines: 1 + 50,000
    // + 1,000.
    EXPECT_EQ(Tree.Limit.Y, 1 + Wide + Tall);
    int Deepest = 0;
    Tree.ForEach(
        [&](TObject*, int Level, int, TOutlineViewer::TGraphBits, uint16_t) { Deepest = std::max(Deepest, Level); });
    // R is level 0 and its siblings level 1, so the chain of "D" nodes runs from level 2 to 1,001.
    EXPECT_EQ(Deepest, Tall + 1);
    // The "D" nodes follow directly after the first "S", so the last line, 51,000, is the last
    // sibling.
    EXPECT_EQ(Tree.GetText(Tree.GetNode(Wide + Tall)), "S");
}

TEST(OutlineNodes, EmptyOutlineDrawsBlankAndIgnoresKeys) {
    TScriptedRoot Root{10, 3};
    // With a null root there are no lines and no focused node, and drawing, moving and expanding
    // have to cope with that.
    auto* Tree = Root.Insert(std::make_unique<TOutline>(TRect(0, 0, 10, 3), nullptr, nullptr, nullptr));
    Tree->Select();
    Root.Redraw();
    TEvent E = TEvent::Key(kbDown);
    Root.HandleEvent(E);
    TEvent P = TEvent::Key(CharKeyCode('+'));
    Root.HandleEvent(P);
    EXPECT_EQ(Tree->Foc, 0);
    EXPECT_EQ(TrimRight(Root.Utf8Row(0)), "");
}

}  // namespace

namespace {

TEST(OutlineStream, RoundTripKeepsTreeExpansionAndFocus) {
    // The stream finds classes through their registration, so this has to come before Put and
    // GetAs.
    RegisterOutline();
    TOutline Tree(TRect(1, 2, 21, 8), nullptr, nullptr, SampleTree());
    Tree.Adjust(Tree.GetNode(2), true);  // DOS
    // Set directly to HELP's line, which is visible because DOS has just been expanded.
    Tree.Foc = 3;
    TMemoryStream S;
    S.Put(&Tree);
    ASSERT_EQ(S.Status, stOk);
    S.Seek(0);
    auto Loaded = S.GetAs<TOutline>();
    ASSERT_TRUE(Loaded);
    // Reading must use up exactly the bytes that were written; otherwise the next object in a
    // longer stream would start at the wrong place.
    EXPECT_EQ(S.GetPos(), S.GetSize());
    Loaded->Awaken();
    EXPECT_EQ(Loaded->GetBounds(), TRect(1, 2, 21, 8));
    EXPECT_EQ(Loaded->Foc, 3);
    std::vector<std::string> Want, Got;
    Tree.Update();
    Tree.ForEach([&](TObject* N, int Level, int, TOutlineViewer::TGraphBits, uint16_t F) {
        // Level and flags are part of the text, so a lost expansion or a child under the wrong
        // parent shows up even when the names agree.
        Want.push_back(Tree.GetText(N) + std::to_string(Level) + std::to_string(F));
    });
    Loaded->ForEach([&](TObject* N, int Level, int, TOutlineViewer::TGraphBits, uint16_t F) {
        Got.push_back(Loaded->GetText(N) + std::to_string(Level) + std::to_string(F));
    });
    EXPECT_EQ(Got, Want);
    EXPECT_EQ(Loaded->Limit.Y, 7);
}

TEST(OutlineStream, DamagedTreesAreRefused) {
    TOutline Empty(TRect(0, 0, 10, 5), nullptr, nullptr, nullptr);
    TMemoryStream Head;
    Empty.TOutlineViewer::Store(Head);  // the viewer part only
    // Puts hand-written tree bytes behind a valid viewer part, so that a failure can come from the
    // tree alone.
    auto WithTail = [&](std::vector<uint8_t> Tail) {
        std::vector<uint8_t> B = Head.Bytes();
        B.insert(B.end(), Tail.begin(), Tail.end());
        return B;
    };
    // The number of children takes two bytes, the low one first: 5, 0 is five and 0xFF, 0xFF is
    // 65,535.
    const std::vector<uint8_t> Cases[] = {
        WithTail({1, 1, 'R', 1, 5, 0}),        // five children promised, none there
        WithTail({1, 1, 'R', 1, 0xFF, 0xFF}),  // far too many children
    };
    for (const auto& Bytes : Cases) {
        TMemoryStream S(Bytes);
        TOutline T(S);
        // The constructor reports damage through the stream's status, and the null root shows that
        // no half-read tree is kept.
        EXPECT_NE(S.Status, stOk);
        EXPECT_EQ(T.Root, nullptr);
    }
    // The same layout with one child promised and present. That it loads shows the cases above
    // fail because of their counts and not because of the hand-made bytes.
    TMemoryStream Fine(WithTail({1, 1, 'R', 1, 1, 0, 1, 'C', 0, 0, 0}));
    TOutline T(Fine);
    EXPECT_EQ(Fine.Status, stOk);
    ASSERT_TRUE(T.Root);
    EXPECT_EQ(T.Root->ChildList->Text, "C");
}

}  // namespace
