// TBackground: the desktop's pattern, filling its whole extent.
#pragma once

#include "platform/views/view.h"

class TBackground : public TView {
public:
    TBackground(const TRect& Bounds, uint8_t APattern);
    explicit TBackground(TStream& S);

    // Code-page-437 character that fills the view. MoveChar treats 0 as "keep", so a zero pattern
    // shows the blanks of a fresh line buffer.
    uint8_t Pattern;

    void Draw() override;
    TPalette GetPalette() const override;

    const TStreamRec* StreamRec() const override { return &RBackground; }
    void Store(TStream& S) const override;
    static const TStreamRec RBackground;

    static constexpr uint8_t DefaultPattern = 0xB0;  // ░
};
