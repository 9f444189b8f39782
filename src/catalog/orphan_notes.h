// The notes that could not be carried over when a log was replaced (note_carry_over.h)
// are kept in a text file beside the log: the log's own file name with
// ".orphaned-notes.txt" added (backup1.log.orphaned-notes.txt). Each replacement adds
// to what the file holds:
//   a line  "# YYYY-MM-DD HH:MM:SS  LOGNAME: notes whose entries are gone"
//   then a line per note: its DOS path in the old catalogue, a tab, the note
// in UTF-8. A note's control bytes (a tab, a line end) are written as the graphics the
// PC shows for them (code_page.h), so each note stays on its line.
//
// The file is written anew beside the old one and renamed over it (host/new_file.h),
// keeping its mode: a failure leaves it as it was.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "catalog/note_carry_over.h"

inline constexpr std::string_view kOrphanNotesSuffix = ".orphaned-notes.txt";

// The host path of the file kept beside the log at LogHostPath.
std::string OrphanNotesPath(std::string_view LogHostPath);
// The name of that file without its folder, as the user is told it.
std::string OrphanNotesName(std::string_view LogHostPath);

// Adds Notes, under a line that names the log LogName (code page 437), to the file
// beside the log at LogHostPath. Empty on success (also for no notes, which writes
// nothing), else why not.
std::string KeepOrphanNotes(std::string_view LogHostPath, std::string_view LogName, std::span<const TOrphanNote> Notes);
