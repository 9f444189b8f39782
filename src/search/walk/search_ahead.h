// The search of many logs by worker threads, in bounded memory: the lines still reach
// the sink from the calling thread, log after log in the order given, exactly as one
// thread would give them.
//
// 1. A worker either walks the next log (TLogWalk::Index: is it sound, where do its
//    hits lie) or makes the lines of the next piece of a walked log (TRunFormatter),
//    pieces of a few thousand hits, taken in the order of the lines.
// 2. At most LogsAhead logs are walked ahead of the one whose lines the sink is given,
//    and at most PiecesAhead pieces are made before the sink has them: a worker with
//    nothing allowed to do waits for the sink. So memory holds a few pieces of lines
//    and a few logs' notes of their hits, whatever the size of the output.
// 3. A sink that takes no more ends the search: the workers stop at the end of what
//    they are doing, and all threads have ended when SearchLogsAhead returns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TSearchSink;

// Searches the logs Dir + Names[I] for Mask with Workers threads; false, nothing given
// to the sink, when no thread could be started.
bool SearchLogsAhead(const std::string& Dir, const std::vector<std::string>& Names, std::string_view Mask,
                     TSearchSink& Sink, int Workers);

// The pieces the lines of a walked log are made in: their ends, indexes of its runs.
struct TLogHits;
std::vector<size_t> PieceEnds(const TLogHits& Hits);
