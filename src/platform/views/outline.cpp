/*
 * Shows a tree as lines, one for each node whose ancestors are all expanded, and lets keys and
 * clicks move the focus and open or close nodes. TOutlineViewer reaches the tree through calls
 * such as GetRoot and GetChildAfter; FirstThat walks it, and LineIndex keeps the result for Draw,
 * GetNode and GraphWidth. A change to the tree must be followed by Update, which rebuilds the
 * index, sets the scroll limits and brings the focus back into range, and then by DrawView.
 * TOutline supplies the calls from a tree of TNodes that it owns, stores and reads back.
 */
#include "platform/views/outline.h"

#include <algorithm>
#include <new>

#include "platform/core/stream_types.h"
#include "platform/views/group.h"
#include "platform/views/scrollbar.h"

namespace {

// Damage guards for stored outlines.
constexpr int MaxStoredChildren = 16380;
constexpr int MaxStoredDepth = 1024;
// Counted over the whole tree, as the limit on children alone would let nested nodes multiply.
constexpr int MaxStoredNodes = 1 << 20;

// The WordStar page keys that CtrlToArrow leaves alone.
uint16_t OutlineKey(uint16_t KeyCode) {
    if (KeyCode == kbCtrlR) return kbPgUp;
    if (KeyCode == kbCtrlC) return kbPgDn;
    return CtrlToArrow(KeyCode);
}

}  // namespace

// ---- TOutlineViewer ----

TOutlineViewer::TOutlineViewer(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar)
    : TScroller(Bounds, AHScrollBar, AVScrollBar) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

TOutlineViewer::TOutlineViewer(TStream& S) : TScroller(S) { Foc = S.ReadInt16(); }

void TOutlineViewer::Store(TStream& S) const {
    TScroller::Store(S);
    S.WriteInt16(static_cast<int16_t>(Foc));
}

TPalette TOutlineViewer::GetPalette() const {
    static constexpr char Palette[] = "\x06\x07\x03\x08";
    return TPalette(Palette, 4);
}

std::string TOutlineViewer::CreateGraph(int Level, TGraphBits Lines, uint16_t Flags, int LevWidth, int EndWidth,
                                        std::string_view Chars) {
    enum { Filler, Bar, Tee, Corner, Straight, LeafMark, CollapsedMark, ExpandedMark };
    std::string G;
    G.reserve(static_cast<size_t>(std::max(0, Level * LevWidth + EndWidth)));
    for (int I = 0; I < Level; ++I) {
        // The bits reach 64 levels, and a shift past the width of the type would be undefined, so
        // deeper levels get filler.
        bool Through = I < 64 && ((Lines >> I) & 1) != 0;
        G += Through ? Chars[Bar] : Chars[Filler];
        if (LevWidth > 1) G.append(static_cast<size_t>(LevWidth - 1), Chars[Filler]);
    }
    if (EndWidth > 0) {
        G += (Flags & ovLast) ? Chars[Corner] : Chars[Tee];
        if (EndWidth > 1) {
            G.append(static_cast<size_t>(EndWidth - 2), Chars[Straight]);
            if (!(Flags & ovChildren))
                G += Chars[LeafMark];
            else
                G += (Flags & ovExpanded) ? Chars[ExpandedMark] : Chars[CollapsedMark];
        }
    }
    return G;
}

std::string TOutlineViewer::GetGraph(int Level, TGraphBits Lines, uint16_t Flags) {
    return CreateGraph(Level, Lines, Flags, 3, 3, GraphChars);
}

bool TOutlineViewer::IsSelected(int Line) { return Line == Foc; }

void TOutlineViewer::Selected(int) {}

// AdjustFocus changes the focus through this call and then reads Foc to decide on scrolling, so
// Foc has to be stored by the time it returns.
void TOutlineViewer::Focused(int Line) { Foc = Line; }

uint16_t TOutlineViewer::FlagsOf(TObject* Node, bool Last) {
    uint16_t F = Last ? ovLast : 0;
    if (HasChildren(Node)) F |= ovChildren;
    if (IsExpanded(Node)) F |= ovExpanded;
    return F;
}

