// TDeskTop: the group that holds the windows, over a background. cmNext brings the
// backmost window to the front, cmPrev sends the front window to the back. Tile and
// Cascade arrange the visible views that have ofTileable.
#pragma once

#include "platform/views/group.h"

class TBackground;

class TDeskTop : public TGroup {
public:
    explicit TDeskTop(const TRect& Bounds);
    explicit TDeskTop(TStream& S);

    TBackground* Background = nullptr;
    bool TileColumnsFirst = false;

    void HandleEvent(TEvent& Event) override;
    // Front window at the top left, the others in columns of equal width, each window at
    // least its minimum size: the square-ish grid where it fits, else fewer columns and
    // more rows, down to one column; where no grid fits, the most columns that fit, their
    // windows overlapping from the top down, each with its top lines in sight.
    void Tile(const TRect& R);
    // Each window one cell further in from R's top-left corner, the front one furthest.
    void Cascade(const TRect& R);
    // Called when the windows do not fit at their minimum size (Tile: a window wider or
    // taller than R); nothing moves.
    virtual void TileError() {}

    const TStreamRec* StreamRec() const override { return &RDeskTop; }
    void Store(TStream& S) const override;
    static const TStreamRec RDeskTop;

private:
    std::vector<TView*> Tileable() const;
};
