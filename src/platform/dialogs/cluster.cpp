/*
 * Lays out a block of items in columns, draws them and turns mouse and keys into changes of Value.
 * The base class handles layout, cursor and input, while the derived classes decide through Mark,
 * Press and MovedTo what Value means. Column and Row place an item and FindSel goes back from a
 * point to an item, so drawing and clicking share one layout. Sel is the item under the cursor and
 * EnableMask says which items can be chosen; the arrow keys look for an enabled item and hand it
 * to MoveSel.
 */
#include "platform/dialogs/cluster.h"

#include <algorithm>
#include <cctype>

#include "platform/core/stream_types.h"
#include "platform/dialogs/hot_key.h"
#include "platform/views/group.h"
#include "platform/views/palettes.h"

const TStreamRec TCluster::RCluster = MakeStreamRec<TCluster>(StreamType::Cluster, "TCluster");
const TStreamRec TCheckBoxes::RCheckBoxes = MakeStreamRec<TCheckBoxes>(StreamType::CheckBoxes, "TCheckBoxes");
const TStreamRec TRadioButtons::RRadioButtons = MakeStreamRec<TRadioButtons>(StreamType::RadioButtons, "TRadioButtons");

namespace {
// Copies the texts, so the cluster owns its strings and the caller's need not outlive it.
std::vector<std::string> ToStrings(std::initializer_list<std::string_view> Items) {
    return std::vector<std::string>(Items.begin(), Items.end());
}
// A cluster never holds more items than its enable mask has bits.
constexpr size_t MaxItems = 32;
}  // namespace

TCluster::TCluster(const TRect& Bounds, std::vector<std::string> AStrings)
    : TView(Bounds), Strings(std::move(AStrings)) {
    if (Strings.size() > MaxItems) Strings.resize(MaxItems);
    Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    SetCursor(2, 0);
    State |= sfCursorVis;
}

TCluster::TCluster(TStream& S) : TView(S) {
    Value = S.ReadWord();
    Sel = S.ReadInt16();
    EnableMask = static_cast<uint32_t>(S.ReadLong());
    const int Count = S.ReadWord();
    // A count above the limit marks the stream as failed before any text is read.
    if (Count > static_cast<int>(MaxItems)) {
        S.SetError(stError, 0);
        return;
    }
    for (int I = 0; I < Count && S.Status == stOk; ++I) Strings.push_back(S.ReadStr());
    // Keeps the stored cursor within the items actually read: a Sel of 9 with 3 items becomes 2.
    Sel = Strings.empty() ? 0 : std::clamp(Sel, 0, ItemCount() - 1);
}

void TCluster::Store(TStream& S) const {
    TView::Store(S);
    S.WriteWord(Value);
    S.WriteInt16(static_cast<int16_t>(Sel));
    S.WriteLong(static_cast<int32_t>(EnableMask));
    S.WriteWord(static_cast<uint16_t>(Strings.size()));
    for (const auto& Text : Strings) S.WriteStr(Text);
}

TPalette TCluster::GetPalette() const { return cpCluster; }

size_t TCluster::DataSize() { return 2; }

void TCluster::GetData(void* Rec) {
    auto* Out = static_cast<uint8_t*>(Rec);
    // Written byte by byte, so the record is the same whatever the machine's byte order: 0x0102
    // gives 02, then 01.
    Out[0] = static_cast<uint8_t>(Value & 0xFF);
    Out[1] = static_cast<uint8_t>(Value >> 8);
}

void TCluster::SetData(const void* Rec) {
    const auto* In = static_cast<const uint8_t*>(Rec);
    Value = static_cast<uint16_t>(In[0] | (In[1] << 8));
    DrawView();
}

bool TCluster::Mark(int) const { return false; }
void TCluster::Press(int) {}
// Does nothing here, so moving the cursor over check boxes leaves Value alone.
void TCluster::MovedTo(int) {}

bool TCluster::ButtonState(int Item) const {
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so the range is
    // tested first.
    if (Item < 0 || Item >= 32) return false;
    return (EnableMask & (uint32_t{1} << Item)) != 0;
}

void TCluster::SetButtonState(uint32_t Mask, bool Enable) {
    if (Enable)
        EnableMask |= Mask;
    else
        EnableMask &= ~Mask;
    // A cluster without any enabled item cannot take the focus.
    bool Any = false;
    // Looks only at items that exist; mask bits beyond the last one do not keep the cluster
    // selectable.
    for (int I = 0; I < ItemCount(); ++I) Any = Any || ButtonState(I);
    if (Any)
        Options |= ofSelectable;
    else
        Options &= ~ofSelectable;
    DrawView();
}

void TCluster::SetState(uint16_t AState, bool Enable) {
    TView::SetState(AState, Enable);
    if (AState & (sfFocused | sfSelected | sfActive)) DrawView();
}

