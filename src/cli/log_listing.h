// The listing of a catalogue as `beltrix-log list` prints it, in UTF-8:
//   a head line    volume label TAB drive TAB log name
//   then a line per entry, depth first in catalogue order:
//                  full DOS path TAB attribute (two upper-case hex digits) TAB
//                  YYYY-MM-DD TAB HH:MM:SS TAB size (signed decimal) [TAB note]
// Every text is converted from code page 437 to UTF-8 (Cp437ToUtf8), so control
// bytes in a name show as their PC graphics and cannot break a line or a field.
// The log is read as the search reads it (search/walk/log_file_walk.h): twice, once to judge
// it and once to list it, so that a damaged log lists nothing and memory stays the
// same whatever the size of the log. A file changed between the two walks may list
// part of the way and then be found damaged.
#pragma once

#include <string>

#include "catalog/log_file.h"

struct TLogListing {
    LogReadResult Read = LogReadResult::CannotOpen;
    int OpenError = 0;   // the errno of the failed open (Read CannotOpen)
    int WriteError = 0;  // the errno of the write that failed; the listing stops there
};

// Lists the log file at Path (a host path, or a DOS path through the drive table) to
// the file descriptor Fd.
TLogListing ListLogFile(const std::string& Path, int Fd);
