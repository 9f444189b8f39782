// The outline viewer: a tree shown one node a line, with the tree's graph in front of
// each text.
//
//  1. Lines. The visible nodes are numbered from 0 in display order: the root is line 0;
//     below each expanded node come its children in order, each followed by its own
//     visible descendants. Foc is the focused line; Delta.Y the first line shown.
//  2. Nodes. The viewer knows nodes only through the virtual operations GetRoot,
//     GetNumChildren, GetChild, GetText, HasChildren, IsExpanded and Adjust (expand or
//     collapse); a derived class supplies them. After anything that changes which nodes
//     are visible, call Update: it counts the lines, sets the scroll limits, keeps Foc in
//     range and scrolls the focused line into view.
//  3. Walks. FirstThat visits the visible nodes in line order with their level, line,
//     graph bits and flags, and stops at the first one the test accepts. The walk keeps
//     its own stack, so deep trees and long sibling chains cost no call depth.
//  4. Keys. Up/Left and Down/Right one line, PgUp/PgDn a page less one line, Home/End the
//     first/last line shown, Ctrl+PgUp/Ctrl+PgDn the first/last line (and the Ctrl-letter
//     equivalents); "+" expands, "-" collapses and "*" expands the whole branch of the
//     focused node; Enter, Ctrl+Enter and a double click call Selected. Every move of the
//     focus goes through Focused.
//  5. Mouse. A press focuses the line under it and a drag follows (scrolling at the
//     edges); a click on the graph in front of a text toggles that node. The wheel
//     scrolls without moving the focus.
//  6. Drawing. GetGraph gives the graph for a line (code page 437 frame characters:
//     "│" for ancestors with siblings still to come, "├" or "└", and the node's mark:
//     "+" for a collapsed node with children, "─" otherwise). Colours come from a 4-entry
//     palette: normal line, focused line (while focused), selected line (IsSelected:
//     the focused line while the viewer is not focused) and the text of a collapsed node
//     that has children. The default palette maps them to a window's entries 6, 7, 3, 8.
//  7. Scroll bars show only while the viewer is the selected view of the active window.
//  8. Line index. Drawing, GetNode and GraphWidth read the lines from an index built by
//     one walk and kept until the nodes change, so that moving through a long outline
//     costs the lines shown, not the lines above them. Update drops it; a derived class
//     whose Adjust releases nodes calls NodesChanged before it does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/views/scroller.h"

// Flags of a line.
enum : uint16_t {
    ovExpanded = 0x01,  // the node shows its children
    ovChildren = 0x02,  // the node has children
    ovLast = 0x04,      // the node is the last child of its parent
};

class TOutlineViewer : public TScroller {
public:
    // Bit I of the graph bits: the ancestor at level I has siblings after it, so a "│"
    // passes through column I. Levels from 64 on draw no bar.
    using TGraphBits = uint64_t;
    using TNodeTest = std::function<bool(TObject* Node, int Level, int Line, TGraphBits Lines, uint16_t Flags)>;

    TOutlineViewer(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar);
    explicit TOutlineViewer(TStream& S);

    int Foc = 0;

    // The nodes.
    virtual void Adjust(TObject* Node, bool Expand) = 0;
    virtual TObject* GetChild(TObject* Node, int I) = 0;
    virtual int GetNumChildren(TObject* Node) = 0;
    virtual TObject* GetRoot() = 0;
    virtual std::string GetText(TObject* Node) = 0;
    virtual bool HasChildren(TObject* Node) = 0;
    virtual bool IsExpanded(TObject* Node) = 0;
    // The child at position I when Prev is the child at I - 1 (none for I = 0). Walks use
    // it to go along a chain; a node type that links its siblings answers in one step
    // instead of GetChild's count from the start, which keeps walks of long chains linear.
    virtual TObject* GetChildAfter(TObject* Node, TObject* Prev, int I) {
        (void)Prev;
        return GetChild(Node, I);
    }

    // The graph in front of a line's text.
    virtual std::string GetGraph(int Level, TGraphBits Lines, uint16_t Flags);
    // True for a line drawn as selected; by default the focused line.
    virtual bool IsSelected(int Line);
    // Enter, Ctrl+Enter or a double click on a line; nothing by default.
    virtual void Selected(int Line);
    // Makes Line the focused line.
    virtual void Focused(int Line);

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    void SetState(uint16_t AState, bool Enable) override;
    // A viewer is only as storable as its nodes: a derived class without a record of its
    // own cannot be put (rather than being stored as a bare scroller).
    const TStreamRec* StreamRec() const override { return nullptr; }
    void Store(TStream& S) const override;

