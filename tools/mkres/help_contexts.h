// Help contexts of the objects in the resource file. The status line shows, for the
// focused item, the text that "Strings" holds under its help context.
#pragma once

#include <cstdint>

enum : uint16_t {
    // Menus: one range, so the status line gives the whole line to the hint.
    hcMenuFirst = 1000,
    hcFileMenu = 1000,
    hcLogDisk = 1001,
    hcLoadLog = 1002,
    hcSearch = 1003,
    hcDosShell = 1004,
    hcExit = 1005,
    hcEditNote = 1006,
    hcWindowMenu = 1010,
    hcTile = 1011,
    hcCascade = 1012,
    hcCloseAll = 1013,
    hcZoom = 1014,
    hcNextWindow = 1015,
    hcPrevWindow = 1016,
    hcCloseWindow = 1017,
    hcOptionsMenu = 1020,
    hcDisplayPrefs = 1021,
    hcColors = 1022,
    hcScreenLines = 1023,
    hcSaveConfig = 1024,
    hcHelpMenu = 1030,
    hcAbout = 1031,
    hcMenuLast = 1999,

    // Controls of the dialogs in the resource file.
    hcDialogFirst = 2000,
    hcPrefMask = 2001,
    hcPrefHidden = 2002,
    hcPrefSortKey = 2003,
    hcPrefDescending = 2004,
    hcPrefCase = 2005,
    hcPrefColumns = 2006,
    hcPrefOK = 2007,
    hcPrefCancel = 2008,
    hcAboutOK = 2010,
    hcNoteText = 2020,
    hcNoteOK = 2021,
    hcNoteCancel = 2022,
    hcDialogLast = 2999,
};
