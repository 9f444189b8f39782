// TListViewer: a list of Range items in NumCols columns, one focused. Derived lists
// give the text of an item (GetText). Up/Down/PgUp/PgDn/Home/End/Ctrl+PgUp/Ctrl+PgDn
// and clicks move the focus; Space and a double click select the focused item
// (SelectItem broadcasts cmListItemSelected to the owner). While the window is active
// its scroll bars show.
#pragma once

#include <algorithm>
#include <string>

#include "platform/views/view.h"

class TScrollBar;

class TListViewer : public TView {
public:
    TListViewer(const TRect& Bounds, int ANumCols, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar);
    explicit TListViewer(TStream& S);

    TScrollBar* HScrollBar = nullptr;
    TScrollBar* VScrollBar = nullptr;
    int NumCols = 1;
    int TopItem = 0;
    int Focused = 0;
    int Range = 0;

    void ChangeBounds(const TRect& Bounds) override;
    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    void SetState(uint16_t AState, bool Enable) override;

    virtual void FocusItem(int Item);
    virtual std::string GetText(int Item, int MaxLen);
    virtual bool IsSelected(int Item);
    virtual void SelectItem(int Item);
    void FocusItemNum(int Item);
    void SetRange(int ARange);

    const TStreamRec* StreamRec() const override { return &RListViewer; }
    void Store(TStream& S) const override;
    static const TStreamRec RListViewer;

    static constexpr std::string_view EmptyText = "<empty>";

protected:
    // Shows or hides both scroll bars (those there are).
    void ShowScrollBars(bool Show);
    // The rows of a column in the arithmetic of pages and columns: a list without height
    // (a stored one may have it) still counts one, so that every division is sound.
    int RowsPerColumn() const { return std::max(1, Size.Y); }
};