// Visits the shown nodes depth first, each before its children, numbering lines from 0, and
// returns the first one Test accepts, or null. The stack is on the heap, so a deep tree does not
// use up the call stack.
TObject* TOutlineViewer::FirstThat(const TNodeTest& Test) {
    TObject* Node = GetRoot();
    if (!Node) return nullptr;
    // One frame per expanded node whose children are being walked.
    struct TFrame {
        TObject* Parent;
        int Next;
        int Count;
        // Handed to each child of Parent: the bits of Parent and those of its ancestors that have
        // later siblings.
        TGraphBits ChildLines;
        TObject* Prev;
    };
    std::vector<TFrame> Stack;
    int Line = 0;
    int Level = 0;
    TGraphBits Lines = 0;
    bool Last = true;
    for (;;) {
        uint16_t Flags = FlagsOf(Node, Last);
        if (Test(Node, Level, Line, Lines, Flags)) return Node;
        ++Line;
        if (Flags & ovExpanded) {
            int Count = GetNumChildren(Node);
            if (Count > 0) {
                // A node with later siblings needs a bar beside everything below it, so it sets
                // the bit of its own level: at level 1 that is 2. The root counts as last and sets
                // none.
                TGraphBits Bit = (!Last && Level < 64) ? (TGraphBits{1} << Level) : 0;
                Stack.push_back({Node, 0, Count, Lines | Bit, nullptr});
            }
        }
        for (;;) {
            if (Stack.empty()) return nullptr;
            TFrame& F = Stack.back();
            if (F.Next >= F.Count) {
                Stack.pop_back();
                continue;
            }
            int I = F.Next++;
            TObject* Child = GetChildAfter(F.Parent, F.Prev, I);
            F.Prev = Child;
            if (!Child) {  // a chain shorter than it said: walk on after it
                F.Next = F.Count;
                continue;
            }
            Node = Child;
            Level = static_cast<int>(Stack.size());
            Lines = F.ChildLines;
            Last = I == F.Count - 1;
            break;
        }
    }
}

void TOutlineViewer::ForEach(const std::function<void(TObject*, int, int, TGraphBits, uint16_t)>& Action) {
    FirstThat([&](TObject* N, int Level, int Line, TGraphBits Lines, uint16_t Flags) {
        Action(N, Level, Line, Lines, Flags);
        return false;
    });
}

// The index holds bare node pointers and flags copied during the walk, so it has to go before
// nodes are changed or destroyed.
void TOutlineViewer::NodesChanged() {
    LineIndexValid = false;
    LineIndex.clear();
}

bool TOutlineViewer::BuildLineIndex() {
    LineIndex.clear();
    // Running out of memory is not fatal here: the partial index is dropped, and false tells
    // LineAt and Update to walk the tree instead.
    try {
        ForEach([&](TObject* N, int Level, int, TGraphBits Lines, uint16_t Flags) {
            LineIndex.push_back({N, Lines, Level, Flags});
        });
        LineIndexValid = true;
    } catch (const std::bad_alloc&) {
        LineIndex.clear();
        LineIndex.shrink_to_fit();
        LineIndexValid = false;
    }
    return LineIndexValid;
}

bool TOutlineViewer::LineAt(int Line, TLineInfo& Info) {
    if (Line < 0) return false;
    if (LineIndexValid || BuildLineIndex()) {
        if (static_cast<size_t>(Line) >= LineIndex.size()) return false;
        Info = LineIndex[static_cast<size_t>(Line)];
        return true;
    }
    return FirstThat([&](TObject* N, int Level, int L, TGraphBits Lines, uint16_t Flags) {
               if (L != Line) return false;
               Info = {N, Lines, Level, Flags};
               return true;
           }) != nullptr;
}

TObject* TOutlineViewer::GetNode(int Line) {
    TLineInfo Info{};
    return LineAt(Line, Info) ? Info.Node : nullptr;
}

int TOutlineViewer::GraphWidth(int Line) {
    TLineInfo Info{};
    return LineAt(Line, Info) ? static_cast<int>(GetGraph(Info.Level, Info.Lines, Info.Flags).size()) : 0;
}

void TOutlineViewer::ExpandAll(TObject* Node) {
    if (!Node) return;
    // Drops the index but does not measure again; the caller has to call Update and DrawView
    // afterwards.
    NodesChanged();
    // Depth first, the node before its children, with a stack of our own.
    std::vector<TObject*> Pending{Node};
    while (!Pending.empty()) {
        TObject* N = Pending.back();
        Pending.pop_back();
        if (!HasChildren(N)) continue;
        Adjust(N, true);
        int Count = GetNumChildren(N);
        size_t Mark = Pending.size();
        TObject* C = nullptr;
        for (int I = 0; I < Count; ++I) {
            C = GetChildAfter(N, C, I);
            if (!C) break;
            Pending.push_back(C);
        }
        // Turns round just the children pushed now, so that the first is taken next: A, B, C
        // become C, B, A, and A is popped.
        std::reverse(Pending.begin() + static_cast<std::ptrdiff_t>(Mark), Pending.end());
    }
}

