// THistory: the small arrow beside an input line that opens its history list.
//
//  - A click on it, or Down while the linked input line has the focus, records the
//    line's text and opens a THistoryWindow just below the line (inside the owner)
//    listing the texts of list HistoryId, newest first, with the one before the current
//    text focused. Enter or a double click takes the focused text into the line (all
//    selected); Esc leaves the line unchanged.
//  - The line's text is recorded in the list when the line loses the focus and when a
//    button is pressed (cmRecordHistory). The lists are those of platform/dialogs/history_store.h,
//    shared by every dialog for the whole run.
// Palette: arrow, sides. Stored form (type 19): the view's, then the link as a peer view
// and the history id (word).
#pragma once

#include <memory>
#include <string>

#include "platform/views/list_viewer.h"
#include "platform/views/window.h"

class TInputLine;

// The list inside the history window.
class THistoryViewer : public TListViewer {
public:
    THistoryViewer(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar, uint16_t AHistoryId);

    TPalette GetPalette() const override;
    std::string GetText(int Item, int MaxLen) override;
    void HandleEvent(TEvent& Event) override;
    int HistoryWidth() const;

    uint16_t HistoryId;
};

// The modal window that shows one history list.
class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& Bounds, uint16_t HistoryId);

    TPalette GetPalette() const override;
    // The focused text.
    virtual std::string GetSelection();

    THistoryViewer* Viewer = nullptr;
};

class THistory : public TView {
public:
    static const TStreamRec RHistory;

    THistory(const TRect& Bounds, TInputLine* ALink, uint16_t AHistoryId);
    explicit THistory(TStream& S);

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    virtual std::unique_ptr<THistoryWindow> InitHistoryWindow(const TRect& Bounds);
    virtual void RecordHistory(std::string_view Text);

    const TStreamRec* StreamRec() const override { return &RHistory; }
    void Store(TStream& S) const override;

    TInputLine* Link = nullptr;
    uint16_t HistoryId = 0;
};