int TCluster::Column(int Item) const {
    if (Size.Y <= 0 || Item < Size.Y) return 0;
    // Starting at -6 puts the first column at 0. With two rows and texts of length 3, 5 and 4,
    // item 2 starts at 0 + 5 + 6 = 11. Past the last item L keeps its old value, so Column(4)
    // still gives 11 + 4 + 6 = 21, the right end FindSel needs for the last column.
    int Width = 0, Col = -6, L = 0;
    for (int I = 0; I <= Item; ++I) {
        if (I % Size.Y == 0) {
            Col += Width + 6;
            Width = 0;
        }
        if (I < ItemCount()) L = CStrLen(Strings[static_cast<size_t>(I)]);
        Width = std::max(Width, L);
    }
    return Col;
}

int TCluster::Row(int Item) const { return Size.Y > 0 ? Item % Size.Y : 0; }

int TCluster::FindSel(TPoint P) const {
    if (!GetExtent().Contains(P)) return -1;
    // Steps a whole column at a time until the next one starts right of P. It ends because each
    // further column starts at least 6 cells on. In the layout traced in Column, point (12, 0)
    // gives item 2, while (12, 1) falls on an empty place and gives -1.
    int I = 0;
    while (P.X >= Column(I + Size.Y)) I += Size.Y;
    const int S = I + P.Y;
    return S < ItemCount() ? S : -1;
}

void TCluster::DrawMultiBox(std::string_view Icon, std::string_view Marker) {
    const uint16_t CNorm = GetColor(0x0301);
    const uint16_t CSel = GetColor(0x0402);
    const uint16_t CDis = GetColor(0x0505);
    TDrawBuffer B;
    const int Count = ItemCount();
    for (int Y = 0; Y < Size.Y; ++Y) {
        B.MoveChar(0, ' ', static_cast<uint8_t>(CNorm), Size.X);
        for (int Cur = Y; Cur < Count; Cur += Size.Y) {
            const int Col = Column(Cur);
            // Later items in this row lie further right still, so none of them can show.
            if (Col >= Size.X) break;
            uint16_t Color = CNorm;
            // Disabled is tested first, so a disabled item is dimmed even under the cursor.
            if (!ButtonState(Cur))
                Color = CDis;
            else if (Cur == Sel && (State & sfFocused))
                Color = CSel;
            // Fills to the right edge; the next item in the row then paints over its own part, so
            // a highlight ends where the next column begins.
            B.MoveChar(Col, ' ', static_cast<uint8_t>(Color), Size.X - Col);
            B.MoveStr(Col, Icon, static_cast<uint8_t>(Color), Size.X - Col);
            const int M = MultiMark(Cur);
            // The mark replaces the blank in the middle of the five-cell icon. The bounds test
            // covers a MultiMark override that returns an index Marker does not have.
            if (Col + 2 < Size.X && M >= 0 && M < static_cast<int>(Marker.size()))
                B.PutChar(Col + 2, static_cast<uint8_t>(Marker[static_cast<size_t>(M)]));
            if (Col + 5 < Size.X) B.MoveCStr(Col + 5, Strings[static_cast<size_t>(Cur)], Color);
        }
        // Text drawn past the right edge is not part of the view.
        WriteLine(0, Y, Size.X, 1, B);
    }
    SetCursor(Column(Sel) + 2, Row(Sel));
}

void TCluster::MoveSel(int Tries, int Item) {
    // More steps than items means the caller's search found no enabled item in time, and Sel
    // stays. Exactly as many is accepted: the search may have come round to the item it started
    // from.
    if (Tries > ItemCount()) return;
    Sel = Item;
    MovedTo(Sel);
    DrawView();
}

