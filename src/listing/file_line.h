// The text line of one catalogue entry, shared by the file lists and the search
// results. Columns, counted from 1:
//    1       a space, or character 251 when the entry carries a note
//    2-9     base name, left-aligned (cut to 8)
//    10      a space
//    11-14   extension (3 characters) and a space
//    15-22   with the size column: a space and the size, right-aligned in 7
//    then    with a date or time column: a space and DateTimeText (8 or 17 characters)
//    then    with the attribute column: a space and AttrText (4 characters)
// Every column gives 45 characters, none of the optional ones 14. Without UpperCase the
// name, the extension and the attribute letters are lower-cased (the unit letter of a
// scaled size stays upper case).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/log_entry.h"
#include "listing/display_settings.h"

// Marks of the line in the code page: an attribute that is not set, an entry's note.
inline constexpr char AttrUnsetChar = '\xFA';
inline constexpr char NoteMarkChar = '\xFB';

// The date and time of a packed DOS time stamp. Mode bit 0x01: the date as " M-DD-YY"
// (month with a leading space below 10); bit 0x02: the time as "HH:MM:SS"; both are
// separated by one space. Mode 0 gives the empty text.
std::string DateTimeText(uint32_t Time, int Mode);

// Four characters "ARSH" for archive, read-only, system and hidden, each replaced by
// character 250 when its bit is not set.
std::string AttrText(uint8_t Attr);

// The text in lower case by the DOS case table of code page 437 (host/dos_names.h:
// A to Z, and the accented capitals the code page has, so É becomes é).
std::string LowerText(std::string_view Text);

// The size column: exactly 7 characters, right-aligned. A size that needs more than 7
// characters is given in whole units of 1024 (K), 1024^2 (M) or 1024^3 (G), the
// smallest that fits, so the column never shows a cut number; a negative size keeps
// its sign.
std::string SizeText(int64_t Size);

// The line of Entry with the given settings (ColumnFlags, UpperCase), and with the
// program's DisplaySettings as they are at the time of the call.
std::string FormatFileLine(const TLogEntry& Entry, const TDisplaySettings& Settings);
std::string FormatFileLine(const TLogEntry& Entry);

// The same line appended to Out, for callers that format many lines into one buffer:
// nothing is allocated but Out's own growth. MaxFileLine is the longest line it gives.
inline constexpr size_t MaxFileLine = 45;
void AppendFileLine(std::string& Out, const TLogEntry& Entry, const TDisplaySettings& Settings);
