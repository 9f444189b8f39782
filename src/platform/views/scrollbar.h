// TScrollBar: a vertical (one column wide) or horizontal bar with arrows, a page area
// and an indicator. Changing the value broadcasts cmScrollBarChanged to the owner; a
// click broadcasts cmScrollBarClicked first. With ofPostProcess it also takes the keys
// (Up/Down/PgUp/PgDn/Ctrl+PgUp/Ctrl+PgDn, or Left/Right/Ctrl+Left/Ctrl+Right/Home/End)
// that the focused view left alone.
#pragma once

#include <array>

#include "platform/views/view.h"

// Parts of a scroll bar.
enum : int {
    sbLeftArrow = 0,
    sbRightArrow = 1,
    sbPageLeft = 2,
    sbPageRight = 3,
    sbUpArrow = 4,
    sbDownArrow = 5,
    sbPageUp = 6,
    sbPageDown = 7,
    sbIndicator = 8,
};

class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& Bounds);
    explicit TScrollBar(TStream& S);

    int Value = 0;
    int MinVal = 0;
    int MaxVal = 0;
    int PgStep = 1;
    int ArStep = 1;
    std::array<uint8_t, 5> Chars{};  // arrow back, arrow forward, page, indicator, (spare)

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    virtual void ScrollDraw();
    virtual int ScrollStep(int Part);

    void SetParams(int AValue, int AMin, int AMax, int APgStep, int AArStep);
    void SetRange(int AMin, int AMax) { SetParams(Value, AMin, AMax, PgStep, ArStep); }
    void SetStep(int APgStep, int AArStep) { SetParams(Value, MinVal, MaxVal, APgStep, AArStep); }
    void SetValue(int AValue) { SetParams(AValue, MinVal, MaxVal, PgStep, ArStep); }
    bool IsVertical() const { return Size.X == 1; }

    const TStreamRec* StreamRec() const override { return &RScrollBar; }
    void Store(TStream& S) const override;
    static const TStreamRec RScrollBar;

private:
    int GetPos() const;
    int GetSizeOfBar() const;
    int PartAt(TPoint Local) const;
    void DrawPos(int Pos);
};
