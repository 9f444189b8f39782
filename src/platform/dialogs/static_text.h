// TStaticText: a fixed text in a dialog, wrapped at blanks to the view's width.
//
// A line that begins with character 3 is centred; a line end (character 13 or 10, or the
// pair 13 10) starts a new line and ends the centring. A word longer than the width is
// cut into pieces. Lines beyond the view's height are not shown.
// Palette: one entry (the dialog's static-text colour).
// Stored form (type 17): the view's, then the text with its length byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

class TStaticText : public TView {
public:
    static const TStreamRec RStaticText;

    TStaticText(const TRect& Bounds, std::string_view AText);
    explicit TStaticText(TStream& S);

    void Draw() override;
    TPalette GetPalette() const override;
    // The text shown; TLabel and others may derive it.
    virtual std::string GetText() const { return Text; }

    const TStreamRec* StreamRec() const override { return &RStaticText; }
    void Store(TStream& S) const override;

    // One shown line of a text laid out for a width: Length characters from Start, put
    // at column Column.
    struct TLine {
        size_t Start = 0;
        size_t Length = 0;
        int Column = 0;
    };
    static std::vector<TLine> Layout(std::string_view Text, int Width, int MaxLines);

    std::string Text;
};
