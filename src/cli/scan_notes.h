// The notes of the log that `beltrix-log scan --force` replaces, carried over to the new
// catalogue once it is complete (catalog/note_carry_over.h). Those that cannot be are
// added to the text file beside the log (catalog/orphan_notes.h) before the log is
// replaced, and each is named on standard error with its path and note.
#pragma once

#include <string>

#include "catalog/disk_log.h"

// 0, or 1 after one line on standard error when the notes that cannot be carried over
// could not be kept: the log must then not be replaced. Nothing for a file that is
// missing or not a sound log.
int CarryNotesForScan(TDiskLog& Disk, const std::string& HostPath);

// Whether the file at HostPath is a log that holds a note (the disk's included): walked
// in its bytes, without building its catalogue. False for a missing file or no log.
bool LogHasNotes(const std::string& HostPath);
