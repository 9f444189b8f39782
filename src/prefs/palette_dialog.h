// TPaletteDialog: the file dialog of Options > Colours. It lists the palette files
// ("*.PAL": raw colour attributes, one byte per entry of the application palette, at
// most 255 read) and lets the user try one on the live screen and take it or go back:
//  - Preview (cmPreview) loads the named file at once and keeps the dialog open;
//  - Open, and a double click on a file, load it and close the dialog;
//  - Cancel, Esc and the close icon put back the palette in use when the dialog was
//    built (SavedPalette).
// A file that cannot be opened or read shows "Unable to load " and its full name; the
// colours on screen stay as they were.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_dialog/file_dialog.h"

class TPaletteDialog : public TFileDialog {
public:
    static constexpr uint8_t PaletteHistory = 100;
    static constexpr size_t MaxPaletteFile = 255;

    TPaletteDialog();

    void HandleEvent(TEvent& Event) override;
    bool Valid(uint16_t Command) override;
    // Reads the file named by the name line (GetFileName) into Palette and makes it the
    // application palette; false, after an error box, when it cannot be opened or read.
    bool LoadPalette();

    std::string Palette;       // the bytes last read from a palette file
    std::string SavedPalette;  // the application palette when the dialog was built
};

// cmColors: runs a TPaletteDialog modally on the desktop.
void RunColors();
