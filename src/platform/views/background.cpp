/*
 * Paints a view with one repeated character: a single line buffer is filled once and written to
 * all rows of the view. The pattern byte follows the base view's data in the stream, in loading as
 * in storing.
 */
#include "platform/views/background.h"

#include "platform/core/stream_types.h"
#include "platform/views/palettes.h"

const TStreamRec TBackground::RBackground = MakeStreamRec<TBackground>(StreamType::Background, "TBackground");

TBackground::TBackground(const TRect& Bounds, uint8_t APattern) : TView(Bounds), Pattern(APattern) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

TBackground::TBackground(TStream& S) : TView(S), Pattern(S.ReadByte()) {}

void TBackground::Store(TStream& S) const {
    TView::Store(S);
    S.WriteByte(Pattern);
}

TPalette TBackground::GetPalette() const { return cpBackground; }

void TBackground::Draw() {
    TDrawBuffer B;
    B.MoveChar(0, Pattern, static_cast<uint8_t>(GetColor(1)), Size.X);
    WriteLine(0, 0, Size.X, Size.Y, B);
}
