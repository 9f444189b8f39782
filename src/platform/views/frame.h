// TFrame: the border of a window, with its title, close and zoom icons, number and
// resize corner. It fills the window's interior with blanks, so it is the window's
// background. Mouse: drag the top line to move, the corner to resize, click the icons.
#pragma once

#include "platform/views/view.h"

class TWindow;

class TFrame : public TView {
public:
    explicit TFrame(const TRect& Bounds);
    explicit TFrame(TStream& S) : TView(S) {}

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    void SetState(uint16_t AState, bool Enable) override;

    const TStreamRec* StreamRec() const override { return &RFrame; }
    static const TStreamRec RFrame;

private:
    TWindow* Window() const;
    void DragWindow(TEvent& Event, uint8_t Mode);
    // Tracks the mouse until release; true when released over columns A..B of line 0.
    bool TrackIcon(TEvent& Event, int A, int B);
};