void TCluster::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    // A cluster without rows (possible from a damaged stream) has nothing to work on.
    if (!(Options & ofSelectable) || ItemCount() == 0 || Size.Y <= 0) return;
    const int Count = ItemCount();
    if (Event.What == evMouseDown) {
        const int I = FindSel(MakeLocal(Event.Mouse.Where));
        // Sel moves at once but MovedTo is not called, so a radio button changes Value only if the
        // mouse is let go over the item.
        if (I != -1 && ButtonState(I)) Sel = I;
        DrawView();
        do {
            if (FindSel(MakeLocal(Event.Mouse.Where)) == Sel)
                ShowCursor();
            else
                HideCursor();
        } while (MouseEvent(Event, evMouseMove));
        ShowCursor();
        // As with a button, dragging off the item before letting go cancels the press.
        if (FindSel(MakeLocal(Event.Mouse.Where)) == Sel && ButtonState(Sel)) {
            Press(Sel);
            DrawView();
        }
        ClearEvent(Event);
        return;
    }
    if (Event.What != evKeyDown) return;
    const bool Focused = (State & sfFocused) != 0;
    int S = Sel;
    int Tries = 0;
    switch (CtrlToArrow(Event.KeyDown.KeyCode)) {
        case kbUp:
            // Keys also arrive before and after the focused view has had them, so arrows are left
            // alone unless the focus is here.
            if (!Focused) return;
            do {
                ++Tries;
                if (--S < 0) S = Count - 1;
            } while (!ButtonState(S) && Tries <= Count);
            MoveSel(Tries, S);
            ClearEvent(Event);
            return;
        case kbDown:
            if (!Focused) return;
            do {
                ++Tries;
                if (++S >= Count) S = 0;
            } while (!ButtonState(S) && Tries <= Count);
            MoveSel(Tries, S);
            ClearEvent(Event);
            return;
        case kbRight:
            if (!Focused) return;
            do {
                ++Tries;
                S += Size.Y;
                if (S >= Count) {
                    // Past the last column, goes on at the start of the next row. With 5 items in
                    // 2 rows, Right from item 4 gives 6, then 7 % 2 = 1; from item 3 it gives 5,
                    // then 6 % 2 = 0.
                    S = (S + 1) % Size.Y;
                    if (S >= Count) S = 0;
                }
            } while (!ButtonState(S) && Tries <= Count);
            MoveSel(Tries, S);
            ClearEvent(Event);
            return;
        case kbLeft:
            if (!Focused) return;
            do {
                ++Tries;
                if (S > 0) {
                    S -= Size.Y;
                    if (S < 0) {
                        // Goes to the end of the row above. With 5 items in 2 rows, Left from item
                        // 1 gives -1, then 6 - 1 - 1 = 4. A place the last column does not fill
                        // becomes the last item.
                        S = ((Count + Size.Y - 1) / Size.Y) * Size.Y + S - 1;
                        if (S >= Count) S = Count - 1;
                    }
                } else {
                    S = Count - 1;
                }
            } while (!ButtonState(S) && Tries <= Count);
            MoveSel(Tries, S);
            ClearEvent(Event);
            return;
        default:
            break;
    }
    const uint8_t Ch = Event.KeyDown.CharCode();
    for (int I = 0; I < Count; ++I) {
        const char C = HotKeyOf(Strings[static_cast<size_t>(I)]);
        if (C == 0) continue;
        const bool Plain =
            (Focused || (Owner && Owner->Phase == phPostProcess)) && std::toupper(Ch) == static_cast<unsigned char>(C);
        if (Event.KeyDown.KeyCode == GetAltCode(C) || Plain) {
            // A disabled item leaves the event uncleared, so another view may still use the key.
            // The return ends the search, so a later item with the same letter is not tried.
            if (ButtonState(I)) {
                // Focus can fail; the key is then used up but nothing is pressed.
                if (Focus()) {
                    Sel = I;
                    MovedTo(Sel);
                    Press(Sel);
                    DrawView();
                }
                ClearEvent(Event);
            }
            return;
        }
    }
    if (Ch == ' ' && Focused && ButtonState(Sel)) {
        Press(Sel);
        DrawView();
        ClearEvent(Event);
    }
}

// Check boxes.

TCheckBoxes::TCheckBoxes(const TRect& Bounds, std::initializer_list<std::string_view> Items)
    : TCluster(Bounds, ToStrings(Items)) {}

void TCheckBoxes::Draw() { DrawMultiBox(" [ ] ", " X"); }

// Value has 16 bits, so items from 16 on are never shown marked, and Press ignores them too.
bool TCheckBoxes::Mark(int Item) const { return Item >= 0 && Item < 16 && (Value & (1u << Item)) != 0; }

void TCheckBoxes::Press(int Item) {
    // Flips one bit: with Value 5, pressing item 2 gives 1, and pressing it again gives 5.
    if (Item >= 0 && Item < 16) Value = static_cast<uint16_t>(Value ^ (1u << Item));
}

// Radio buttons.

TRadioButtons::TRadioButtons(const TRect& Bounds, std::initializer_list<std::string_view> Items)
    : TCluster(Bounds, ToStrings(Items)) {}

void TRadioButtons::Draw() { DrawMultiBox(" ( ) ", " \x07"); }

// A Value beyond the last item marks nothing.
bool TRadioButtons::Mark(int Item) const { return Item == Value; }

void TRadioButtons::Press(int Item) { Value = static_cast<uint16_t>(Item); }

void TRadioButtons::MovedTo(int Item) { Value = static_cast<uint16_t>(Item); }

void TRadioButtons::SetData(const void* Rec) {
    TCluster::SetData(Rec);
    // Puts the cursor on the chosen item, or leaves it where it was when Value names none. The
    // base call has drawn with the old Sel, hence the second DrawView.
    if (Value < ItemCount()) Sel = Value;
    DrawView();
}
