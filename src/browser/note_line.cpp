/*
 * Keeps a copy of the note last shown and paints it on one row behind the mark, cut to the view's
 * width.
 */
#include "browser/note_line.h"

#include "listing/file_line.h"

namespace {
constexpr char CutMark = char(0xAF);  // "»" in code page 437
}  // namespace

TNoteLine::TNoteLine(const TRect& Bounds) : TView(Bounds) {
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    EventMask = 0;
}

void TNoteLine::Show(std::string_view Note) {
    // An unchanged note costs no redraw, so the window can call this on each idle pass.
    if (Note == Text) return;
    Text = Note;
    DrawView();
}

void TNoteLine::Draw() {
    // The colour of the totals line above it: the owner window's entry 6.
    const auto Color = static_cast<uint8_t>(GetColor(6));
    TDrawBuffer B;
    B.MoveChar(0, ' ', Color, Size.X);
    if (!Text.empty()) {
        std::string Line(1, NoteMarkChar);
        Line += ' ';
        Line += Text;
        // At width 10 a 12-character note makes 14 columns: 9 stay and the mark takes the tenth.
        // The width test keeps back() off an empty string.
        if (Line.size() > size_t(Size.X) && Size.X > 0) {
            Line.resize(size_t(Size.X));
            Line.back() = CutMark;
        }
        B.MoveStr(0, Line, Color, Size.X);
    }
    WriteLine(0, 0, Size.X, 1, B);
}
