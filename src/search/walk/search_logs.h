// The search across logs, without a screen: the program's Search command and
// `beltrix-log search` both run it.
//
// 1. SearchLogs runs CommandStart, then finds the files that LogsMask names (the host's
//    file search, attribute mask archive: ordinary files only, in the host's directory
//    order, in that one directory) and reads each whole before the next.
// 2. For a file that is a sound log it gives the header line, then SearchDirectory of
//    the root under the path text of the drive ("C:\"). For anything else (missing,
//    unreadable, empty, another kind of file, another signature, a log damaged anywhere
//    after its signature) it gives "Not Log File: " and the found name.
// 3. SearchDirectory gives the directory's path line before its first hit, then a hit
//    line (FormatHitLine) for each entry with the archive bit whose name fits FilesMask
//    and that the command filter accepts, in catalogue order; then the same for each
//    subdirectory in catalogue order. Path lines keep the whole path, up to 255
//    characters.
// 4. No file found at all gives the one line "No Files Found.".
//
// A log is judged by the same rules as the log reader (log_file.h) applies, but it is
// walked in place in the file's own bytes, read once from start to end: no catalogue is
// built, and what a log gives reaches the sink only once the whole file proved sound.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/walk/line_collection.h"
#include "search/walk/line_details.h"
#include "search/walk/log_walk.h"
#include "search/walk/search_criteria.h"
#include "search/walk/search_sink.h"

class TLogEntry;


inline constexpr std::string_view NoFilesFoundLine = "No Files Found.";
inline constexpr std::string_view NotLogFilePrefix = "Not Log File: ";
// A path line holds at most this many characters of the directory's path.
inline constexpr size_t MaxPathLine = 255;

// The criteria's texts are taken as they stand (RunSearch and the command line
// upper-case them first). With Workers above 1 that many threads read and walk logs at
// once (each its own log; the sink still gets the lines in order, from the calling
// thread); with 1 the search runs in the calling thread alone and holds one log at a
// time, as the program does.
// Details: which lines come with their details (TLineDetail) to the sink's AddDetailed:
// none, those of logs whose companion was taken, or all.
void SearchLogs(const TSearchCriteria& Criteria, TSearchSink& Sink, int Workers = 1,
                TLogWalk::TDetails Details = TLogWalk::TDetails::None);

// The lines gathered into a collection. A search that gives more lines than a
// collection holds (MaxCollectionSize) keeps the first MaxCollectionSize - 1 and ends
// with CutShortLine.
std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria);
// The same, keeping the details of the lines that have them in Details and the notices
// of companions not taken in Notices.
std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, TLineDetails& Details,
                                            std::vector<std::string>& Notices);
// Short enough to show whole in the results window's list.
inline constexpr std::string_view CutShortLine = "*** Too many lines: the rest is not shown ***";

// The header line of a log.
std::string LogHeaderLine(std::string_view VolumeLabel, std::string_view LogName);

// The line of one hit: the file line of the browser with the display settings in force.
std::string FormatHitLine(const TLogEntry& Entry);
// The same line appended to Out.
void AppendHitLine(std::string& Out, const TLogEntry& Entry);
