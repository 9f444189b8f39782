// A screen of cells as an SVG picture of its character grid: each cell's background in
// its colour, its character in the foreground colour, in the CGA colours the attribute
// bytes name (background in the high four bits, foreground in the low four).
//
// Text is drawn in a monospaced font, each run stretched to its cells so the grid holds
// whatever font the viewer has; the line and block characters of code page 437 (frames,
// shadows, scroll bars, button shadows) are drawn as lines and boxes, so frames join up
// in any font.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/screen.h"

std::string ScreenToSvg(const TScreenBuffer& Screen, std::string_view Title);
