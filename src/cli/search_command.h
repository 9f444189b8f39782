// beltrix-log search [--notes TEXT] [LOGSMASK [FILESMASK [COMMAND]]]: the program's
// Search command without the screen; --notes TEXT is the dialog's "Note Contains". It prints the lines the results window would hold, in its order,
// one per line in UTF-8, with the default display settings and no limit on the lines.
#pragma once

#include <optional>
#include <span>
#include <string>

// The help text of the command, for beltrix-log --help.
extern const char* const SearchHelpText;

// Args: the options (command_options.h) and operands after the command's name. Without
// --format it prints the window's lines; with it, a record per hit (record_writer.h):
// the log it lies in (its DOS path), that log's label and own name, and the entry.
// With --long, path lines are the directories' real paths and each hit line is followed
// by a tab, the entry's real path and a tab and its size in full (name_escape.h).
// Notices of companions that were not taken go to standard error.
// Exit status: 0 the search ran (also when it found nothing), 1 the results could not
// be written, or with --format a log could not be read or was damaged; 2 wrong usage.
int SearchCommand(std::span<const std::string> Args);
