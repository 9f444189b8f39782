// The screen as cells: one code-page-437 byte and one attribute byte each (background
// colour in the high four bits, foreground in the low four, CGA colours).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/objects.h"

struct TCell {
    uint8_t Ch = ' ';
    uint8_t Attr = 0x07;
    friend bool operator==(const TCell&, const TCell&) = default;
};

// One line of cells that a view fills before writing it (WriteLine, WriteBuf).
// Texts with "~" mark a hot key: MoveCStr shows the part between two tildes in the
// second colour.
class TDrawBuffer {
public:
    static constexpr int MaxWidth = 512;

    TDrawBuffer() = default;

    void MoveChar(int Indent, uint8_t Ch, uint8_t Attr, int Count);
    // Writes the text; an attribute of 0 keeps the attributes already there.
    void MoveStr(int Indent, std::string_view Str, uint8_t Attr, int MaxWidthToUse = MaxWidth);
    // Attrs: low byte normal colour, high byte colour of the "~"-marked part.
    void MoveCStr(int Indent, std::string_view Str, uint16_t Attrs);
    void MoveBuf(int Indent, std::span<const TCell> Cells, int Count);
    void PutAttribute(int Indent, uint8_t Attr);
    void PutChar(int Indent, uint8_t Ch);

    TCell* Data() { return Cells; }
    const TCell* Data() const { return Cells; }
    TCell& operator[](int I) { return Cells[I]; }
    const TCell& operator[](int I) const { return Cells[I]; }

private:
    TCell Cells[MaxWidth];
};

// Length of a text as shown, without the "~" marks.
int CStrLen(std::string_view Str);

// The whole screen: what the views drew, plus the cursor. A backend sends it to the
// terminal; it compares against what it sent last time and sends only changed cells.
class TScreenBuffer {
public:
    TScreenBuffer() = default;
    TScreenBuffer(int Width, int Height) { Resize(Width, Height); }

    void Resize(int Width, int Height);
    int Width() const { return W; }
    int Height() const { return H; }
    TPoint Size() const { return {W, H}; }

    TCell& At(int X, int Y) { return Cells[static_cast<size_t>(Y) * W + X]; }
    const TCell& At(int X, int Y) const { return Cells[static_cast<size_t>(Y) * W + X]; }
    std::span<const TCell> Row(int Y) const {
        return {Cells.data() + static_cast<size_t>(Y) * W, static_cast<size_t>(W)};
    }
    // Copies cells to (X, Y), cut at the screen's edges.
    void Put(int X, int Y, std::span<const TCell> Line);
    void Fill(TCell C);
    // Counts Put, Fill and Resize (writes through At are not counted): a screen whose
    // count and cursor stand as at the last flush has nothing new to send.
    uint64_t Writes() const { return WriteCount; }

    // Cursor in screen coordinates; hidden unless Visible.
    TPoint Cursor;
    bool CursorVisible = false;
    bool CursorInsert = false;  // block cursor (insert mode of input lines)

private:
    int W = 0, H = 0;
    std::vector<TCell> Cells;
    uint64_t WriteCount = 0;
};
