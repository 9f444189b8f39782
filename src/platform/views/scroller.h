// TScroller: a view onto a larger area of Limit cells, scrolled by Delta, tied to two
// optional scroll bars. Its scroll bars show while it is the selected view of the active
// window. Derived views draw the area from Delta on.
#pragma once

#include "platform/views/view.h"

class TScrollBar;

class TScroller : public TView {
public:
    TScroller(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar);
    explicit TScroller(TStream& S);

    TScrollBar* HScrollBar = nullptr;
    TScrollBar* VScrollBar = nullptr;
    TPoint Delta;
    TPoint Limit;

    void ChangeBounds(const TRect& Bounds) override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    void SetState(uint16_t AState, bool Enable) override;
    virtual void ScrollDraw();
    void ScrollTo(int X, int Y);
    void SetLimit(int X, int Y);

    const TStreamRec* StreamRec() const override { return &RScroller; }
    void Store(TStream& S) const override;
    static const TStreamRec RScroller;

protected:
    void CheckDraw();
    int DrawLock = 0;
    bool DrawFlag = false;

private:
    void ShowSBar(TScrollBar* Bar);
};
