// beltrix-log search [--notes TEXT] [LOGSMASK [FILESMASK [COMMAND]]]: the program's
// Search command without the screen; --notes TEXT is the dialog's "Note Contains". It prints the lines the results window would hold, in its order,
// one per line in UTF-8, with the default display settings and no limit on the lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The help text of the command, for beltrix-log --help.
extern const char* const SearchHelpText;

// Exit status: 0 the search ran (also when it found nothing), 1 the results could not
// be written, 2 wrong usage.
int SearchCommand(const std::vector<std::string>& Operands, const std::optional<std::string>& NoteText = {});