void TOutlineViewer::ScrollToLine(int X, int Y) {
    X = std::max(0, std::min(X, Limit.X - Size.X));
    Y = std::max(0, std::min(Y, Limit.Y - Size.Y));
    ScrollTo(X, Y);
    // Without scroll bars the scroller cannot move itself; do it here.
    TPoint Want{HScrollBar ? Delta.X : X, VScrollBar ? Delta.Y : Y};
    if (Want != Delta) {
        // The cursor is in view coordinates and has to move against the scroll, worked out while
        // Delta still has the old value: going from 5 to 8 takes a cursor at row 4 to row 1.
        SetCursor(Cursor.X + Delta.X - Want.X, Cursor.Y + Delta.Y - Want.Y);
        Delta = Want;
        DrawView();
    }
}

void TOutlineViewer::AdjustFocus(int Line) {
    Line = std::max(0, std::min(Line, Limit.Y - 1));
    if (Line != Foc) Focused(Line);
    // Scrolls just enough to show the line: in a view of 10 rows at Delta.Y 0, a focus on 12
    // scrolls to 3, which shows 3 to 12.
    if (Foc < Delta.Y)
        ScrollToLine(Delta.X, Foc);
    else if (Foc >= Delta.Y + Size.Y)
        ScrollToLine(Delta.X, Foc - Size.Y + 1);
}

void TOutlineViewer::Update() {
    NodesChanged();
    int Count = 0, MaxX = 0;
    // Kept apart from building the index, because a build that fails halfway would leave a partial
    // Count behind for the walk that replaces it.
    auto Measure = [&](TObject* N, int Level, TGraphBits Lines, uint16_t Flags) {
        ++Count;
        int W = static_cast<int>(GetGraph(Level, Lines, Flags).size() + GetText(N).size());
        MaxX = std::max(MaxX, W);
    };
    if (BuildLineIndex()) {
        for (const TLineInfo& L : LineIndex) Measure(L.Node, L.Level, L.Lines, L.Flags);
    } else {
        ForEach([&](TObject* N, int Level, int, TGraphBits Lines, uint16_t Flags) { Measure(N, Level, Lines, Flags); });
    }
    SetLimit(MaxX, Count);
    // Collapsing can leave the view scrolled past the end.
    if (!VScrollBar || !HScrollBar) ScrollToLine(Delta.X, Delta.Y);
    // After a collapse from 20 lines to 8, a focus on 15 moves to 7 here.
    AdjustFocus(Foc);
}

void TOutlineViewer::PlaceCursor() { SetCursor(GraphWidth(Foc) - Delta.X, Foc - Delta.Y); }

void TOutlineViewer::Draw() {
    uint8_t Normal = static_cast<uint8_t>(GetColor(1));
    uint8_t FocusedColor = static_cast<uint8_t>(GetColor(2));
    uint8_t SelectedColor = static_cast<uint8_t>(GetColor(3));
    uint8_t NotExpanded = static_cast<uint8_t>(GetColor(4));
    int Drawn = 0;
    TDrawBuffer B;
    TLineInfo Info{};
    for (int Line = Delta.Y; Line < Delta.Y + Size.Y && LineAt(Line, Info); ++Line) {
        TObject* N = Info.Node;
        const uint16_t Flags = Info.Flags;
        uint8_t C = Normal;
        if (Line == Foc && GetState(sfFocused))
            C = FocusedColor;
        else if (IsSelected(Line))
            C = SelectedColor;
        uint8_t TextColor = (C == Normal && (Flags & ovChildren) && !(Flags & ovExpanded)) ? NotExpanded : C;
        std::string Graph = GetGraph(Info.Level, Info.Lines, Flags);
        B.MoveChar(0, ' ', C, Size.X);
        // A negative start cuts off what is scrolled out on the left, and the width grows by the
        // same amount, so start plus width stays Size.X.
        B.MoveStr(-Delta.X, Graph, C, Size.X + Delta.X);
        B.MoveStr(static_cast<int>(Graph.size()) - Delta.X, GetText(N), TextColor,
                  Size.X + Delta.X - static_cast<int>(Graph.size()));
        WriteLine(0, Line - Delta.Y, Size.X, 1, B);
        ++Drawn;
    }
    if (Drawn < Size.Y) {
        B.MoveChar(0, ' ', Normal, Size.X);
        WriteLine(0, Drawn, Size.X, Size.Y - Drawn, B);
    }
}

void TOutlineViewer::SetState(uint16_t AState, bool Enable) {
    TScroller::SetState(AState, Enable);
    if (AState & (sfFocused | sfSelected | sfActive)) DrawView();
}

