// beltrix-log search [LOGSMASK [FILESMASK [COMMAND]]]: the program's Search command
// without the screen. It prints the lines the results window would hold, in its order,
// one per line in UTF-8, with the default display settings and no limit on the lines.
#pragma once

#include <string>
#include <vector>

// The help text of the command, for beltrix-log --help.
extern const char* const SearchHelpText;

// With Long, path lines are the directories' real paths and each hit line is followed
// by a tab, the entry's real path and a tab and its size in full (name_escape.h).
// Notices of companions that were not taken go to standard error.
//
// Exit status: 0 the search ran (also when it found nothing), 1 the results could not
// be written, 2 wrong usage.
int SearchCommand(const std::vector<std::string>& Operands, bool Long = false);
