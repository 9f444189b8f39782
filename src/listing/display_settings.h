// The one display-settings block: which entries the file lists show, in which order,
// in which letter case and with which columns, and the screen mode. It is a data
// record of the "DisplayPref" dialog and is written to the configuration file byte for
// byte, so its layout is fixed: 25 bytes, no gaps, words least significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text of at most 12 characters: a length byte followed by 12 character bytes.
struct TMaskText {
    static constexpr size_t MaxLength = 12;
    uint8_t Length = 0;
    char Chars[MaxLength] = {};

    std::string_view Text() const { return {Chars, Length <= MaxLength ? Length : MaxLength}; }
    // Longer texts are cut to 12 characters; the bytes past the text become 0.
    void Assign(std::string_view T);
};

#pragma pack(push, 1)
struct TDisplaySettings {
    TMaskText FileMask;
    uint16_t ShowHidden = 0;
    uint16_t SortKey = 0;  // 0 name, 1 extension, 2 size, 3 date and time
    uint16_t SortDescending = 0;
    uint16_t UpperCase = 0;
    uint16_t ColumnFlags = 0x00FF;  // bit 0 size, 1 date, 2 time, 3 attributes
    uint16_t ScreenMode = 0;        // 0x100: 43/50 lines; 0: 25 lines

    // The defaults: mask "*.*", everything else as above.
    TDisplaySettings() { FileMask.Assign("*.*"); }
};
#pragma pack(pop)

static_assert(sizeof(TMaskText) == 13);
static_assert(sizeof(TDisplaySettings) == 25);
static_assert(offsetof(TDisplaySettings, ShowHidden) == 13);
static_assert(offsetof(TDisplaySettings, ScreenMode) == 23);

// Column bits of ColumnFlags.
inline constexpr uint16_t colSize = 0x01;
inline constexpr uint16_t colDate = 0x02;
inline constexpr uint16_t colTime = 0x04;
inline constexpr uint16_t colAttr = 0x08;

// Attribute bits that keep an entry out of the file lists: hidden, system, volume
// label and directory while ShowHidden is 0; volume label and directory otherwise.
inline constexpr uint16_t HiddenAttrsDefault = 0x1E;
inline constexpr uint16_t HiddenAttrsShown = 0x18;

// The program's settings block and the mask derived from it when the preferences
// dialog is confirmed.
extern TDisplaySettings DisplaySettings;
extern uint16_t HiddenAttrMask;
