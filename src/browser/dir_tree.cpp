/*
 * Shows the directories of a disk log as an outline that is read piece by piece. A TDirNode holds
 * its first subdirectory in Children and its next sibling in Next; Adjust fills the Children chain
 * by a log query when a node is expanded and releases it on collapse. HandleEvent lets the outline
 * viewer act first, then adds type-ahead and the backslash key, and AnnounceFocus broadcasts the
 * focused path. Foc, LastFoc and SearchLen link these steps: a changed focus ends the prefix being
 * typed.
 */
#include "browser/dir_tree.h"

#include <new>

#include "catalog/log_query.h"
#include "catalog/name_match.h"
#include "common/commands.h"
#include "host/dos_path.h"
#include "host/dos_types.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"

namespace {

TDirNode* AsDir(TObject* Node) { return static_cast<TDirNode*>(Node); }

// A hit of the query that is a subdirectory worth a node ("." and ".." are not).
bool IsSubdir(const TLogSearchRec& Rec) { return (Rec.Attr & faDirectory) && !Rec.Name.starts_with('.'); }

std::string Upper(std::string S) {
    UpcaseText(S);
    return S;
}

// The high byte must be set as well: 0x1E61 passes as the letter a, 0x0061 does not.
bool IsTypeAheadChar(uint16_t KeyCode) {
    const auto Ch = static_cast<uint8_t>(KeyCode & 0xFF);
    const bool Alnum = (Ch >= '0' && Ch <= '9') || (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z');
    return Alnum && (KeyCode >> 8) != 0;
}

}  // namespace

// ---- TDirNode ----

TDirNode::TDirNode(std::string_view APath, const TDiskLog& Disk) : Path(APath) {
    // Only whether a subdirectory exists matters here, so the query ends at the first fit. Path
    // must come without a closing backslash: C:\DOS is asked for as C:\DOS\*.*.
    TLogSearchRec Rec;
    for (int Status = LogFindFirst(Path + "\\*.*", faDirectory, Rec, Disk); Status == ssFound;
         Status = LogFindNext(Rec)) {
        if (IsSubdir(Rec)) {
            HasSubdirs = true;
            break;
        }
    }
}

TDirNode::~TDirNode() {
    // Left to the unique_ptr members, destruction would nest one call deeper for each sibling in
    // the chain, so both links are handed over here first.
    ReleaseNodeTree(std::move(Children), &TDirNode::Children, &TDirNode::Next);
    ReleaseNodeTree(std::move(Next), &TDirNode::Children, &TDirNode::Next);
}

// ---- TDirTree ----

TDirTree::TDirTree(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar,
                   std::unique_ptr<TDirNode> ARoot)
    : TOutlineViewer(Bounds, AHScrollBar, AVScrollBar), RootNode(std::move(ARoot)) {
    Update();
    SetCursor(0, 0);
    ShowCursor();
}

TDirTree::~TDirTree() = default;

TPalette TDirTree::GetPalette() const {
    // Normal line, focused line, selected line, collapsed directory with subdirectories.
    static constexpr char Palette[] = "\x06\x07\x03\x08";
    return TPalette(Palette, 4);
}

TObject* TDirTree::GetRoot() { return RootNode.get(); }

// Counts the loaded nodes only: a collapsed directory gives 0 even when HasChildren is true for
// it.
int TDirTree::GetNumChildren(TObject* Node) {
    int N = 0;
    for (TDirNode* C = Node ? AsDir(Node)->Children.get() : nullptr; C; C = C->Next.get()) ++N;
    return N;
}

TObject* TDirTree::GetChild(TObject* Node, int I) {
    TDirNode* C = Node ? AsDir(Node)->Children.get() : nullptr;
    while (C && I-- > 0) C = C->Next.get();
    return C;
}

TObject* TDirTree::GetChildAfter(TObject* Node, TObject* Prev, int I) {
    return Prev ? AsDir(Prev)->Next.get() : GetChild(Node, I);
}

std::string TDirTree::GetText(TObject* Node) {
    if (!Node) return {};
    TPathParts Parts = FSplit(AsDir(Node)->Path);
    if (!Parts.Name.empty() || !Parts.Ext.empty()) return Parts.Name + Parts.Ext;
    return Parts.Dir;
}

bool TDirTree::HasChildren(TObject* Node) { return Node && AsDir(Node)->HasSubdirs; }

bool TDirTree::IsExpanded(TObject* Node) { return Node && AsDir(Node)->Children != nullptr; }

void TDirTree::Adjust(TObject* Node, bool Expand) {
    if (!Node) return;
    TDirNode& N = *AsDir(Node);
    NodesChanged();  // the lines shown lose the nodes released here
    // Released on expansion too, so that the chain is read afresh and not added to.
    ReleaseNodeTree(std::move(N.Children), &TDirNode::Children, &TDirNode::Next);
    if (!Expand || !DiskLog) return;
    // Appended at the end of the chain as they are made: a node that cannot be made
    // leaves the chain as far as it came, and the rest of the directory out.
    std::unique_ptr<TDirNode>* Tail = &N.Children;
    // NewNode runs a query with its own record between two steps of this one, so this Rec must
    // stay separate to keep its place.
    TLogSearchRec Rec;
    try {
        for (int Status = LogFindFirst(N.Path + "\\*.*", faDirectory, Rec, *DiskLog); Status == ssFound;
             Status = LogFindNext(Rec)) {
            if (!IsSubdir(Rec)) continue;
            *Tail = NewNode(N.Path + "\\" + Rec.Name);
            Tail = &(*Tail)->Next;
        }
    } catch (const std::bad_alloc&) {
        if (TProgram::Application) TProgram::Application->OutOfMemory();
    }
}

std::unique_ptr<TDirNode> TDirTree::NewNode(std::string_view Path) {
    return std::make_unique<TDirNode>(Path, *DiskLog);
}

// Returns whether the key was used; Found tells whether a line matched. With GA typed on GAMES, M
// gives GAM and SearchLen 3, while X, if no line begins with GAX, leaves SearchLen at 2.
bool TDirTree::TypeAhead(uint16_t KeyCode, bool& Found) {
    TObject* FocNode = GetNode(Foc);
    std::string Prefix = Upper(GetText(FocNode).substr(0, static_cast<size_t>(SearchLen)));
    if (KeyCode == kbBack) {
        if (Prefix.empty()) return false;
        Prefix.pop_back();
    } else if (Prefix.size() < 255) {
        Prefix += Upper(std::string(1, static_cast<char>(KeyCode & 0xFF)));
    }
    int Line = -1;
    // Backspace searches again too, so a shorter prefix may move the focus, and an empty one fits
    // the first node visited.
    FirstThat([&](TObject* N, int, int L, TGraphBits, uint16_t) {
        if (Upper(GetText(N).substr(0, Prefix.size())) != Prefix) return false;
        Line = L;
        return true;
    });
    if (Line < 0) return true;  // the character is dropped; the prefix stays as it was
    Focused(Line);
    SearchLen = static_cast<int>(Prefix.size());
    Update();
    DrawView();
    Found = true;
    return true;
}

void TDirTree::AnnounceFocus() {
    TDirNode* Node = AsDir(GetNode(Foc));
    // The cursor stands behind the matched prefix: a graph 6 wide, SearchLen 2 and Delta.X 0 give
    // column 8.
    SetCursor(GraphWidth(Foc) + SearchLen - Delta.X, Foc - Delta.Y);
    LastFoc = Foc;
    if (!Node || !TProgram::Application) return;
    // The info is a pointer into the node, valid only until the node is released.
    Message(TProgram::Application->DeskTop, evBroadcast, cmDirFocused, &Node->Path);
}

void TDirTree::HandleEvent(TEvent& Event) {
    TOutlineViewer::HandleEvent(Event);
    if (Event.What == evBroadcast) return;
    if (Foc != LastFoc) SearchLen = 0;
    bool Found = false;
    if (Event.What == evKeyDown) {
        const uint16_t Key = Event.KeyDown.KeyCode;
        if (Key == kbBack || IsTypeAheadChar(Key)) {
            if (!TypeAhead(Key, Found)) return;
            ClearEvent(Event);
        } else if (Event.KeyDown.CharCode() == '\\') {
            TObject* N = GetNode(Foc);
            if (N && !IsExpanded(N) && HasChildren(N)) {
                Adjust(N, true);
                Update();
                DrawView();
                ClearEvent(Event);
            }
        }
    }
    // Found counts even when Foc is unchanged: a further letter can match the same line, yet the
    // cursor must move on.
    if (Foc != LastFoc || Found) AnnounceFocus();
}
