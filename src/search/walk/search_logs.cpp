#include "search/walk/search_logs.h"

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "host/dos_path.h"
#include "host/dos_types.h"
#include "host/file_search.h"
#include "listing/file_line.h"
#include "search/walk/command_filter.h"
#include "search/walk/log_hits.h"
#include "search/walk/log_walk.h"
#include "search/walk/search_ahead.h"

namespace {

// Gives the lines of a block to the sink; false when the sink takes no more.
bool GiveBlock(std::string_view Block, TSearchSink& Sink) {
    while (Block.size() >= 2) {
        const size_t N = uint8_t(Block[0]) | size_t(uint8_t(Block[1])) << 8;
        if (!Sink.Add(Block.substr(2, N))) return false;
        Block.remove_prefix(2 + N);
    }
    return true;
}

// Holds the lines in a collection. The last place is kept for a line that may turn out
// to be the last one; only a line after it shows the search went beyond the collection.
class TCollectionSink : public TSearchSink {
public:
    explicit TCollectionSink(const TLogsDone& AProgress)
        : Lines(std::make_unique<TLineCollection>()), Progress(AProgress) {}
    void LogDone(size_t Done, size_t Total) override {
        if (Progress) Progress(Done, Total);
    }
    bool Add(std::string_view Line) override {
        if (Lines->Count() < MaxCollectionSize - 1) {
            Lines->AddLine(Line);
            return true;
        }
        if (!HasLast) {
            Last = Line;
            HasLast = true;
            return true;
        }
        Lines->AddLine(CutShortLine);
        HasLast = false;
        return false;
    }
    std::unique_ptr<TLineCollection> Finish() {
        if (HasLast) Lines->AddLine(Last);
        return std::move(Lines);
    }

private:
    std::unique_ptr<TLineCollection> Lines;
    const TLogsDone& Progress;
    std::string Last;
    bool HasLast = false;
};

}  // namespace

std::string LogHeaderLine(std::string_view VolumeLabel, std::string_view LogName) {
    std::string Line = "-------> ";
    Line += VolumeLabel;
    Line += "  (";
    Line += LogName;
    Line += ") <------------)";
    return Line;
}

void SearchLogs(const TSearchCriteria& Criteria, TSearchSink& Sink, int Workers) {
    CommandStart(Criteria.CommandText);
    // The files are opened by their full DOS path, so that the file read is the one
    // found also when LogsMask names no drive or directory.
    const std::string Dir = FSplit(FExpand(Criteria.LogsMask)).Dir;
    std::vector<std::string> Names;
    TSearchRec Found;
    for (int Status = FindFirst(Criteria.LogsMask, faArchive, Found); Status == ssFound; Status = FindNext(Found))
        Names.push_back(Found.Name);
    if (Names.empty()) {
        Sink.Add(NoFilesFoundLine);
        return;
    }
    if (Workers > 1 && SearchLogsAhead(Dir, Names, Criteria.FilesMask, Sink, std::min(Workers, int(Names.size()))))
        return;
    TLogWalk Walk(Criteria.FilesMask);
    TRunFormatter Formatter(Criteria.FilesMask);
    TLogHits Hits;
    std::string Lines;
    for (size_t I = 0; I < Names.size(); ++I) {
        if (!Walk.Index(Dir + Names[I], Hits)) {
            if (!Sink.Add(std::string(NotLogFilePrefix) + Names[I])) return;
        } else {
            if (!Sink.Add(Hits.HeaderLine)) return;
            // A piece at a time: the lines of a log are never all held.
            size_t First = 0;
            for (const size_t End : PieceEnds(Hits)) {
                Lines.clear();
                Formatter.Lines(Hits, First, End, Lines);
                if (!GiveBlock(Lines, Sink)) return;
                First = End;
            }
        }
        Sink.LogDone(I + 1, Names.size());
    }
}

int DefaultSearchWorkers() {
    cpu_set_t Cpus;
    CPU_ZERO(&Cpus);
    int Processors = sched_getaffinity(0, sizeof Cpus, &Cpus) == 0 ? CPU_COUNT(&Cpus) : 0;
    if (Processors <= 0) Processors = int(std::thread::hardware_concurrency());
    return std::clamp(Processors, 1, 4);
}

std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, const TLogsDone& Progress, int Workers) {
    TCollectionSink Sink(Progress);
    SearchLogs(Criteria, Sink, Workers);
    return Sink.Finish();
}

std::string FormatHitLine(const TLogEntry& Entry) { return FormatFileLine(Entry); }

void AppendHitLine(std::string& Out, const TLogEntry& Entry) { AppendFileLine(Out, Entry, DisplaySettings); }
