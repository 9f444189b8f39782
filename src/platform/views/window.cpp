/*
 * Carries out the window commands on a framed group and moves its state to and from a stream. The
 * group handles each event first, and HandleEvent acts on what is left. Flags decides both which
 * commands SetState enables on selection and which ones HandleEvent obeys. Being zoomed is not
 * stored but worked out from SizeLimits, which dragging uses too.
 */
#include "platform/views/window.h"

#include "platform/core/stream_types.h"
#include "platform/views/frame.h"
#include "platform/views/palettes.h"
#include "platform/views/scrollbar.h"

const TStreamRec TWindow::RWindow = MakeStreamRec<TWindow>(StreamType::Window, "TWindow");

TWindow::TWindow(const TRect& Bounds, std::string_view ATitle, int16_t ANumber)
    : TGroup(Bounds), Number(ANumber), Title(ATitle) {
    State |= sfShadow;
    Options |= ofSelectable | ofTopSelect;
    GrowMode = gfGrowAll | gfGrowRel;
    Frame = Insert(std::make_unique<TFrame>(GetExtent()));
}

// Reads the fields in exactly the order Store writes them, so the two must change together.
TWindow::TWindow(TStream& S) : TGroup(S) {
    Flags = S.ReadByte();
    ZoomRect = S.ReadRect();
    Number = S.ReadInt16();
    Palette = S.ReadInt16();
    GetSubViewPtr(S, Frame);
    Title = S.ReadStr();
}

void TWindow::Store(TStream& S) const {
    TGroup::Store(S);
    S.WriteByte(Flags);
    S.WriteRect(ZoomRect);
    S.WriteInt16(Number);
    S.WriteInt16(Palette);
    PutSubViewPtr(S, Frame);
    S.WriteStr(Title);
}

void TWindow::Close() {
    if (Valid(cmClose)) {
        // With Frame null, ChildClip returns the whole extent and no longer compares against the
        // frame while the window goes down.
        Frame = nullptr;
        Destroy(this);
    }
}

std::string TWindow::GetTitle(int) { return Title; }

TPalette TWindow::GetPalette() const {
    switch (Palette) {
        case wpCyanWindow:
            return cpCyanWindow;
        case wpGrayWindow:
            return cpGrayWindow;
        default:
            return cpBlueWindow;
    }
}

void TWindow::HandleEvent(TEvent& Event) {
    TGroup::HandleEvent(Event);
    if (Event.What == evCommand) {
        // A null InfoPtr means whichever window gets the command; a pointer to another window
        // leaves close and zoom undone here.
        bool ForMe = Event.Message.InfoPtr == nullptr || Event.Message.InfoPtr == this;
        switch (Event.Message.Command) {
            case cmResize:
                if ((Flags & (wfMove | wfGrow)) && Owner) {
                    TPoint Min, Max;
                    SizeLimits(Min, Max);
                    // The mask keeps wfClose and wfZoom out of the drag mode: with all four flags
                    // set, 0x0F gives 0x03.
                    DragView(Event, DragMode | (Flags & (wfMove | wfGrow)), Owner->GetExtent(), Min, Max);
                    ClearEvent(Event);
                }
                break;
            case cmClose:
                if ((Flags & wfClose) && ForMe) {
                    // Cleared first, because Close may destroy this window.
                    ClearEvent(Event);
                    if (!(State & sfModal)) {
                        Close();
                    } else {
                        PutEvent(TEvent::Command(cmCancel));
                    }
                }
                break;
            case cmZoom:
                if ((Flags & wfZoom) && ForMe) {
                    Zoom();
                    ClearEvent(Event);
                }
                break;
            default:
                break;
        }
    } else if (Event.What == evKeyDown) {
        if (Event.KeyDown.KeyCode == kbTab) {
            FocusNext(false);
            ClearEvent(Event);
        } else if (Event.KeyDown.KeyCode == kbShiftTab) {
            FocusNext(true);
            ClearEvent(Event);
        }
    } else if (Event.What == evBroadcast && Event.Message.Command == cmSelectWindowNum &&
               Event.Message.InfoInt == Number && Number != wnNoNumber && (Options & ofSelectable)) {
        Select();
        ClearEvent(Event);
    }
}

void TWindow::SetState(uint16_t AState, bool Enable) {
    TGroup::SetState(AState, Enable);
    if (AState & sfSelected) {
        SetState(sfActive, Enable);
        // Deselecting rebuilds this set from Flags, so Flags must not change while selected, or
        // other commands are disabled than were enabled.
        TCommandSet Commands{cmNext, cmPrev};
        if (Flags & (wfGrow | wfMove)) Commands += cmResize;
        if (Flags & wfClose) Commands += cmClose;
        if (Flags & wfZoom) Commands += cmZoom;
        if (Enable)
            EnableCommands(Commands);
        else
            DisableCommands(Commands);
    }
}

void TWindow::SizeLimits(TPoint& Min, TPoint& Max) {
    TView::SizeLimits(Min, Max);
    Min = MinWinSize;
}

TRect TWindow::ChildClip(const TView& Child) const {
    TRect R = GetExtent();
    if (!Frame || &Child == Frame) return R;
    const TRect B = Child.GetBounds();
    // B.B is exclusive, so B.B.X <= 1 means the view reaches no further than column 0. In a window
    // 40 wide, a view starting at X 39 counts as on the right edge only with gfGrowLoX.
    const bool OnFrame = B.B.X <= 1 || B.B.Y <= 1 || (B.A.X == Size.X - 1 && (Child.GrowMode & gfGrowLoX)) ||
                         (B.A.Y == Size.Y - 1 && (Child.GrowMode & gfGrowLoY));
    if (!OnFrame) R.Grow(-1, -1);
    return R;
}

bool TWindow::IsZoomed() {
    TPoint Min, Max;
    SizeLimits(Min, Max);
    return Size == Max;
}

TRect TWindow::UnzoomedBounds() { return IsZoomed() && !ZoomRect.Empty() ? ZoomRect : GetBounds(); }

void TWindow::Zoom() {
    if (!IsZoomed()) {
        TPoint Min, Max;
        SizeLimits(Min, Max);
        // Saved before Locate replaces the bounds, as the next Zoom returns to them.
        ZoomRect = GetBounds();
        Locate(TRect(TPoint{0, 0}, Max));
    } else {
        Locate(ZoomRect);
    }
}

TScrollBar* TWindow::StandardScrollBar(uint16_t AOptions) {
    // Both bars stay clear of the corners: a 40 by 10 window gives (39,1)-(40,9) for a vertical
    // bar and (2,9)-(38,10) for a horizontal one.
    TRect R = GetExtent();
    if (AOptions & sbVertical)
        R = TRect(R.B.X - 1, R.A.Y + 1, R.B.X, R.B.Y - 1);
    else
        R = TRect(R.A.X + 2, R.B.Y - 1, R.B.X - 2, R.B.Y);
    auto Bar = std::make_unique<TScrollBar>(R);
    if (AOptions & sbHandleKeyboard) Bar->Options |= ofPostProcess;
    return Insert(std::move(Bar));
}
