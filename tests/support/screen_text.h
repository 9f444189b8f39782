// The rows of a screen buffer as text, for tests that read back what views drew.
#pragma once

#include <string>
#include <vector>

#include "host/code_page.h"
#include "platform/terminal/screen.h"

// Row Y in code-page bytes: from column X, Len cells (to the end when Len < 0).
inline std::string ScreenRow(const TScreenBuffer& Screen, int Y, int X = 0, int Len = -1) {
    std::string S;
    const auto Cells = Screen.Row(Y);
    const int End = Len < 0 ? static_cast<int>(Cells.size()) : std::min(X + Len, static_cast<int>(Cells.size()));
    for (int I = X; I < End; ++I) S += static_cast<char>(Cells[static_cast<size_t>(I)].Ch);
    return S;
}

// Row Y as a terminal shows it (UTF-8).
inline std::string ScreenRowUtf8(const TScreenBuffer& Screen, int Y, int X = 0, int Len = -1) {
    return Cp437ToUtf8(ScreenRow(Screen, Y, X, Len));
}

// Every row in code-page bytes.
inline std::vector<std::string> ScreenRows(const TScreenBuffer& Screen) {
    std::vector<std::string> Rows;
    for (int Y = 0; Y < Screen.Height(); ++Y) Rows.push_back(ScreenRow(Screen, Y));
    return Rows;
}
