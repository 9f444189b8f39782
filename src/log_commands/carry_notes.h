// The notes of a log that Log Disk is about to replace: carried over to the new
// catalogue (catalog/note_carry_over.h), and those that cannot be kept in the text file
// beside the log (catalog/orphan_notes.h) before the log is replaced.
#pragma once

#include <cstddef>
#include <string>

#include "catalog/disk_log.h"

struct TCarriedNotes {
    bool Kept = true;    // false: the notes that could not be carried over are nowhere else
    size_t Carried = 0;  // notes carried over
    size_t Orphans = 0;  // notes kept in the file beside the log
    std::string OrphanFile;
};

// Reads the log at HostPath; when it is a sound log, carries its notes over to Disk and
// adds the rest to the file beside it. When that file cannot be written the error box
// says "Unable to save " and its name (without the folder: the log's), and Kept is
// false: the log must not be replaced.
// A file that is not a sound log has no notes to carry.
TCarriedNotes CarryNotesFromOldLog(TDiskLog& Disk, const std::string& HostPath);

// The information box that says how many notes could not be carried over and where
// they are kept; nothing when all were.
void ReportOrphanNotes(const TCarriedNotes& Notes);
