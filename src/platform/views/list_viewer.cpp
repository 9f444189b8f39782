/*
 * Shows a range of items in columns and keeps one of them focused. Keys, clicks, the wheel and the
 * vertical scroll bar each work out an item number and pass it to FocusItemNum, which clamps it to
 * Range and hands it to the virtual FocusItem. That stores Focused, tells the vertical bar and
 * moves TopItem so that the item is on the page. Neither redraws the list itself, so HandleEvent
 * follows with DrawView. The horizontal bar only shifts the texts, by the value Draw reads from
 * it.
 */
#include "platform/views/list_viewer.h"

#include <algorithm>

#include "platform/core/stream_types.h"
#include "platform/views/group.h"
#include "platform/views/palettes.h"
#include "platform/views/scrollbar.h"

const TStreamRec TListViewer::RListViewer = MakeStreamRec<TListViewer>(StreamType::ListViewer, "TListViewer");

namespace {
constexpr uint8_t Divider = 0xB3;  // │
}

TListViewer::TListViewer(const TRect& Bounds, int ANumCols, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar)
    : TView(Bounds), HScrollBar(AHScrollBar), VScrollBar(AVScrollBar), NumCols(std::max(1, ANumCols)) {
    Options |= ofFirstClick | ofSelectable;
    EventMask |= evBroadcast | evMouseWheel;
    if (VScrollBar) {
        // A page of a single column is one row short, so that a row of the old page stays in view.
        // With several columns the arrows move a whole column: 10 rows and 3 columns give a page
        // of 30 and an arrow step of 10.
        if (NumCols == 1)
            VScrollBar->SetStep(Size.Y - 1, 1);
        else
            VScrollBar->SetStep(Size.Y * NumCols, Size.Y);
    }
    if (HScrollBar) HScrollBar->SetStep(Size.X / NumCols, 1);
}

TListViewer::TListViewer(TStream& S) : TView(S) {
    GetPeerViewPtr(S, HScrollBar);
    GetPeerViewPtr(S, VScrollBar);
    // At least one column, since NumCols is a divisor in Draw and in the mouse code.
    NumCols = std::max<int>(1, S.ReadInt16());
    TopItem = S.ReadInt16();
    Focused = S.ReadInt16();
    Range = S.ReadInt16();
}

void TListViewer::Store(TStream& S) const {
    TView::Store(S);
    PutPeerViewPtr(S, HScrollBar);
    PutPeerViewPtr(S, VScrollBar);
    S.WriteInt16(static_cast<int16_t>(NumCols));
    S.WriteInt16(static_cast<int16_t>(TopItem));
    S.WriteInt16(static_cast<int16_t>(Focused));
    S.WriteInt16(static_cast<int16_t>(Range));
}

TPalette TListViewer::GetPalette() const { return cpListViewer; }

void TListViewer::ChangeBounds(const TRect& Bounds) {
    TView::ChangeBounds(Bounds);
    if (HScrollBar) HScrollBar->SetStep(Size.X / NumCols, HScrollBar->ArStep);
    if (VScrollBar) VScrollBar->SetStep(NumCols == 1 ? std::max(1, Size.Y - 1) : Size.Y * NumCols, VScrollBar->ArStep);
}