void TOutlineViewer::HandleEvent(TEvent& Event) {
    TScroller::HandleEvent(Event);
    if (Event.What == evMouseDown) {
        TPoint Press = MakeLocal(Event.Mouse.Where);
        bool Double = Event.Mouse.Double;
        int PressLine = Delta.Y + Press.Y;
        // Tracking works on a copy, so Event stays the press until it is cleared.
        TEvent E = Event;
        auto Track = [&] {
            TPoint M = MakeLocal(E.Mouse.Where);
            int Line;
            if (M.Y < 0)
                Line = Delta.Y - 1;  // dragged above: scroll up one line at a time
            else if (M.Y >= Size.Y)
                Line = Delta.Y + Size.Y;
            else
                Line = Delta.Y + M.Y;
            int Before = Foc;
            if (Limit.Y > 0) AdjustFocus(Line);
            if (Foc != Before) {
                PlaceCursor();
                DrawView();
            }
        };
        // A release inside counts too: it may come at a line no move reported.
        Track();
        while (MouseEvent(E, evMouseMove | evMouseAuto)) Track();
        if (E.What == evMouseUp && MouseInView(E.Mouse.Where)) Track();
        // A single click opens or closes a node only if it was pressed on the graph and the focus
        // is on that line after dragging. PressLine counts from the top of the outline, so
        // scrolling meanwhile does not spoil the comparison.
        if (Double) {
            Selected(Foc);
        } else if (PressLine == Foc && Press.X >= 0 && Press.X + Delta.X < GraphWidth(Foc)) {
            if (TObject* N = GetNode(Foc)) {
                NodesChanged();
                Adjust(N, !IsExpanded(N));
                Update();
                DrawView();
            }
        }
        ClearEvent(Event);
        return;
    }
    if (Event.What != evKeyDown) return;

    int NewFocus = Foc;
    switch (OutlineKey(Event.KeyDown.KeyCode)) {
        case kbUp:
        case kbLeft:
            NewFocus = Foc - 1;
            break;
        case kbDown:
        case kbRight:
            NewFocus = Foc + 1;
            break;
        case kbPgUp:
            NewFocus = Foc - (Size.Y - 1);
            break;
        case kbPgDn:
            NewFocus = Foc + (Size.Y - 1);
            break;
        case kbHome:
            // Home and End go to the edges of the visible part; Ctrl+PgUp and Ctrl+PgDn go to the
            // ends of the outline.
            NewFocus = Delta.Y;
            break;
        case kbEnd:
            NewFocus = Delta.Y + Size.Y - 1;
            break;
        case kbCtrlPgUp:
            NewFocus = 0;
            break;
        case kbCtrlPgDn:
            NewFocus = Limit.Y - 1;
            break;
        case kbEnter:
        case kbCtrlEnter:
            Selected(Foc);
            ClearEvent(Event);
            return;
        default: {
            char Ch = static_cast<char>(Event.KeyDown.CharCode());
            if (Ch != '+' && Ch != '-' && Ch != '*') return;
            if (TObject* N = GetNode(Foc)) {
                NodesChanged();
                if (Ch == '*')
                    ExpandAll(N);
                else
                    Adjust(N, Ch == '+');
                Update();
                DrawView();
            }
            ClearEvent(Event);
            return;
        }
    }
    int Before = Foc;
    // An empty outline has no line to focus, but the key is still used up.
    if (Limit.Y > 0) AdjustFocus(NewFocus);
    if (Foc != Before) {
        PlaceCursor();
        DrawView();
    }
    ClearEvent(Event);
}

// ---- TNode and TOutline ----

TNode::TNode(std::string_view AText, std::unique_ptr<TNode> AChildren, std::unique_ptr<TNode> ANext, bool AExpanded)
    : Next(std::move(ANext)), Text(AText), ChildList(std::move(AChildren)), Expanded(AExpanded) {}

TNode::~TNode() {
    // Moves both links out before the members are destroyed. Left to unique_ptr, each sibling and
    // each level would nest another destructor call, and a long list could exhaust the stack.
    ReleaseNodeTree(std::move(ChildList), &TNode::ChildList, &TNode::Next);
    ReleaseNodeTree(std::move(Next), &TNode::ChildList, &TNode::Next);
}

const TStreamRec TOutline::ROutline = MakeStreamRec<TOutline>(StreamType::Outline, "TOutline");

