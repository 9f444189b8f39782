// The application palette in use: what the configuration file saves and loads and the
// palette dialog previews. A change reaches the whole screen at once.
#pragma once

#include <string>
#include <string_view>

// A copy of the application palette in use; empty without an application.
std::string PaletteInUse();
// Makes Bytes the application palette (cut to its storage, AppPaletteSize entries),
// drops the cached drawings of all groups so nothing keeps old colours, and redraws
// the whole application. Nothing without an application.
void UsePalette(std::string_view Bytes);
