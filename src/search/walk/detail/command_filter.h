// The command filter of the search: a hook between the name match and the hit line.
// The search calls CommandStart once with the command text before the first log, and
// asks CommandAccepts for every entry that passed the attribute and name tests. This
// filter takes every command text and accepts every entry.
#pragma once

#include <string_view>

class TLogEntry;

void CommandStart(std::string_view CommandText);
bool CommandAccepts(const TLogEntry& Entry);
