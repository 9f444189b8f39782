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
    // Front window at the top left, the others in columns of equal width.
    void Tile(const TRect& R);
    // Each window one cell further in from R's top-left corner, the front one furthest.
    void Cascade(const TRect& R);
    // Called when the windows do not fit at their minimum size; nothing moves.
    virtual void TileError() {}

    const TStreamRec* StreamRec() const override { return &RDeskTop; }
    void Store(TStream& S) const override;
    static const TStreamRec RDeskTop;

private:
    std::vector<TView*> Tileable() const;
};
