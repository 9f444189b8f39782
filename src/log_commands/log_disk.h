// Log Disk: a drive read into a catalogue, offered for saving as a log file, and shown
// in a browser window.
//
// LogDisk:
//  1. SelectDrive; a space ends the command with nothing done.
//  2. The progress box with string 10025 formatted with the drive ("C:") goes on the
//     screen before the scan starts and stays there while it runs, counting what has
//     been read (log_commands/scan_progress.h); Esc and OK there give up the scan:
//     the command ends with nothing saved and no window opened.
//  3. No catalogue (no memory for it, a drive whose root directory cannot be read,
//     or a folder of the drive that could not be opened for want of file handles):
//     the error box "Error Logging Disk". Else the scan's notice of folders it could
//     not take whole (scan_notice.h), if any; then SaveDiskToLog, then OpenBrowser,
//     whatever the save did; a drive read empty is offered and browsed. A catalogue
//     that lost entries for want of memory is not offered: the out-of-memory box
//     stands in place of the save, and the catalogue is browsed.
//
// SaveDiskToLog:
//  1. The file dialog "Save Disk To Log" ("*.LOG", "Log Name:", OK only, history 2)
//     proposes the catalogue's LogName; a name without extension gets ".LOG". Anything
//     but its OK ends the save with nothing written and LogName as it was.
//  2. A file of that name (one that opens for reading) needs "File Exists. Replace
//     it?" answered with OK, else nothing is written. The notes of the log it replaces
//     are then carried over to the catalogue (carry_notes.h), those that cannot be
//     kept in the file beside it; when that file cannot be written, nothing more.
//  3. WriteDiskToLog under the progress box "Saving..."; then a box says how many
//     notes could not be carried over, if any.
//
// WriteDiskToLog sets LogName to the name first, so the file holds its own name, and
// writes the log the way beltrix-log scan does (catalog/log_save.h): a new file beside
// the target, renamed over it only once complete. On any failure the error box says
// "Unable to save " and the name; an old file of that name stays as it was and no new
// file is left behind.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "browser/log_file_link.h"
#include "catalog/disk_log.h"
#include "catalog/drive_scan.h"
#include "catalog/log_save.h"

class TLogWindow;

void LogDisk();
// The drive read into a catalogue: TDiskLog(Drive), or none without the memory or the
// file handles for it, or when the drive's root directory cannot be read. Observer,
// when given, follows the scan and hears what it could not take whole (drive_scan.h);
// TScanAbandoned from it passes through.
std::unique_ptr<TDiskLog> ScanDrive(char Drive, TScanObserver* Observer = nullptr);
// LogDisk with another reader of the drive in place of ScanDrive; it is handed the
// progress box, which a reader that scans passes on to the scan.
using TDriveReader = std::function<std::unique_ptr<TDiskLog>(char Drive, TScanObserver& Progress)>;
void LogDisk(const TDriveReader& Read);

// The link to the log file written, or none when nothing was saved. OwnLog: the host
// path of the log the catalogue came from, whose notes are its own and not carried.
std::optional<TLogFileLink> SaveDiskToLog(TDiskLog& Disk, std::string_view OwnLog = {});
// SaveDiskToLog on a browser window's catalogue, which then belongs to the file saved
// (TLogWindow::SavedTo); true when it was saved. The answer to cmSaveWindowLog.
bool SaveWindowLog(TLogWindow& Window);
// Replace: Allowed once the user agreed to replace the file; Never otherwise, so that a
// file that appeared meanwhile is kept (and the save reported as failed).
bool WriteDiskToLog(TDiskLog& Disk, std::string_view FileName, TLogReplace Replace);