    TObject* FirstThat(const TNodeTest& Test);
    void ForEach(
        const std::function<void(TObject* Node, int Level, int Line, TGraphBits Lines, uint16_t Flags)>& Action);
    // The node on Line, or none.
    TObject* GetNode(int Line);
    // Expands Node and every node below it that has children.
    void ExpandAll(TObject* Node);
    void Update();
    // Width of the graph drawn in front of Line's text (0 for no such line).
    int GraphWidth(int Line);

    // The standard graph: LevWidth columns per level, then EndWidth columns for the node.
    // Chars: filler, bar, tee, corner, straight, leaf mark, collapsed mark, expanded mark.
    static std::string CreateGraph(int Level, TGraphBits Lines, uint16_t Flags, int LevWidth, int EndWidth,
                                   std::string_view Chars);
    static constexpr std::string_view GraphChars = " \xB3\xC3\xC0\xC4\xC4+\xC4";

protected:
    // Moves the focus to Line (kept in range) and scrolls it into view.
    void AdjustFocus(int Line);
    void ScrollToLine(int X, int Y);
    // Drops the line index: the visible nodes are about to change.
    void NodesChanged();

private:
    struct TLineInfo {
        TObject* Node;
        TGraphBits Lines;
        int Level;
        uint16_t Flags;
    };
    uint16_t FlagsOf(TObject* Node, bool Last);
    void PlaceCursor();
    // The line's node, level, graph bits and flags; false for no such line. Uses the
    // index, built on first need; without memory for it, a walk.
    bool LineAt(int Line, TLineInfo& Info);
    bool BuildLineIndex();
    std::vector<TLineInfo> LineIndex;
    bool LineIndexValid = false;
};

// Releases a tree whose nodes own their first child and their next sibling through two
// unique_ptr members, without recursion, however long the chains or deep the tree.
template <class TNodeType>
void ReleaseNodeTree(std::unique_ptr<TNodeType> Head, std::unique_ptr<TNodeType> TNodeType::*Child,
                     std::unique_ptr<TNodeType> TNodeType::*Sibling) {
    std::vector<std::unique_ptr<TNodeType>> Pending;
    if (Head) Pending.push_back(std::move(Head));
    while (!Pending.empty()) {
        std::unique_ptr<TNodeType> N = std::move(Pending.back());
        Pending.pop_back();
        if ((*N).*Child) Pending.push_back(std::move((*N).*Child));
        if ((*N).*Sibling) Pending.push_back(std::move((*N).*Sibling));
        // N goes here with no links left, so its own destructor has nothing to follow.
    }
}

// A node of TOutline: a text, its children and its next sibling.
class TNode : public TObject {
public:
    explicit TNode(std::string_view AText, std::unique_ptr<TNode> AChildren = nullptr,
                   std::unique_ptr<TNode> ANext = nullptr, bool AExpanded = true);
    ~TNode() override;
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;

    std::unique_ptr<TNode> Next;
    std::string Text;
    std::unique_ptr<TNode> ChildList;
    bool Expanded = true;
};

// An outline over a tree of TNode that it owns; expanding only shows or hides children.
// Stored form (type 44): the scroller, Foc, then the nodes in line order of the whole
// tree, each as its text, an expanded byte and the number of its children.
class TOutline : public TOutlineViewer {
public:
    static const TStreamRec ROutline;

    TOutline(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar, std::unique_ptr<TNode> ARoot);
    explicit TOutline(TStream& S);
    ~TOutline() override;

    std::unique_ptr<TNode> Root;

    void Adjust(TObject* Node, bool Expand) override;
    TObject* GetChild(TObject* Node, int I) override;
    int GetNumChildren(TObject* Node) override;
    TObject* GetRoot() override;
    std::string GetText(TObject* Node) override;
    bool HasChildren(TObject* Node) override;
    bool IsExpanded(TObject* Node) override;
    TObject* GetChildAfter(TObject* Node, TObject* Prev, int I) override;
    // Counts the lines once the scroll bars of a loaded outline are linked.
    void Awaken() override { Update(); }

    const TStreamRec* StreamRec() const override { return &ROutline; }
    void Store(TStream& S) const override;
};

// Registers TOutline.
void RegisterOutline();
