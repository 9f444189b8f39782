// beltrix-log list [OPTIONS] FILE.LOG: the entries of a log, depth first in catalogue
// order. TSV is the listing of log_listing.h; CSV and JSON give a record per entry:
// the log, its label and its own name, then the entry (list_records.h). The log is
// read as the search reads it, without building the catalogue, so the memory it takes
// does not grow with the log.
#pragma once

#include <span>
#include <string>

// Exit status: 0 listed, 1 the log could not be read or the listing not written,
// 2 wrong usage.
int ListCommand(std::span<const std::string> Args);
