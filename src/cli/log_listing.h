// The listing of a catalogue as `beltrix-log list` prints it, in UTF-8:
//   a head line    volume label TAB drive TAB log name
//   then a line per entry, depth first in catalogue order:
//                  full DOS path TAB attribute (two upper-case hex digits) TAB
//                  YYYY-MM-DD TAB HH:MM:SS TAB size (signed decimal) [TAB note]
// Every text is converted from code page 437 to UTF-8 (Cp437ToUtf8), so control
// bytes in a name show as their PC graphics and cannot break a line or a field.
#pragma once

#include "catalog/disk_log.h"

// With Long, each line has the entry's real path (name_escape.h: "D:/docs/letter.txt",
// from Disk.RealNames) in place of its DOS path and its size in full.
//
// Writes the listing of Disk to the file descriptor Fd. Gives 0, or the errno of the
// write that failed; the listing stops there.
int WriteLogListing(const TDiskLog& Disk, int Fd, bool Long = false);
