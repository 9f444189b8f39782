/*
 * Draws a window's border from line characters and turns mouse presses on it into commands or
 * drags. Draw builds each band in one line buffer and picks colours and line style from the view's
 * state, so SetState redraws when those flags change. HandleEvent tests the same columns where
 * Draw puts the icons, so the two must change together. Closing and zooming are posted as
 * commands, while moving and resizing run at once through DragWindow.
 */
#include "platform/views/frame.h"

#include <algorithm>

#include "platform/core/stream_types.h"
#include "platform/views/palettes.h"
#include "platform/views/window.h"

const TStreamRec TFrame::RFrame = MakeStreamRec<TFrame>(StreamType::Frame, "TFrame");

namespace {

// Code page 437 line characters: single, double.
struct TLineSet {
    uint8_t TL, H, TR, V, BL, BR;
};
constexpr TLineSet SingleLine{0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr TLineSet DoubleLine{0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr uint8_t CloseMark = 0xFE;   // the square in [■]
constexpr uint8_t ZoomMark = 0x18;    // ↑
constexpr uint8_t UnzoomMark = 0x12;  // ↕

}  // namespace

TFrame::TFrame(const TRect& Bounds) : TView(Bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    EventMask |= evBroadcast;
}

TWindow* TFrame::Window() const { return dynamic_cast<TWindow*>(Owner); }

TPalette TFrame::GetPalette() const { return cpFrame; }

void TFrame::Draw() {
    uint16_t CFrame, CTitle;
    // Each pair keeps the border's palette index in the low byte and the icons' in the high byte.
    // Dragging is tested first, so it wins over active.
    if (State & sfDragging) {
        CFrame = 0x0505;
        CTitle = 0x0005;
    } else if (State & sfActive) {
        CFrame = 0x0503;
        CTitle = 0x0004;
    } else {
        CFrame = 0x0101;
        CTitle = 0x0002;
    }
    uint16_t FrameColors = GetColor(CFrame);
    uint8_t FrameAttr = static_cast<uint8_t>(FrameColors & 0xFF);
    uint8_t IconAttr = static_cast<uint8_t>(FrameColors >> 8);
    uint8_t TitleAttr = static_cast<uint8_t>(GetColor(CTitle) & 0xFF);
    const TLineSet& L = ((State & sfActive) && !(State & sfDragging)) ? DoubleLine : SingleLine;
    TWindow* W = Window();
    int X = Size.X;
    if (X <= 0 || Size.Y <= 0) return;

    TDrawBuffer B;
    // Top line: corners, title, icons and number.
    B.MoveChar(0, L.H, FrameAttr, X);
    B.PutChar(0, L.TL);
    B.PutChar(X - 1, L.TR);
    if (W) {
        // At a width of 30 the title gets at most 20 columns; a title of 7 starts at column 11,
        // with blanks at 10 and 18.
        int MaxLen = X - 10;
        if (MaxLen > 0) {
            std::string T = W->GetTitle(MaxLen);
            int Len = std::min<int>(static_cast<int>(T.size()), MaxLen);
            if (Len > 0) {
                int I = (X - Len) / 2;
                B.MoveChar(I - 1, ' ', TitleAttr, 1);
                B.MoveStr(I, std::string_view(T).substr(0, static_cast<size_t>(Len)), TitleAttr);
                B.MoveChar(I + Len, ' ', TitleAttr, 1);
            }
        }
        if (W->Number != wnNoNumber && W->Number < 10) {
            // The zoom icon takes columns X - 5 to X - 3, so the number moves left to X - 7 for a
            // window that can have one.
            int I = (W->Flags & wfZoom) ? 7 : 3;
            if (X - I > 0) B.MoveChar(X - I, static_cast<uint8_t>('0' + W->Number), FrameAttr, 1);
        }
        if (State & sfActive) {
            if ((W->Flags & wfClose) && X >= 6) {
                B.MoveStr(2, "[ ]", IconAttr);
                B.PutChar(3, CloseMark);
            }
            if ((W->Flags & wfZoom) && X >= 12) {
                TPoint Min, Max;
                W->SizeLimits(Min, Max);
                B.MoveStr(X - 5, "[ ]", IconAttr);
                // A window already at its largest size shows the mark for going back.
                B.PutChar(X - 4, W->Size == Max ? UnzoomMark : ZoomMark);
            }
        }
    }
    WriteLine(0, 0, X, 1, B);

    // Interior lines.
    if (Size.Y > 2) {
        B.MoveChar(0, ' ', FrameAttr, X);
        B.PutChar(0, L.V);
        B.PutChar(X - 1, L.V);
        WriteLine(0, 1, X, Size.Y - 2, B);
    }

    // Bottom line with the resize corner of an active, sizeable window.
    if (Size.Y > 1) {
        B.MoveChar(0, L.H, FrameAttr, X);
        B.PutChar(0, L.BL);
        B.PutChar(X - 1, L.BR);
        if (W && (State & sfActive) && (W->Flags & wfGrow) && X >= 3) {
            B.MoveChar(X - 2, SingleLine.H, IconAttr, 1);
            B.MoveChar(X - 1, SingleLine.BR, IconAttr, 1);
        }
        WriteLine(0, Size.Y - 1, X, 1, B);
    }
}

void TFrame::SetState(uint16_t AState, bool Enable) {
    TView::SetState(AState, Enable);
    if (AState & (sfActive | sfDragging)) DrawView();
}

bool TFrame::TrackIcon(TEvent& Event, int A, int B) {
    bool Over = true;
    do {
        TPoint M = MakeLocal(Event.Mouse.Where);
        Over = M.Y == 0 && M.X >= A && M.X <= B;
    } while (MouseEvent(Event, evMouseMove));
    // Event now holds what ended the loop, so the place of release is tested as well as the last
    // tracked one.
    TPoint M = MakeLocal(Event.Mouse.Where);
    return Over && M.Y == 0 && M.X >= A && M.X <= B;
}

void TFrame::DragWindow(TEvent& Event, uint8_t Mode) {
    TWindow* W = Window();
    if (!W || !W->Owner) return;
    TPoint Min, Max;
    W->SizeLimits(Min, Max);
    // The owner's extent and the window's size limits are handed over as the bounds of the drag.
    W->DragView(Event, W->DragMode | Mode, W->Owner->GetExtent(), Min, Max);
    ClearEvent(Event);
}

void TFrame::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    TWindow* W = Window();
    if (Event.What != evMouseDown || !W) return;
    TPoint M = MakeLocal(Event.Mouse.Where);
    if (M.Y == 0) {
        // While the frame is not active the icon tests fail, and a press on an icon can only start
        // a move.
        if ((W->Flags & wfClose) && (State & sfActive) && M.X >= 2 && M.X <= 4) {
            if (TrackIcon(Event, 2, 4)) PutEvent(TEvent::Command(cmClose, W));
            // Cleared even when the release missed the icon, so an abandoned click goes no
            // further.
            ClearEvent(Event);
        } else if ((W->Flags & wfZoom) && (State & sfActive) &&
                   (Event.Mouse.Double || (M.X >= Size.X - 5 && M.X <= Size.X - 3))) {
            // A double click counts anywhere on the line outside the close icon and skips the
            // tracking.
            if (Event.Mouse.Double || TrackIcon(Event, Size.X - 5, Size.X - 3)) PutEvent(TEvent::Command(cmZoom, W));
            ClearEvent(Event);
        } else if (W->Flags & wfMove) {
            DragWindow(Event, dmDragMove);
        }
    } else if ((State & sfActive) && M.X >= Size.X - 2 && M.Y >= Size.Y - 1 && (W->Flags & wfGrow)) {
        // In a frame of 40 by 10 the corner is columns 38 and 39 of row 9.
        DragWindow(Event, dmDragGrow);
    }
}
