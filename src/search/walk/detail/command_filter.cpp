/*
 * Keeps no state: the command text is dropped, so acceptance never depends on it.
 */
#include "search/walk/detail/command_filter.h"

void CommandStart(std::string_view) {}

bool CommandAccepts(const TLogEntry&) { return true; }
