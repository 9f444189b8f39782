// The configuration file: the display settings (screen mode included) and the
// application palette, kept from one run to the next. It is the user's own
// (UserConfigPlace: ~/.config/beltrix/beltrix.cfg), read once at start-up and written
// only on the user's command; a user without one starts with the system-wide default
// beside the program, which is never written.
//
// Layout (words least significant byte first):
//    0  24  ConfigSignature: "KPLW Configuration File" and 0x1A, no length byte
//   24  25  the DisplaySettings block, byte for byte (display_settings.h)
//   49   1  N, the number of palette bytes that follow
//   50   N  the application palette
// Bytes after 50 + N are never read. With the standard palettes the file is 177 bytes.
//
// Reading refuses a file whose first 24 bytes are not the signature or that ends
// inside the settings block; it keeps the palette in use when N is 0 or the file ends
// inside the palette, and cuts a palette longer than the application's to its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/display_settings.h"

class TStream;

inline constexpr std::string_view ConfigSignature{"KPLW Configuration File\x1A", 24};
inline constexpr size_t ConfigBlockSize = sizeof(TDisplaySettings);

// Where the configuration is kept.
struct TConfigPlace {
    std::string File;                   // read at start-up, written by Save Configuration
    std::vector<std::string> Defaults;  // read in turn at start-up when File does not exist; never written
    bool MakeFolders = false;           // a save first makes the missing folders above File (mode 0700)
};
// The user's file (UserConfigFile, host/program_files.h) with the program's system-wide
// defaults (beside the program, else in its share folder): the one place that says
// where the configuration is.
TConfigPlace UserConfigPlace();

// What a configuration file holds once read.
struct TConfigContents {
    TDisplaySettings Settings;
    // The palette to use; none keeps the palette in use.
    std::optional<std::string> Palette;
};

// The file's bytes: signature, settings block, palette with its length byte.
void WriteConfig(TStream& S, const TDisplaySettings& Settings, std::string_view Palette);
// Reads a configuration from the start of S; none when the file is refused. A mask
// length beyond the 12 characters the block holds is taken as 12.
std::optional<TConfigContents> ReadConfig(TStream& S);
// Makes the contents the program's: DisplaySettings, HiddenAttrMask derived from
// ShowHidden as the preferences dialog would, and the palette when there is one.
void ApplyConfig(const TConfigContents& Contents);

// cmSaveConfig: writes DisplaySettings and the palette in use to FileName, whole or not
// at all, as SaveWholeFile (whole_file.h) does: a failed save leaves the old file as it
// was. A file that cannot be created, or a write, flush, close or rename that fails,
// shows CannotSaveText in an error box with the stream status for its "%d" (-2: cannot
// create, -4: cannot write) and the file's path on a line of its own. Returns that
// status, 0 when saved.
int SaveConfig(std::string_view FileName, std::string_view CannotSaveText);
// The same to Place.File, after making its folders where Place asks for them (a folder
// that cannot be made is status -2).
int SaveConfig(const TConfigPlace& Place, std::string_view CannotSaveText);

enum class ConfigLoad { NoFile, Refused, Loaded };
// Start-up: reads FileName into the program's settings and palette. No file is silent;
// a refused file shows BadFileText and the file's path in an error box and changes
// nothing.
ConfigLoad LoadConfig(std::string_view FileName, std::string_view BadFileText);
// The same for Place.File, else the first of Place.Defaults that exists.
ConfigLoad LoadConfig(const TConfigPlace& Place, std::string_view BadFileText);
