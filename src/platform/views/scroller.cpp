/*
 * Keeps a view's scroll offset in step with its scroll bars. The bars hold the position: ScrollTo
 * and SetLimit only set them, their change broadcast comes back through HandleEvent, and
 * ScrollDraw copies the values into Delta. DrawLock holds back drawing while both bars change, and
 * CheckDraw then makes up for it with a single redraw.
 */
#include "platform/views/scroller.h"

#include "platform/core/stream_types.h"
#include "platform/views/palettes.h"
#include "platform/views/scrollbar.h"

const TStreamRec TScroller::RScroller = MakeStreamRec<TScroller>(StreamType::Scroller, "TScroller");

TScroller::TScroller(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar)
    : TView(Bounds), HScrollBar(AHScrollBar), VScrollBar(AVScrollBar) {
    Options |= ofSelectable;
    EventMask |= evBroadcast | evMouseWheel;
}

TScroller::TScroller(TStream& S) : TView(S) {
    GetPeerViewPtr(S, HScrollBar);
    GetPeerViewPtr(S, VScrollBar);
    Delta = S.ReadPoint();
    Limit = S.ReadPoint();
}

void TScroller::Store(TStream& S) const {
    TView::Store(S);
    PutPeerViewPtr(S, HScrollBar);
    PutPeerViewPtr(S, VScrollBar);
    S.WritePoint(Delta);
    S.WritePoint(Limit);
}

TPalette TScroller::GetPalette() const { return cpScroller; }

void TScroller::ChangeBounds(const TRect& Bounds) {
    // The new size must be in place before SetLimit, which derives the bars' ranges and page steps
    // from it. The whole view is drawn afterwards in either case, so a redraw noted meanwhile is
    // dropped.
    SetBounds(Bounds);
    ++DrawLock;
    SetLimit(Limit.X, Limit.Y);
    --DrawLock;
    DrawFlag = false;
    DrawView();
}

void TScroller::CheckDraw() {
    if (DrawLock == 0 && DrawFlag) {
        DrawFlag = false;
        DrawView();
    }
}

void TScroller::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    // The last test matters when a bar is absent: a null InfoPtr would otherwise match the null
    // bar pointer.
    if (Event.What == evBroadcast && Event.Message.Command == cmScrollBarChanged &&
        (Event.Message.InfoPtr == HScrollBar || Event.Message.InfoPtr == VScrollBar) && Event.Message.InfoPtr) {
        ScrollDraw();
    } else if (Event.What == evMouseWheel && VScrollBar) {
        VScrollBar->SetValue(VScrollBar->Value + Event.Mouse.Wheel * 3 * VScrollBar->ArStep);
        ClearEvent(Event);
    }
}

void TScroller::ScrollDraw() {
    TPoint D{HScrollBar ? HScrollBar->Value : 0, VScrollBar ? VScrollBar->Value : 0};
    if (D != Delta) {
        // Keeps the cursor on the same spot of the content: with the cursor in row 5, scrolling
        // from 10 to 13 moves it to row 2.
        SetCursor(Cursor.X + Delta.X - D.X, Cursor.Y + Delta.Y - D.Y);
        Delta = D;
        if (DrawLock != 0)
            DrawFlag = true;
        else
            DrawView();
    }
}

void TScroller::ScrollTo(int X, int Y) {
    ++DrawLock;
    if (HScrollBar) HScrollBar->SetValue(X);
    if (VScrollBar) VScrollBar->SetValue(Y);
    --DrawLock;
    CheckDraw();
}

void TScroller::SetLimit(int X, int Y) {
    Limit = {X, Y};
    ++DrawLock;
    if (HScrollBar) HScrollBar->SetParams(HScrollBar->Value, 0, X - Size.X, Size.X - 1, HScrollBar->ArStep);
    if (VScrollBar) VScrollBar->SetParams(VScrollBar->Value, 0, Y - Size.Y, Size.Y - 1, VScrollBar->ArStep);
    --DrawLock;
    CheckDraw();
}

void TScroller::ShowSBar(TScrollBar* Bar) {
    if (!Bar) return;
    if (GetState(sfActive | sfSelected))
        Bar->Show();
    else
        Bar->Hide();
}

void TScroller::SetState(uint16_t AState, bool Enable) {
    TView::SetState(AState, Enable);
    if (AState & (sfActive | sfSelected)) {
        ShowSBar(HScrollBar);
        ShowSBar(VScrollBar);
    }
}
