/*
 * Writes clipped runs of cells, first into a single line and then from lines into the screen grid.
 * Positions may be negative or run past the right end: the cells outside are dropped and the rest
 * keep their place. The screen side also raises WriteCount, which tells a caller of Writes that
 * something may have changed.
 */
#include "platform/terminal/screen.h"

#include <algorithm>

void TDrawBuffer::MoveChar(int Indent, uint8_t Ch, uint8_t Attr, int Count) {
    for (int I = Indent; I < Indent + Count && I < MaxWidth; ++I) {
        if (I < 0) continue;
        // Zero leaves that half of the cell as it was, so a run can be recoloured without touching
        // its text.
        if (Ch != 0) Cells[I].Ch = Ch;
        if (Attr != 0) Cells[I].Attr = Attr;
    }
}

void TDrawBuffer::MoveStr(int Indent, std::string_view Str, uint8_t Attr, int MaxWidthToUse) {
    // With Indent -2 and "File", End is 2 and cells 0 and 1 receive "le".
    int End = std::min({MaxWidth, Indent + MaxWidthToUse, Indent + static_cast<int>(Str.size())});
    for (int I = std::max(Indent, 0); I < End; ++I) {
        Cells[I].Ch = static_cast<uint8_t>(Str[I - Indent]);
        if (Attr != 0) Cells[I].Attr = Attr;
    }
}

void TDrawBuffer::MoveCStr(int Indent, std::string_view Str, uint16_t Attrs) {
    bool High = false;
    int I = Indent;
    for (char C : Str) {
        // The mark takes no cell; an unpaired one keeps the second colour to the end.
        if (C == '~') {
            High = !High;
            continue;
        }
        if (I >= MaxWidth) break;
        if (I >= 0) {
            Cells[I].Ch = static_cast<uint8_t>(C);
            Cells[I].Attr = static_cast<uint8_t>(High ? (Attrs >> 8) : (Attrs & 0xFF));
        }
        ++I;
    }
}

void TDrawBuffer::MoveBuf(int Indent, std::span<const TCell> Src, int Count) {
    Count = std::min<int>(Count, static_cast<int>(Src.size()));
    for (int I = 0; I < Count && Indent + I < MaxWidth; ++I)
        if (Indent + I >= 0) Cells[Indent + I] = Src[I];
}

void TDrawBuffer::PutAttribute(int Indent, uint8_t Attr) {
    if (Indent >= 0 && Indent < MaxWidth) Cells[Indent].Attr = Attr;
}

void TDrawBuffer::PutChar(int Indent, uint8_t Ch) {
    if (Indent >= 0 && Indent < MaxWidth) Cells[Indent].Ch = Ch;
}

int CStrLen(std::string_view Str) { return static_cast<int>(Str.size() - std::count(Str.begin(), Str.end(), '~')); }

void TScreenBuffer::Resize(int Width, int Height) {
    W = std::max(Width, 0);
    H = std::max(Height, 0);
    ++WriteCount;
    Cells.assign(static_cast<size_t>(W) * H, TCell{});
}

void TScreenBuffer::Put(int X, int Y, std::span<const TCell> Line) {
    if (Y < 0 || Y >= H) return;
    ++WriteCount;
    int From = std::max(0, -X);
    // With W 80, X 78 and ten cells, To is 2.
    int To = std::min<int>(static_cast<int>(Line.size()), W - X);
    for (int I = From; I < To; ++I) At(X + I, Y) = Line[I];
}

void TScreenBuffer::Fill(TCell C) {
    ++WriteCount;
    std::fill(Cells.begin(), Cells.end(), C);
}
