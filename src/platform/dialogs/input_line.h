// TInputLine: a one-line text field of at most MaxLen characters (MaxLen up to 255).
//
//  - Editing: printable characters insert (or overwrite in overwrite mode, Ins); Left,
//    Right, Home, End, and Ctrl+Left, Ctrl+Right by words, move; Backspace and Del
//    delete (the selection when there is one); Shift with a movement key selects;
//    Ctrl+Y clears. Typing replaces the selection.
//    A character that would make the text longer than MaxLen is refused.
//  - Gaining the selection selects the whole text, so typing replaces it.
//  - A text wider than the view scrolls; arrows at the ends show there is more.
//  - Data record: MaxLen + 1 bytes, a length byte followed by the characters, the bytes
//    after the text set to 0 by GetData (the classic layout of a string[MaxLen]).
// Palette: passive, active, selected text, arrows.
// Stored form (type 11): the view's, then MaxLen, CurPos, FirstPos, SelStart, SelEnd
// (signed 16 each) and the text with its length byte.
#pragma once

#include <string>
#include <string_view>

#include "platform/views/view.h"

class TInputLine : public TView {
public:
    static const TStreamRec RInputLine;
    static constexpr int MaxLimit = 255;

    TInputLine(const TRect& Bounds, int AMaxLen);
    explicit TInputLine(TStream& S);

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    void SetState(uint16_t AState, bool Enable) override;
    size_t DataSize() override;
    void GetData(void* Rec) override;
    void SetData(const void* Rec) override;

    // Replaces the text (cut to MaxLen) and selects it all.
    void SetText(std::string_view AText);
    const std::string& Text() const { return Data; }
    void SelectAll(bool Enable);

    const TStreamRec* StreamRec() const override { return &RInputLine; }
    void Store(TStream& S) const override;

    int MaxLen = 0;
    int CurPos = 0;
    int FirstPos = 0;
    int SelStart = 0;
    int SelEnd = 0;

private:
    bool CanScroll(int Delta) const;
    int MouseDelta(const TEvent& Event) const;
    int MousePos(const TEvent& Event) const;
    void AdjustSelectBlock();
    void DeleteSelect();
    int Length() const { return static_cast<int>(Data.size()); }

    std::string Data;
    int Anchor = 0;
};
