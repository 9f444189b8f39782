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
//
// The listing is written as a walk over the log file hands the log over
// (log_file_walk.h): nothing of the catalogue is kept but the path being listed.
#pragma once

#include <memory>

#include "search/walk/log_file_walk.h"

class TCompanionPlaces;
class TEntryFilter;
class TFdWriter;

// The visitor of a walk that writes the listing to Out, with Filter the lines of the
// entries it accepts only (the head line always). It wants no more once a write has
// failed. With Long, each line has the entry's real path (name_escape.h:
// "D:/docs/letter.txt") in place of its DOS path and its size in full, which Filter
// then judges; Names gives them place by place from the log's companion (none: the
// log has none to take, and the 8.3 names stand).
std::unique_ptr<TLogVisitor> LogListing(TFdWriter& Out, const TEntryFilter* Filter, bool Long, TCompanionPlaces* Names);
