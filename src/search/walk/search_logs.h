// The search across logs, without a screen: the program's Search command and
// `beltrix-log search` both run it.
//
// 1. SearchLogs runs CommandStart, then finds the files that LogsMask names (the host's
//    file search, attribute mask archive: ordinary files only, in the host's directory
//    order, in that one directory), and then reads each whole before the next.
// 2. For a file that is a sound log it gives the header line, then SearchDirectory of
//    the root under the path text of the drive ("C:\"). For anything else (missing,
//    unreadable, empty, another kind of file, another signature, a log damaged anywhere
//    after its signature) it gives "Not Log File: " and the found name.
// 3. SearchDirectory gives the directory's path line before its first hit, then a hit
//    line (FormatHitLine) for each file entry (neither directory nor volume label,
//    whatever its archive bit) or entry with the archive bit whose name fits FilesMask
//    and that the command filter accepts, in catalogue order (with a NoteText: each
//    entry whose name fits and whose note holds that text, whatever its attributes,
//    that the filter accepts); then the same for each
//    subdirectory in catalogue order. Path lines keep the whole path, up to 255
//    characters.
// 4. No file found at all gives the one line "No Files Found.".
// 5. Memory that runs out, for a log's walk or for the lines, ends the search: the log
//    it was at gives no line (it is not judged "Not Log File"), and the outcome names it.
//
// A log is judged by the same rules as the log reader (log_file.h) applies, but it is
// walked in place in the file's own bytes, read once from start to end: no catalogue is
// built, and what a log gives reaches the sink only once the whole file proved sound
// (its hit lines are then made from the file again, a piece at a time: log_hits.h).
// 5 holds for a log's walk and for the first piece of its lines; memory that runs out
// for a later piece ends the search there, the log's lines before it given.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/walk/detail/log_walk.h"
#include "search/walk/hit_rule.h"
#include "search/walk/line_collection.h"
#include "search/walk/line_details.h"
#include "search/walk/search_criteria.h"
#include "search/walk/search_sink.h"

class TLogEntry;


inline constexpr std::string_view NoFilesFoundLine = "No Files Found.";
inline constexpr std::string_view NotLogFilePrefix = "Not Log File: ";
// A path line holds at most this many characters of the directory's path.
inline constexpr size_t MaxPathLine = 255;

// How a search ended: run to its end, or at a log for want of memory (5).
struct TSearchOutcome {
    bool NoMemory = false;
    std::string Log;  // the found name of the log it ended at; empty when not known
};

// The criteria's texts are taken as they stand (RunSearch and the command line
// upper-case them first). With Workers above 1 that many threads read and walk logs
// ahead of the sink (detail/search_ahead.h: the sink still gets the lines in order,
// from the calling thread, and the threads have ended when SearchLogs returns); with 1
// the search runs in the calling thread alone. Either way a log's lines are made a
// piece at a time, so memory does not grow with the output. Also, when given, has the
// last word on every hit (hit_rule.h). Details: which lines come with their details
// (TLineDetail) to the sink's AddDetailed: none, those of logs whose companion was
// taken, or all.
TSearchOutcome SearchLogs(const TSearchCriteria& Criteria, TSearchSink& Sink, int Workers = 1,
                          const THitTest* Also = nullptr, TLogWalk::TDetails Details = TLogWalk::TDetails::None);

// A file the search reads: the name the host found (name and extension) and the DOS
// path it is opened by (the drive and directory of LogsMask in front of it).
struct TSearchedFile {
    std::string Name;
    std::string Path;
};
// The files that LogsMask names, in the host's order, as the search takes them.
std::vector<TSearchedFile> FindSearchedFiles(const std::string& LogsMask);

// Threads a search reads with: one per processor the process may run on (so a search
// pinned to one core runs in one thread), at most 4.
int DefaultSearchWorkers();

// The lines gathered into a collection; none when memory ran out (5). A search that
// gives more lines than a collection holds (MaxCollectionSize) keeps the first
// MaxCollectionSize - 1 and ends with CutShortLine. Progress, when given, is told as
// each log is done (from the calling thread, whatever the Workers).
using TLogsDone = std::function<void(size_t Done, size_t Total)>;
std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, const TLogsDone& Progress = {},
                                            int Workers = 1);
// The same, keeping the details of the lines that have them in Details and the notices
// of companions not taken in Notices.
std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, TLineDetails& Details,
                                            std::vector<std::string>& Notices, const TLogsDone& Progress = {},
                                            int Workers = 1);
// Short enough to show whole in the results window's list.
inline constexpr std::string_view CutShortLine = "*** Too many lines: the rest is not shown ***";

// The header line of a log.
std::string LogHeaderLine(std::string_view VolumeLabel, std::string_view LogName);

// The line of one hit: the file line of the browser with the display settings in force.
std::string FormatHitLine(const TLogEntry& Entry);
// The same line appended to Out.
void AppendHitLine(std::string& Out, const TLogEntry& Entry);
