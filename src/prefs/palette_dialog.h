// TPaletteDialog: the file dialog of Options > Colours. It lists the palette files
// ("*.PAL": raw colour attributes, one byte per entry of the application palette, at
// most 255 read) and lets the user try one on the live screen and take it or go back:
//  - Preview (cmPreview) loads the named file at once and keeps the dialog open;
//  - Open, and a double click on a file, load it and close the dialog;
//  - Cancel, Esc and the close icon put back the palette in use when the dialog was
//    built (SavedPalette).
// A file that cannot be opened or read shows "Unable to load " and its full name; the
// colours on screen stay as they were.
//
// The palettes that come with the program (Shipped: its palettes folder, which lies on
// no drive once installed) are reached by name: the name line's history offers them
// ("MIDNIGHT.PAL"), and a name typed without drive or folder that the folder listed
// does not hold is taken from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_dialog/file_dialog.h"

class TPaletteDialog : public TFileDialog {
public:
    static constexpr uint8_t PaletteHistory = 100;
    static constexpr size_t MaxPaletteFile = 255;

    // Shipped: the host folder of the palettes that come with the program.
    explicit TPaletteDialog(std::string Shipped = ShippedPalettesFolder());

    void HandleEvent(TEvent& Event) override;
    bool Valid(uint16_t Command) override;
    // Reads the file named by the name line (GetFileName) into Palette and makes it the
    // application palette; false, after an error box, when it cannot be opened or read.
    bool LoadPalette();

    std::string Palette;       // the bytes last read from a palette file
    std::string SavedPalette;  // the application palette when the dialog was built
    std::string Shipped;       // the folder of the palettes that come with the program

    // The palettes folder of the running program (host/program_files.h).
    static std::string ShippedPalettesFolder();

private:
    // The host path of the shipped palette the name line names, or empty.
    std::string ShippedFile() const;
};

// The palette files of a host folder whose names are 8.3 names, as the name line takes
// them (upper case, in name order).
std::vector<std::string> PaletteNamesIn(std::string_view Folder);

// Puts the palettes of Folder (PaletteNamesIn) that the name line's history does not
// hold yet at its top, in name order.
void OfferShippedPalettes(std::string_view Folder);

// cmColors: runs a TPaletteDialog modally on the desktop, its history offering the
// shipped palettes.
void RunColors();
