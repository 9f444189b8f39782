// A screen buffer read back as text, for tests that look at what views drew. Two forms
// of a row, never mixed up by name: CodePageRow, the bytes as they lie in the buffer
// (code page 437: "\xC4" for a line), and Utf8Row, as a terminal shows them ("─").
// The fixtures and backends of the kit name their rows the same way.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "host/code_page.h"
#include "platform/core/objects.h"
#include "platform/terminal/screen.h"
#include "support/text.h"

// Row Y in code-page bytes: from column X, Len cells (to the end when Len < 0).
inline std::string ScreenCodePageRow(const TScreenBuffer& Screen, int Y, int X = 0, int Len = -1) {
    std::string S;
    const auto Cells = Screen.Row(Y);
    const int End = Len < 0 ? static_cast<int>(Cells.size()) : std::min(X + Len, static_cast<int>(Cells.size()));
    for (int I = X; I < End; ++I) S += static_cast<char>(Cells[static_cast<size_t>(I)].Ch);
    return S;
}

// Row Y in UTF-8, as a terminal shows it.
inline std::string ScreenUtf8Row(const TScreenBuffer& Screen, int Y, int X = 0, int Len = -1) {
    return Cp437ToUtf8(ScreenCodePageRow(Screen, Y, X, Len));
}

// Every row in code-page bytes.
inline std::vector<std::string> ScreenCodePageRows(const TScreenBuffer& Screen) {
    std::vector<std::string> Rows;
    for (int Y = 0; Y < Screen.Height(); ++Y) Rows.push_back(ScreenCodePageRow(Screen, Y));
    return Rows;
}

// The rectangle Area of the screen as a picture in UTF-8: one line a row, each ended by
// "\n", without the blanks at its end, so a test can compare a whole view at once.
inline std::string ScreenPicture(const TScreenBuffer& Screen, const TRect& Area) {
    std::string Picture;
    for (int Y = Area.A.Y; Y < Area.B.Y; ++Y)
        Picture += TrimRight(ScreenUtf8Row(Screen, Y, Area.A.X, Area.B.X - Area.A.X)) + "\n";
    return Picture;
}
