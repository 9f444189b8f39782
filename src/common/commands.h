// The one table of the program's command and broadcast numbers, and the command sets
// that the idle step enables and disables together. The numbers reach the resource
// file (menus, status line) and every window: never renumber one.
#pragma once

#include <cstdint>

#include "platform/terminal/event.h"  // cmQuit (1), cmTile (25), cmCascade (26), cmDosShell (101)
#include "platform/views/view.h"      // TCommandSet

// Commands the menus and the status line send.
inline constexpr uint16_t cmLogDisk = 30;
inline constexpr uint16_t cmLoadLog = 31;
// Edits the note of the focused entry; taken by the front window when it is a browser
// window, and enabled only then.
inline constexpr uint16_t cmEditNote = 35;
inline constexpr uint16_t cmCloseAll = 37;  // a command, then re-sent as a broadcast
inline constexpr uint16_t cmPreview = 100;  // palette dialog button
inline constexpr uint16_t cmShell = cmDosShell;
inline constexpr uint16_t cmSearch = 117;
inline constexpr uint16_t cmScreenLines = 118;
inline constexpr uint16_t cmDisplayPrefs = 120;
inline constexpr uint16_t cmSaveConfig = 121;
inline constexpr uint16_t cmColors = 122;
inline constexpr uint16_t cmAbout = 5000;

// Broadcasts between views.
inline constexpr uint16_t cmResortFiles = 3100;
inline constexpr uint16_t cmRefreshFiles = 3101;
inline constexpr uint16_t cmTotalsChanged = 3102;
inline constexpr uint16_t cmDirFocused = 3103;
inline constexpr uint16_t cmQueryLogWindow = 3300;
inline constexpr uint16_t cmQueryFileList = 3301;
// To the application from a browser window whose notes are not saved (info: the
// TLogWindow): offers to save its catalogue with the Save Disk To Log dialog; answered
// only when the log was saved.
inline constexpr uint16_t cmSaveWindowLog = 3302;

// Command sets.
// Enabled while a browser window is on the desktop.
inline const TCommandSet LogWindowCommands{32, 33, 34};
// Enabled while a browser window's file list is focused and holds a line.
inline const TCommandSet FileListCommands{103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114};
// Enabled while the desktop holds a visible tileable view.
inline const TCommandSet TileCommands{cmTile, cmCascade};
