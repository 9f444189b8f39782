// The outline protocol as a lazily built tree uses it: children made on expand and
// dropped on collapse, and which Adjust calls the viewer makes for keys and clicks.
#include <gtest/gtest.h>

#include <map>

#include "platform/views/outline.h"
#include "support/scripted_root.h"

namespace {

// Directories by path; a node's children exist only while it is expanded.
const std::map<std::string, std::vector<std::string>> Disk = {
    {"C:", {"A", "B", "EMPTY"}},
    {"C:\\A", {"X"}},
    {"C:\\A\\X", {"DEEP"}},
    {"C:\\B", {"Y", "Z"}},
};

// Path is also the key into Disk, so a node can rebuild its children after they have been thrown
// away.
struct TLazyNode : TObject {
    explicit TLazyNode(std::string P) : Path(std::move(P)) {}
    std::string Path;
    std::vector<std::unique_ptr<TLazyNode>> Children;
    bool Expanded = false;
};

class TLazyTree : public TOutlineViewer {
public:
    // Update runs here and not in the base constructor, because it needs the overrides of this
    // class and a finished Root.
    explicit TLazyTree(const TRect& R) : TOutlineViewer(R, nullptr, nullptr), Root("C:") { Update(); }

    void Adjust(TObject* Node, bool Expand) override {
        auto* N = static_cast<TLazyNode*>(Node);
        Log.push_back((Expand ? "+" : "-") + N->Path);
        // This frees the whole subtree, so pointers to nodes below N are dead after any Adjust
        // call, an expand included.
        N->Children.clear();  // an expand rebuilds from scratch, all collapsed
        N->Expanded = Expand;
        if (!Expand) return;
        auto It = Disk.find(N->Path);
        // A directory that Disk does not list ends up marked as expanded but without children.
        if (It == Disk.end()) return;
        for (const std::string& Name : It->second)
            N->Children.push_back(std::make_unique<TLazyNode>(N->Path + "\\" + Name));
    }
    TObject* GetChild(TObject* Node, int I) override {
        auto& C = static_cast<TLazyNode*>(Node)->Children;
        return I >= 0 && I < static_cast<int>(C.size()) ? C[I].get() : nullptr;
    }
    int GetNumChildren(TObject* Node) override {
        return static_cast<int>(static_cast<TLazyNode*>(Node)->Children.size());
    }
    TObject* GetRoot() override { return &Root; }
    std::string GetText(TObject* Node) override {
        const std::string& P = static_cast<TLazyNode*>(Node)->Path;
        // Shows the part after the last backslash; "C:" has none and is shown whole.
        return P.substr(P.rfind('\\') == std::string::npos ? 0 : P.rfind('\\') + 1);
    }
    bool HasChildren(TObject* Node) override {
        // Asks Disk instead of Children, because a collapsed node has no children in memory and
        // must still be marked as a branch.
        auto It = Disk.find(static_cast<TLazyNode*>(Node)->Path);
        return It != Disk.end() && !It->second.empty();
    }
    bool IsExpanded(TObject* Node) override { return static_cast<TLazyNode*>(Node)->Expanded; }
    void Focused(int Line) override {
        Moves.push_back(Line);
        TOutlineViewer::Focused(Line);
    }

    TLazyNode Root;
    std::vector<std::string> Log;
    std::vector<int> Moves;
};

class LazyOutline : public ::testing::Test {
protected:
    void SetUp() override {
        Tree = Root.Insert(std::make_unique<TLazyTree>(TRect(0, 0, 30, 8)));
        Tree->Select();
        Root.Redraw();
    }
    void Key(uint16_t Code) {
        TEvent E = TEvent::Key(Code);
        Root.HandleEvent(E);
    }
    void Char(char C) { Key(CharKeyCode(static_cast<uint8_t>(C))); }

    TScriptedRoot Root{30, 8};
    TLazyTree* Tree = nullptr;
};

TEST_F(LazyOutline, StarExpandsTheBranchDepthFirstAndOnlyWhereThereAreChildren) {
    Char('*');
    // DEEP, Y, Z and EMPTY get no call since HasChildren is false for them. They still count as
    // lines, which makes 8 with the four expanded nodes.
    EXPECT_EQ(Tree->Log, (std::vector<std::string>{"+C:", "+C:\\A", "+C:\\A\\X", "+C:\\B"}));
    EXPECT_EQ(Tree->Limit.Y, 8);
}

TEST_F(LazyOutline, PlusOnAnExpandedNodeRebuildsItsChildrenCollapsed) {
    Char('*');
    Tree->Log.clear();
    Char('+');
    EXPECT_EQ(Tree->Log, (std::vector<std::string>{"+C:"}));
    // The root and its three new children; the grandchildren went away with the old ones.
    EXPECT_EQ(Tree->Limit.Y, 4);
    Char('-');
    EXPECT_EQ(Tree->Limit.Y, 1);
}

TEST_F(LazyOutline, ClickOnTheGraphOfALeafStillAsksToExpandIt) {
    Char('+');
    Tree->Log.clear();
    Root.Click(4, 3);  // EMPTY's graph
    Root.RunScript();
    // The click goes to Adjust without asking HasChildren. Disk has no entry for EMPTY, so no line
    // is added.
    EXPECT_EQ(Tree->Log, (std::vector<std::string>{"+C:\\EMPTY"}));
    EXPECT_EQ(Tree->Limit.Y, 4);
    EXPECT_EQ(Tree->Foc, 3);
}

TEST_F(LazyOutline, EveryFocusMoveGoesThroughFocusedOnceADragIsOver) {
    Char('*');
    Root.Mouse(evMouseDown, 10, 1);
    Root.Mouse(evMouseMove, 10, 2);
    Root.Mouse(evMouseMove, 10, 2);
    Root.Mouse(evMouseUp, 10, 4);
    Root.RunScript();
    Key(kbDown);
    // One entry for each new line: the press on 1, the move to 2, the release on 4, then the key.
    // The repeated move to 2 adds none.
    EXPECT_EQ(Tree->Moves, (std::vector<int>{1, 2, 4, 5}));
    Key(kbUp);
    Key(kbCtrlPgUp);
    Key(kbCtrlPgUp);  // already there: no call
    EXPECT_EQ(Tree->Moves, (std::vector<int>{1, 2, 4, 5, 4, 0}));
}

}  // namespace
