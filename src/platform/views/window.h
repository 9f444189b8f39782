// TWindow: a framed group that can be moved, resized, zoomed and closed, with a title
// and a number (1..9 are selected with Alt+1..Alt+9). Tab and Shift+Tab move the focus
// between its views.
#pragma once

#include <memory>
#include <string>

#include "platform/views/group.h"

class TFrame;
class TScrollBar;

// Window flags.
enum : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
// Window palettes.
enum : int16_t { wpBlueWindow = 0, wpCyanWindow = 1, wpGrayWindow = 2 };
inline constexpr int16_t wnNoNumber = 0;
// Standard scroll bar options.
enum : uint16_t { sbHorizontal = 0x0000, sbVertical = 0x0001, sbHandleKeyboard = 0x0002 };

class TWindow : public TGroup {
public:
    TWindow(const TRect& Bounds, std::string_view ATitle, int16_t ANumber);
    explicit TWindow(TStream& S);

    uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
    TRect ZoomRect;
    int16_t Number = wnNoNumber;
    int16_t Palette = wpBlueWindow;
    TFrame* Frame = nullptr;
    std::string Title;

    // Closes the window when Valid(cmClose) agrees (a modal window ends with cmCancel).
    virtual void Close();
    // The title the frame shows; MaxSize is the room the frame has.
    virtual std::string GetTitle(int MaxSize);
    // Zoom toggles between the largest size the limits allow, at the owner's top left,
    // and ZoomRect, the bounds the window had before.
    virtual void Zoom();
    // True while the window has the largest size its limits allow (what Zoom gives).
    bool IsZoomed();
    // The bounds the window has when it is not zoomed: ZoomRect while zoomed (unless the
    // window grew to that size by hand and has none), else its bounds.
    TRect UnzoomedBounds();
    TScrollBar* StandardScrollBar(uint16_t AOptions);

    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    void SetState(uint16_t AState, bool Enable) override;
    void SizeLimits(TPoint& Min, TPoint& Max) override;
    // A view on the frame (a scroll bar along an edge: on the left or top line, or on the
    // right or bottom line and following that edge) draws there; every other view is kept
    // inside the frame, also when the window has been made smaller than its contents.
    TRect ChildClip(const TView& Child) const override;

    const TStreamRec* StreamRec() const override { return &RWindow; }
    void Store(TStream& S) const override;
    static const TStreamRec RWindow;

    static constexpr TPoint MinWinSize{16, 6};
};