TOutline::TOutline(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar, std::unique_ptr<TNode> ARoot)
    : TOutlineViewer(Bounds, AHScrollBar, AVScrollBar), Root(std::move(ARoot)) {
    // Called here and not in the base constructor, where GetRoot would not reach this class and
    // Root does not exist yet. For the same reason a derived class with its own GetText has to
    // call Update again.
    Update();
}

TOutline::~TOutline() = default;

namespace {

// An unchecked cast: the nodes passed to the methods below must be TNodes.
TNode* AsNode(TObject* N) { return static_cast<TNode*>(N); }

}  // namespace

void TOutline::Adjust(TObject* Node, bool Expand) {
    if (Node) AsNode(Node)->Expanded = Expand;
}

TObject* TOutline::GetChild(TObject* Node, int I) {
    TNode* C = Node ? AsNode(Node)->ChildList.get() : nullptr;
    while (C && I-- > 0) C = C->Next.get();
    return C;
}

TObject* TOutline::GetChildAfter(TObject* Node, TObject* Prev, int I) {
    // Takes one step from Prev and ignores I, so Prev must be the child before the one wanted.
    // Counting from the first child each time would cost 499500 steps for 1000 children.
    return Prev ? AsNode(Prev)->Next.get() : GetChild(Node, I);
}

int TOutline::GetNumChildren(TObject* Node) {
    int N = 0;
    for (TNode* C = Node ? AsNode(Node)->ChildList.get() : nullptr; C; C = C->Next.get()) ++N;
    return N;
}

TObject* TOutline::GetRoot() { return Root.get(); }

std::string TOutline::GetText(TObject* Node) { return Node ? AsNode(Node)->Text : std::string(); }

bool TOutline::HasChildren(TObject* Node) { return Node && AsNode(Node)->ChildList != nullptr; }

bool TOutline::IsExpanded(TObject* Node) { return Node && AsNode(Node)->Expanded; }

void TOutline::Store(TStream& S) const {
    TOutlineViewer::Store(S);
    // A zero byte stands for no tree. Otherwise each node is its text, its expanded flag and its
    // number of children, followed by those children; the reader depends on this order. Root's own
    // Next is not written, and FirstThat does not show it either.
    S.WriteByte(Root ? 1 : 0);
    if (!Root) return;
    // The whole tree in line order, with an explicit stack.
    std::vector<const TNode*> Pending{Root.get()};
    while (!Pending.empty()) {
        const TNode* N = Pending.back();
        Pending.pop_back();
        int Count = 0;
        for (const TNode* C = N->ChildList.get(); C; C = C->Next.get()) ++Count;
        S.WriteStr(N->Text);
        S.WriteByte(N->Expanded ? 1 : 0);
        S.WriteWord(static_cast<uint16_t>(Count));
        size_t Mark = Pending.size();
        for (const TNode* C = N->ChildList.get(); C; C = C->Next.get()) Pending.push_back(C);
        std::reverse(Pending.begin() + static_cast<std::ptrdiff_t>(Mark), Pending.end());
    }
}

TOutline::TOutline(TStream& S) : TOutlineViewer(S) {
    if (S.ReadByte() == 0 || S.Status != stOk) return;
    // Each frame: where the next child goes, and how many children are still to come.
    struct TFrame {
        std::unique_ptr<TNode>* Slot;
        int Left;
    };
    // The root is treated as the single child of a frame whose slot is Root. A root with 2
    // children then opens a frame on its ChildList with Left 2, and each child read moves the slot
    // to its Next.
    std::vector<TFrame> Stack{{&Root, 1}};
    int Nodes = 0;
    while (!Stack.empty() && S.Status == stOk) {
        TFrame& F = Stack.back();
        if (F.Left == 0) {
            Stack.pop_back();
            continue;
        }
        --F.Left;
        std::string Text = S.ReadStr();
        bool Expanded = S.ReadByte() != 0;
        int Count = S.ReadWord();
        if (Count > MaxStoredChildren || ++Nodes > MaxStoredNodes ||
            (Count > 0 && static_cast<int>(Stack.size()) >= MaxStoredDepth)) {
            S.SetError(stError, 0);
            break;
        }
        *F.Slot = std::make_unique<TNode>(Text, nullptr, nullptr, Expanded);
        TNode* N = F.Slot->get();
        // Has to come before push_back, which may move the frames and leave F dangling.
        F.Slot = &N->Next;
        if (Count > 0) Stack.push_back({&N->ChildList, Count});
    }
    // A tree read only in part is dropped whole.
    if (S.Status != stOk) Root.reset();
    // A negative stored focus would match no line.
    Foc = std::max(0, Foc);
}

void RegisterOutline() { RegisterType(TOutline::ROutline); }
