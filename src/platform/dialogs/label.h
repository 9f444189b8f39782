// TLabel: the caption of a control. Clicking it or typing its hot letter (Alt+letter,
// or the plain letter when the focused control leaves it) focuses the linked control;
// the label is shown highlighted while that control has the focus.
// Palette: normal text, highlighted text, hot letter, highlighted hot letter.
// Stored form (type 18): the static text's, then the link as a peer view.
#pragma once

#include "platform/dialogs/static_text.h"

class TLabel : public TStaticText {
public:
    static const TStreamRec RLabel;

    TLabel(const TRect& Bounds, std::string_view AText, TView* ALink);
    explicit TLabel(TStream& S);

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;

    const TStreamRec* StreamRec() const override { return &RLabel; }
    void Store(TStream& S) const override;

    TView* Link = nullptr;
    bool Light = false;

private:
    void FocusLink(TEvent& Event);
};
