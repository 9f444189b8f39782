// The listing of a catalogue as `beltrix-log list` prints it, in UTF-8:
//   a head line    volume label TAB drive TAB log name
//   then a line per entry, depth first in catalogue order:
//                  full DOS path TAB attribute (two upper-case hex digits) TAB
//                  YYYY-MM-DD TAB HH:MM:SS TAB size (signed decimal) [TAB note]
// Every text is converted from code page 437 to UTF-8 (Cp437ToUtf8), so control bytes
// in a name or a note show as their PC graphics and cannot break a line or a field; the
// bytes left that a reader could take for something else are written as "%XX"
// (field_escape.h: NUL, "%", and "\" inside a name), so each line splits back into the
// same fields and each path into the same names. A date or time word that names no
// real day or time (a zero date word, month 13, 25 o'clock) is written as the word in
// hex, "0x0000", in place of the date or time.
#pragma once

#include "catalog/disk_log.h"

// Writes the listing of Disk to the file descriptor Fd. Gives 0, or the errno of the
// write that failed; the listing stops there.
int WriteLogListing(const TDiskLog& Disk, int Fd);
