/*
 * Reaches the palette through the running TProgram, which may be absent.
 */
#include "prefs/detail/app_palette.h"

#include "platform/program/program.h"

std::string PaletteInUse() {
    const TProgram* App = TProgram::Application;
    return App ? std::string(App->CurrentPalette()) : std::string();
}

void UsePalette(std::string_view Bytes) {
    TProgram* App = TProgram::Application;
    if (!App) return;
    App->SetCurrentPalette(Bytes);
    // Comes before DrawView, which could otherwise reuse old colours.
    DoneMemory();
    App->DrawView();
}