void TListViewer::Draw() {
    bool Active = (State & (sfSelected | sfActive)) == (sfSelected | sfActive);
    uint8_t Normal = static_cast<uint8_t>(GetColor(Active ? 1 : 2));
    uint8_t FocusedColor = static_cast<uint8_t>(GetColor(3));
    uint8_t SelectedColor = static_cast<uint8_t>(GetColor(4));
    uint8_t DividerColor = static_cast<uint8_t>(GetColor(5));
    int Indent = HScrollBar ? HScrollBar->Value : 0;
    // The extra cell pushes the last divider past the right edge: 30 cells in 3 columns give a
    // width of 11, with dividers at 10, 21 and 32.
    int ColWidth = Size.X / NumCols + 1;
    TDrawBuffer B;
    for (int I = 0; I < Size.Y; ++I) {
        // Columns past the right edge cannot be seen (a stored list may claim very many).
        for (int J = 0; J < NumCols && J * ColWidth < Size.X; ++J) {
            // Columns are filled downwards: with 10 rows and TopItem 20, row 3 of column 1 holds
            // item 33. ItemAt in HandleEvent is the reverse of this and has to match it.
            int Item = J * Size.Y + I + TopItem;
            int CurCol = J * ColWidth;
            uint8_t Color;
            // The focus colour is for an active list only; in an inactive one the focused item
            // still shows as selected through the default IsSelected.
            if (Active && Focused == Item && Range > 0) {
                Color = FocusedColor;
                SetCursor(CurCol + 1, I);
            } else if (Item < Range && IsSelected(Item)) {
                Color = SelectedColor;
            } else {
                Color = Normal;
            }
            B.MoveChar(CurCol, ' ', Color, ColWidth);
            if (Item < Range) {
                // Asks for Indent more characters than a column is wide, as that many are cut off
                // on the left. A text no longer than Indent leaves its cell blank, and the size
                // test also keeps substr from throwing.
                std::string Text = GetText(Item, ColWidth + Indent);
                if (static_cast<int>(Text.size()) > Indent)
                    B.MoveStr(CurCol + 1, std::string_view(Text).substr(static_cast<size_t>(Indent)), Color,
                              ColWidth - 2);
            } else if (I == 0 && J == 0 && Range == 0) {
                B.MoveStr(CurCol + 1, EmptyText, static_cast<uint8_t>(GetColor(1)), ColWidth - 1);
            }
            B.MoveChar(CurCol + ColWidth - 1, Divider, DividerColor, 1);
        }
        WriteLine(0, I, Size.X, 1, B);
    }
}

void TListViewer::FocusItem(int Item) {
    Focused = Item;
    if (VScrollBar) VScrollBar->SetValue(Item);
    const int Rows = RowsPerColumn();
    const int PerPage = Rows * NumCols;
    // With several columns TopItem moves by whole columns: with 10 rows, 3 columns and TopItem 0,
    // item 47 gives 47 - 7 - 20 = 20, so the page is 20 to 49. A single column of 10 rows puts
    // item 12 at the bottom with TopItem 3.
    if (Item < TopItem) {
        TopItem = NumCols == 1 ? Item : Item - Item % Rows;
    } else if (Item >= TopItem + PerPage) {
        TopItem = NumCols == 1 ? Item - Rows + 1 : Item - Item % Rows - Rows * (NumCols - 1);
    }
    if (TopItem < 0) TopItem = 0;
}

void TListViewer::FocusItemNum(int Item) {
    // An empty list is handled here because std::clamp needs an upper bound that is not below the
    // lower one, and Range - 1 would be -1. FocusItem is not called in that case.
    if (Range <= 0) {
        Focused = 0;
        TopItem = 0;
        return;
    }
    FocusItem(std::clamp(Item, 0, Range - 1));
}

std::string TListViewer::GetText(int, int) { return {}; }

bool TListViewer::IsSelected(int Item) { return Item == Focused; }

void TListViewer::SelectItem(int) { Message(Owner, evBroadcast, cmListItemSelected, this); }

void TListViewer::SetRange(int ARange) {
    Range = std::max(0, ARange);
    // Shrinking pulls the focus to the last item and TopItem back to it: from Focused 12 and
    // TopItem 8, a range of 5 gives 4 for both. The bar is set afterwards, so it gets the
    // corrected focus.
    if (Focused >= Range) Focused = std::max(0, Range - 1);
    if (TopItem > Focused) TopItem = Focused;
    if (VScrollBar) VScrollBar->SetParams(Focused, 0, std::max(0, Range - 1), VScrollBar->PgStep, VScrollBar->ArStep);
    DrawView();
}

void TListViewer::ShowScrollBars(bool Show) {
    for (TScrollBar* Bar : {HScrollBar, VScrollBar}) {
        if (!Bar) continue;
        if (Show)
            Bar->Show();
        else
            Bar->Hide();
    }
}

void TListViewer::SetState(uint16_t AState, bool Enable) {
    TView::SetState(AState, Enable);
    if (AState & (sfSelected | sfActive | sfVisible)) {
        ShowScrollBars(GetState(sfActive) && GetState(sfVisible));
        DrawView();
    }
}

