// The directory tree of a browser window: its lines, expanding and collapsing, the
// type-ahead, the announcements of the focused directory and the release of nodes.
#include <gtest/gtest.h>

#include <new>

#include "browser_fixture.h"
#include "platform/views/palettes.h"
#include "platform/views/window.h"

namespace {

// C:, then DATA (with OLD below it) and DOS (with HELP) in that order, UTIL without
// subdirectories and EMPTY without entries; files between them.
std::vector<TEntryPlan> Sample() {
    return {Dir("DATA", {Dir("OLD", {File("A.TXT")}), File("NEW.TXT")}), File("README.TXT"),
            Dir("DOS", {File("CMD.EXE"), Dir("HELP", {File("H.HLP")})}), Dir("UTIL", {File("X.COM")}), Dir("EMPTY")};
}

TEvent Key(uint16_t Code) { return TEvent::Key(Code, 0); }

using BrowserTree = BrowserTest;

TEST_F(BrowserTree, LinesInCatalogueOrderExpandAndCollapse) {
    TLogWindow& W = Open(MakeDisk(Sample()));
    using L = std::vector<std::string>;
    EXPECT_EQ(TreeLines(W), (L{"└──C:", "   ├─+DATA", "   ├─+DOS", "   ├──UTIL", "   └──EMPTY"}));

    Keys({kbDown});
    Type("+");
    EXPECT_EQ(TreeLines(W), (L{"└──C:", "   ├──DATA", "   │  └──OLD", "   ├─+DOS", "   ├──UTIL", "   └──EMPTY"}));
    Type("-");
    EXPECT_EQ(TreeLines(W).size(), 5u);
    Type("\\");  // expands a collapsed directory
    EXPECT_EQ(TreeLines(W)[2], "   │  └──OLD");
    Type("\\");  // and leaves an expanded one alone
    EXPECT_EQ(TreeLines(W).size(), 6u);

    // "*" on DOS expands everything below it.
    Keys({kbDown, kbDown});
    Type("*");
    EXPECT_EQ(TreeLines(W),
              (L{"└──C:", "   ├──DATA", "   │  └──OLD", "   ├──DOS", "   │  └──HELP", "   ├──UTIL", "   └──EMPTY"}));
    // "+" on an expanded node builds its children anew, all collapsed.
    Keys({kbCtrlPgUp});
    Type("+");
    EXPECT_EQ(TreeLines(W), (L{"└──C:", "   ├─+DATA", "   ├─+DOS", "   ├──UTIL", "   └──EMPTY"}));
    Type("*");
    EXPECT_EQ(TreeLines(W).size(), 7u);
    Keys({kbDown, kbDown, kbDown});

    // A click on DATA's graph collapses it; a second click expands it again.
    const TPoint DataGraph = W.Tree->MakeGlobal({4, 1});
    Term->Click(DataGraph);
    App->ProcessEvents();
    EXPECT_EQ(TreeLines(W)[1], "   ├─+DATA");
    EXPECT_EQ(TreeLines(W).size(), 6u);
    Term->Click(DataGraph);
    App->ProcessEvents();
    EXPECT_EQ(TreeLines(W)[2], "   │  └──OLD");

    // Directories without subdirectories: "+" and "\" add nothing.
    Keys({kbCtrlPgDn});
    Type("+\\");
    EXPECT_EQ(TreeLines(W).back(), "   └──EMPTY");
    Keys({kbUp});
    Type("+");
    EXPECT_EQ(TreeLines(W)[TreeLines(W).size() - 2], "   ├──UTIL");
}

TEST_F(BrowserTree, ADiskWithoutDirectoriesShowsItsDriveAlone) {
    for (auto Entries : {std::vector<TEntryPlan>{File("A.TXT"), File("B.TXT")}, std::vector<TEntryPlan>{}}) {
        TLogWindow& W = Open(MakeDisk(Entries, "NOLABEL", "C:\\WORK.LOG", "D:"));
        Type("\\+*");
        EXPECT_EQ(TreeLines(W), std::vector<std::string>{"└──D:"});
        EXPECT_FALSE(W.Tree->HasChildren(W.Tree->GetRoot()));
        W.Close();
    }
}

// The type-ahead over the lines C:, DATA, DOS, one key at a time.
TEST_F(BrowserTree, TypeAheadMatchesFromTheTopAndBackspaceTakesBack) {
    TLogWindow& W = Open(MakeDisk({Dir("DATA"), Dir("DOS")}));
    TDirFocusRecorder& Heard = Record();
    TDirTree& T = *W.Tree;
    struct TStep {
        uint16_t Key;
        int Focus;
        int SearchLen;
        bool Consumed;
        const char* Announced;  // none when nothing is sent
    };
    const TStep Steps[] = {
        {'d', 1, 1, true, "C:\\DATA"},    {'o', 2, 2, true, "C:\\DOS"},
        {kbBack, 1, 1, true, "C:\\DATA"}, {kbBack, 0, 0, true, "C:"},
        {kbBack, 0, 0, false, nullptr},                                   // nothing to take back: not the tree's key
        {'x', 0, 0, true, nullptr},                                       // starts no line: dropped
        {'D', 1, 1, true, "C:\\DATA"},    {'a', 1, 2, true, "C:\\DATA"},  // the focused line's own next letter
        {'q', 1, 2, true, nullptr},       {'3', 1, 2, true, nullptr},
        {kbDown, 2, 0, true, "C:\\DOS"},                                // moving the focus starts a new prefix
        {'d', 1, 1, true, "C:\\DATA"},    {' ', 1, 1, false, nullptr},  // no letter or digit: not the type-ahead's
        {'_', 1, 1, false, nullptr},
    };
    for (const TStep& S : Steps) {
        SCOPED_TRACE(testing::Message() << "key " << S.Key);
        Heard.Paths.clear();
        TEvent E = Key(S.Key < 0x100 ? CharKeyCode(static_cast<uint8_t>(S.Key)) : S.Key);
        T.HandleEvent(E);
        EXPECT_EQ(T.Foc, S.Focus);
        EXPECT_EQ(T.SearchLen, S.SearchLen);
        EXPECT_EQ(E.What == evNothing, S.Consumed);
        EXPECT_EQ(Heard.Paths, S.Announced ? std::vector<std::string>{S.Announced} : std::vector<std::string>{});
        // The cursor stands behind the matched characters of the focused line.
        EXPECT_EQ(T.Cursor, TPoint(T.GraphWidth(T.Foc) + T.SearchLen, T.Foc));
    }
}

TEST_F(BrowserTree, TypeAheadSearchesOnlyVisibleLinesAndScrollsToTheMatch) {
    std::vector<TEntryPlan> Root;
    for (int I = 0; I < 30; ++I) Root.push_back(Dir("D" + std::to_string(10 + I)));
    Root.push_back(Dir("HIDE", {Dir("ZED")}));
    Root.push_back(Dir("LAST"));
    TLogWindow& W = Open(MakeDisk(Root));
    Type("z");  // ZED lies in a collapsed branch
    EXPECT_EQ(W.Tree->Foc, 0);
    Type("l");
    EXPECT_EQ(W.Tree->GetText(W.Tree->GetNode(W.Tree->Foc)), "LAST");
    EXPECT_EQ(TreeLines(W).back(), "   └──LAST");
    EXPECT_GT(W.Tree->Delta.Y, 0);
}

TEST_F(BrowserTree, EveryChangeOfFocusIsAnnouncedOnce) {
    std::vector<TEntryPlan> Root;
    for (int I = 0; I < 40; ++I) Root.push_back(Dir("D" + std::to_string(10 + I)));
    TLogWindow& W = Open(MakeDisk(Root));
    TDirFocusRecorder& Heard = Record();
    const TPoint Top = W.Tree->MakeGlobal({8, 0});

    struct TCase {
        const char* What;
        std::function<void()> Do;
        std::vector<std::string> Heard;
    };
    const std::vector<TCase> Cases = {
        {"Down", [&] { Keys({kbDown}); }, {"C:\\D10"}},
        {"Up at the top",
         [&] {
             Keys({kbUp, kbUp});
         },
         {"C:"}},
        {"PgDn", [&] { Keys({kbPgDn}); }, {"C:\\D22"}},
        {"Ctrl+PgDn", [&] { Keys({kbCtrlPgDn}); }, {"C:\\D49"}},
        {"Ctrl+PgDn again", [&] { Keys({kbCtrlPgDn}); }, {}},
        {"Ctrl+PgUp", [&] { Keys({kbCtrlPgUp}); }, {"C:"}},
        {"a drag over five lines",
         [&] {
             Term->Drag(Top + TPoint(0, 1), Top + TPoint(0, 6));
             App->ProcessEvents();
         },
         {"C:\\D15"}},
        {"a click on the focused line",
         [&] {
             Term->Click(Top + TPoint(0, 6));
             App->ProcessEvents();
         },
         {}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Heard.Paths.clear();
        C.Do();
        EXPECT_EQ(Heard.Paths, C.Heard);
        EXPECT_EQ(W.Tree->LastFoc, W.Tree->Foc);
    }
}

TEST_F(BrowserTree, LinesTakeTheWindowsColours) {
    TLogWindow& W = Open(MakeDisk(Sample()));
    const TPalette AppPal = App->GetPalette();
    auto WindowColour = [&](int Entry) { return static_cast<uint8_t>(AppPal[cpBlueWindow[Entry - 1] - 1]); };
    const TPoint At = W.Tree->MakeGlobal({0, 0});
    auto TextAttr = [&](int Line) { return Term->AttrAt(At.X + 6, At.Y + Line); };

    EXPECT_EQ(TextAttr(0), WindowColour(7));                       // the focused line of the focused tree
    EXPECT_EQ(TextAttr(1), WindowColour(8));                       // DATA: subdirectories, collapsed
    EXPECT_EQ(TextAttr(3), WindowColour(6));                       // UTIL: a plain line
    EXPECT_EQ(Term->AttrAt(At.X + 1, At.Y + 1), WindowColour(6));  // DATA's graph

    // Another window in front: the focused line is only the selected one.
    App->InsertWindow(std::make_unique<TWindow>(TRect(40, 10, 60, 20), "Other", wnNoNumber));
    App->ProcessEvents();
    EXPECT_EQ(TextAttr(0), WindowColour(3));
}

// A tree whose nodes run out after a number of them.
class TScarceTree : public TDirTree {
public:
    using TDirTree::TDirTree;
    int Left = 0;

protected:
    std::unique_ptr<TDirNode> NewNode(std::string_view Path) override {
        if (Left-- <= 0) throw std::bad_alloc();
        return TDirTree::NewNode(Path);
    }
};

TEST_F(BrowserTree, ANodeWithoutMemoryEndsTheChainSoundly) {
    auto Disk = MakeDisk({Dir("A"), Dir("B", {Dir("X")}), Dir("C"), Dir("D")});
    auto Window = std::make_unique<TWindow>(TRect(0, 0, 30, 12), "Scarce", wnNoNumber);
    auto Tree =
        std::make_unique<TScarceTree>(TRect(1, 1, 29, 11), nullptr, nullptr, std::make_unique<TDirNode>("C:", *Disk));
    Tree->DiskLog = Disk.get();
    Tree->Left = 2;
    TScarceTree* T = Window->Insert(std::move(Tree));
    App->InsertWindow(std::move(Window));
    Type("+");
    EXPECT_EQ(App->OutOfMemoryCalls, 1);
    EXPECT_EQ(T->Limit.Y, 3);  // C:, A, B
    EXPECT_EQ(T->GetText(T->GetNode(2)), "B");
    // The program goes on: B expands once there is memory again.
    T->Left = 100;
    Type("b+");
    EXPECT_EQ(T->GetText(T->GetNode(3)), "X");
    EXPECT_EQ(App->OutOfMemoryCalls, 1);
    // Rebuilding the root releases every line below it before the memory runs out; the
    // screen drawn while that is reported shows what is left, never a released node.
    T->Left = 1;
    T->Adjust(T->GetRoot(), true);
    T->Update();
    EXPECT_EQ(App->OutOfMemoryCalls, 2);
    EXPECT_EQ(T->Limit.Y, 2);
    EXPECT_EQ(T->GetText(T->GetNode(1)), "A");
    EXPECT_EQ(T->GetNode(2), nullptr);
}

// Long chains of siblings and deep chains of children go without a deep call stack.
TEST(DirNode, ReleasesLongChainsWithoutRecursion) {
    TDiskLog Empty;
    constexpr int N = 300000;
    auto Wide = std::make_unique<TDirNode>("C:", Empty);
    auto Deep = std::make_unique<TDirNode>("C:", Empty);
    TDirNode* WideTail = Wide.get();
    TDirNode* DeepTail = Deep.get();
    for (int I = 0; I < N; ++I) {
        WideTail->Next = std::make_unique<TDirNode>("C:\\X", Empty);
        WideTail = WideTail->Next.get();
        DeepTail->Children = std::make_unique<TDirNode>("C:\\X", Empty);
        DeepTail = DeepTail->Children.get();
        if (I % 1000 == 0) DeepTail->Next = std::make_unique<TDirNode>("C:\\Y", Empty);
    }
    Wide.reset();
    Deep.reset();
    SUCCEED();
}

TEST(DirNode, KnowsWhetherItsDirectoryHasSubdirectories) {
    auto Disk = MakeDisk({Dir("A", {File("F.TXT"), Dir("B")}), Dir("C", {File("G.TXT")}), File("H.TXT"),
                          Dir("PROJECT.OLD", {Dir("X")})});
    struct TCase {
        const char* Path;
        bool HasSubdirs;
    };
    for (const TCase& C : {TCase{"C:", true}, TCase{"C:\\A", true}, TCase{"C:\\A\\B", false}, TCase{"C:\\C", false},
                           TCase{"C:\\H.TXT", false}, TCase{"C:\\PROJECT.OLD", true}, TCase{"C:\\NONE", false}}) {
        EXPECT_EQ(TDirNode(C.Path, *Disk).HasSubdirs, C.HasSubdirs) << C.Path;
    }
}

}  // namespace
