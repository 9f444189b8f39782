// The application palettes and the palettes of the framework's views.
//
// The application palette (127 entries) holds the attributes. Its layout:
//    1        desktop background
//    2- 7     menus and status line: normal, disabled, shortcut, selected,
//             selected disabled, selected shortcut
//    8-15     blue window   } each: frame passive, frame active, frame icons,
//   16-23     cyan window   } scroll bar page, scroll bar controls, scroller normal
//   24-31     gray window   } text, scroller selected text, reserved
//   32-63     gray dialog   } each, in order: frame passive, frame active, frame icons,
//   64-95     blue dialog   } scroll bar page, scroll bar controls, static text, label
//   96-127    cyan dialog   } normal, label selected, label shortcut, button normal,
//             button default, button selected, button disabled, button shortcut, button
//             shadow, cluster normal, cluster selected, cluster shortcut, input normal,
//             input selected, input arrows, history button, history sides, history
//             scroll bar page, history scroll bar controls, list normal, list focused,
//             list selected, list divider, information pane, cluster disabled, reserved
// A view's palette holds indices into its owner's palette (a window's 8 entries map into
// its band of the application palette, a dialog's 32 into its band).
#pragma once

#include <string_view>

inline constexpr int AppPaletteSize = 127;
enum : int { apColor = 0, apBlackWhite = 1, apMonochrome = 2 };

// The standard application palette for the colour, black-and-white or monochrome screen.
std::string_view StandardAppPalette(int Which);

// Window palettes: wpBlueWindow, wpCyanWindow, wpGrayWindow.
inline constexpr std::string_view cpBlueWindow = "\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F";
inline constexpr std::string_view cpCyanWindow = "\x10\x11\x12\x13\x14\x15\x16\x17";
inline constexpr std::string_view cpGrayWindow = "\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F";

// Dialog palettes (32 entries each).
inline constexpr std::string_view cpGrayDialog =
    "\x20\x21\x22\x23\x24\x25\x26\x27\x28\x29\x2A\x2B\x2C\x2D\x2E\x2F"
    "\x30\x31\x32\x33\x34\x35\x36\x37\x38\x39\x3A\x3B\x3C\x3D\x3E\x3F";
inline constexpr std::string_view cpBlueDialog =
    "\x40\x41\x42\x43\x44\x45\x46\x47\x48\x49\x4A\x4B\x4C\x4D\x4E\x4F"
    "\x50\x51\x52\x53\x54\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D\x5E\x5F";
inline constexpr std::string_view cpCyanDialog =
    "\x60\x61\x62\x63\x64\x65\x66\x67\x68\x69\x6A\x6B\x6C\x6D\x6E\x6F"
    "\x70\x71\x72\x73\x74\x75\x76\x77\x78\x79\x7A\x7B\x7C\x7D\x7E\x7F";

// Views inside a window or dialog (indices into its palette).
inline constexpr std::string_view cpBackground = "\x01";  // into the application
inline constexpr std::string_view cpFrame =
    "\x01\x01\x02\x02\x03";                                      // passive, passive title, active, active title, icons
inline constexpr std::string_view cpScrollBar = "\x04\x05\x05";  // page, arrows, indicator
inline constexpr std::string_view cpScroller = "\x06\x07";       // normal, selected
inline constexpr std::string_view cpListViewer =
    "\x1A\x1A\x1B\x1C\x1D";  // normal, inactive, focused, selected, divider (dialog)
inline constexpr std::string_view cpMenuView = "\x02\x03\x04\x05\x06\x07";
inline constexpr std::string_view cpStatusLine = "\x02\x03\x04\x05\x06\x07";
inline constexpr std::string_view cpStaticText = "\x06";
inline constexpr std::string_view cpLabel = "\x07\x08\x09\x09";  // normal, selected, shortcut, shortcut selected
inline constexpr std::string_view cpButton = "\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F";
inline constexpr std::string_view cpCluster =
    "\x10\x11\x12\x12\x1F";  // normal, selected, shortcut, shortcut selected, disabled
inline constexpr std::string_view cpInputLine = "\x13\x13\x14\x15";  // passive, active, selected, arrows
inline constexpr std::string_view cpHistory = "\x16\x17";            // arrow, sides
inline constexpr std::string_view cpHistoryWindow = "\x13\x13\x15\x18\x17\x13\x14";
inline constexpr std::string_view cpHistoryViewer = "\x06\x06\x07\x06\x06";
inline constexpr std::string_view cpInfoPane = "\x1E";
