// The search of many logs, by worker threads or by the calling thread alone, in bounded
// memory: the lines reach the sink from the calling thread, log after log in the order
// given, exactly as Search of each log gives them (log_walk.h).
//
// 1. A worker either walks the next log (TLogWalk::Index: is it sound, where do its
//    hits lie) or makes the lines of the next piece of a walked log, pieces of a few
//    thousand hits taken in the order of the lines; the first piece of a log carries
//    its header line, the last its notice.
// 2. Logs are walked ahead of the one whose lines the sink is given only while the notes
//    of their hits take a few megabytes (a search that finds little walks far ahead),
//    and at most PiecesAhead pieces are made before the sink has them: a worker with
//    nothing allowed to do waits for the sink. So memory holds a few pieces of lines
//    and a few megabytes of notes of hits, whatever the size of the output.
// 3. A sink that takes no more ends the search: the workers stop at the end of what
//    they are doing, and all threads have ended when SearchLogsAhead returns.
// 4. Memory that runs out for a log's walk or for a piece of its lines ends the search
//    at that log (the outcome names it); of that log, the lines of the pieces before
//    have reached the sink, none when it was the first.
#pragma once

#include <string>
#include <vector>

#include "search/walk/detail/log_walk.h"
#include "search/walk/search_sink.h"

struct TLogHits;
struct TSearchedFile;
struct TSearchOutcome;

struct TSearchWalkSettings {
    std::string_view Mask;
    std::string_view NoteText;
    const THitTest* Also = nullptr;
    TLogWalk::TDetails Details = TLogWalk::TDetails::None;
};

// Workers 1 or less: the calling thread walks and gives the logs alone, a piece at a
// time; more: that many threads (fewer when no more can be started).
TSearchOutcome SearchLogsAhead(const std::vector<TSearchedFile>& Files, const TSearchWalkSettings& Settings,
                               TSearchSink& Sink, int Workers);

// The pieces the lines of a walked log are made in: their ends, indexes of its runs
// (one piece, perhaps of no run, at the least).
std::vector<size_t> PieceEnds(const TLogHits& Hits);