void TListViewer::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    if (Event.What == evMouseDown) {
        bool Double = Event.Mouse.Double;
        int ColWidth = Size.X / NumCols + 1;
        const int Rows = RowsPerColumn();
        int OldItem = Focused;
        auto ItemAt = [&](TPoint M) { return M.Y + Rows * (M.X / ColWidth) + TopItem; };
        TPoint M = MakeLocal(Event.Mouse.Where);
        int NewItem = GetExtent().Contains(M) ? ItemAt(M) : OldItem;
        do {
            if (NewItem != OldItem) {
                FocusItemNum(NewItem);
                DrawView();
                OldItem = NewItem;
            }
            M = MakeLocal(Event.Mouse.Where);
            if (GetExtent().Contains(M)) {
                NewItem = ItemAt(M);
            } else if (NumCols == 1) {
                // Dragging above or below scrolls.
                if (M.Y < 0)
                    NewItem = Focused - 1;
                else if (M.Y >= Size.Y)
                    NewItem = Focused + 1;
            } else {
                // Left and right of the list move by a column, above and below go to the ends of
                // the column: with 10 rows and item 47 focused, to 40 and 49.
                if (M.X < 0)
                    NewItem = Focused - Rows;
                else if (M.X >= Size.X)
                    NewItem = Focused + Rows;
                else if (M.Y < 0)
                    NewItem = Focused - Focused % Rows;
                else if (M.Y >= Size.Y)
                    NewItem = Focused - Focused % Rows + Rows - 1;
            }
        } while (MouseEvent(Event, evMouseMove | evMouseAuto));
        // The last position is worked out at the end of a pass and is not yet focused when the
        // loop stops, so it is done here.
        FocusItemNum(NewItem);
        DrawView();
        if (Double && Range > Focused) SelectItem(Focused);
        ClearEvent(Event);
    } else if (Event.What == evMouseWheel) {
        FocusItemNum(Focused + Event.Mouse.Wheel * 3);
        DrawView();
        ClearEvent(Event);
    } else if (Event.What == evKeyDown) {
        int NewItem;
        if (Event.KeyDown.CharCode() == ' ' && Focused < Range) {
            SelectItem(Focused);
            // Read after SelectItem, so that a focus moved by the receiver is kept.
            NewItem = Focused;
        } else {
            const int Rows = RowsPerColumn();
            const int PerPage = Rows * NumCols;
            switch (CtrlToArrow(Event.KeyDown.KeyCode)) {
                case kbUp:
                    NewItem = Focused - 1;
                    break;
                case kbDown:
                    NewItem = Focused + 1;
                    break;
                case kbRight:
                    if (NumCols == 1) return;
                    NewItem = Focused + Rows;
                    break;
                case kbLeft:
                    if (NumCols == 1) return;
                    NewItem = Focused - Rows;
                    break;
                case kbPgDn:
                    NewItem = Focused + PerPage;
                    break;
                case kbPgUp:
                    NewItem = Focused - PerPage;
                    break;
                case kbHome:
                    // Home and End stay on the visible page: with TopItem 20 and a page of 30, End
                    // asks for item 49, which FocusItemNum cuts to the last item.
                    NewItem = TopItem;
                    break;
                case kbEnd:
                    NewItem = TopItem + PerPage - 1;
                    break;
                case kbCtrlPgDn:
                    NewItem = Range - 1;
                    break;
                case kbCtrlPgUp:
                    NewItem = 0;
                    break;
                default:
                    return;
            }
        }
        FocusItemNum(NewItem);
        DrawView();
        ClearEvent(Event);
    } else if (Event.What == evBroadcast && (Options & ofSelectable) && Event.Message.InfoPtr) {
        if (Event.Message.Command == cmScrollBarClicked &&
            (Event.Message.InfoPtr == HScrollBar || Event.Message.InfoPtr == VScrollBar)) {
            Focus();
        } else if (Event.Message.Command == cmScrollBarChanged) {
            if (Event.Message.InfoPtr == VScrollBar) {
                FocusItemNum(VScrollBar->Value);
                DrawView();
            } else if (Event.Message.InfoPtr == HScrollBar) {
                DrawView();
            }
        }
    }
}
