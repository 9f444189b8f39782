// The listing of a catalogue as `beltrix-log list` prints it, in UTF-8:
//   a head line    volume label TAB drive TAB log name
//   then a line per entry, depth first in catalogue order:
//                  full DOS path TAB attribute (two upper-case hex digits) TAB
//                  YYYY-MM-DD TAB HH:MM:SS TAB size (signed decimal) [TAB note]
// Every text is converted from code page 437 to UTF-8 (Cp437ToUtf8), so control bytes
// in a name or a note show as their PC graphics and cannot break a line or a field; the
// bytes left that a reader could take for something else are escaped as every TSV of
// beltrix-log escapes them (text_escape.h: NUL, a "%" that two hex digits follow, and
// "\" inside a name), so each line splits back into the same fields and each path into
// the same names. A date and time that is no real one (a zero date word, month 13,
// 25 o'clock) is written as the two packed words in hex (date_time_text.h).
#pragma once

#include "catalog/disk_log.h"

// With Long, each line has the entry's real path (name_escape.h: "D:/docs/letter.txt",
// from Disk.RealNames) in place of its DOS path and its size in full.
class TEntryFilter;

// Writes the listing of Disk to the file descriptor Fd, with Filter the lines of the
// entries it accepts only (the head line always). Gives 0, or the errno of the write
// that failed; the listing stops there.
int WriteLogListing(const TDiskLog& Disk, int Fd, const TEntryFilter* Filter = nullptr, bool Long = false);
