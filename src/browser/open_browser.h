// Opening a browser window on a catalogue: the log commands' way into the browser.
#pragma once

#include <memory>
#include <optional>

#include "browser/log_file_link.h"
#include "catalog/disk_log.h"

// Builds a browser window for Disk, which it takes over, places it on the desktop (one
// step right of and below the front browser window as that one is when not zoomed, with
// its size; the first at (2, 1), 75 by 16; kept on the desktop) and shows it; the new window's file list has taken its first entry when this returns.
// When the window cannot be shown, the window and the catalogue are released.
// LogFile: the log file the catalogue belongs to, where its notes are saved;
// NotesUnsaved: the catalogue holds notes that no file holds.
void OpenBrowser(std::unique_ptr<TDiskLog> Disk, std::optional<TLogFileLink> LogFile = std::nullopt,
                 bool NotesUnsaved = false);
