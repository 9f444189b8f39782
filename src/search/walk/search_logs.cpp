/*
 * Carries a search from its criteria to a sink: the command filter is started, the files are
 * listed, and SearchLogsAhead hands their lines over. The overloads that return a collection run
 * that same search into a sink of their own, which stops it when the collection is full, and they
 * turn a lack of memory into a null pointer.
 */
#include "search/walk/search_logs.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <thread>
#include <vector>

#include "host/dos_path.h"
#include "host/dos_types.h"
#include "host/file_search.h"
#include "listing/file_line.h"
#include "search/walk/command_filter.h"
#include "search/walk/detail/log_walk.h"
#include "search/walk/detail/search_ahead.h"

namespace {

// Holds the lines in a collection. The last place is kept for a line that may turn out
// to be the last one; only a line after it shows the search went beyond the collection.
class TCollectionSink : public TSearchSink {
public:
    explicit TCollectionSink(const TLogsDone& AProgress)
        : Lines(std::make_unique<TLineCollection>()), Progress(AProgress) {}
    void LogDone(size_t Done, size_t Total) override {
        if (Progress) Progress(Done, Total);
    }
    bool AddDetailed(std::string_view Line, const TLineDetail& Detail) override {
        const int Index = Lines->Count();
        const bool Took = Add(Line);
        // The line held back for last place gets its details once it is placed.
        if (Details && Detail.Differs && Lines->Count() > Index) Details->Add(Index, Detail);
        return Took;
    }
    void Notice(std::string_view Text) override {
        if (Notices) Notices->emplace_back(Text);
    }
    // With room for M lines, the first M - 1 go straight in and line M waits in Last. Line M + 1
    // drops the waiting line, puts CutShortLine in its place and returns false. The caller must
    // stop there, since the collection is then full.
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
        // Cleared so that Finish does not add the dropped line after CutShortLine.
        HasLast = false;
        return false;
    }
    // Gives the collection away, so the sink takes no lines after this.
    std::unique_ptr<TLineCollection> Finish() {
        if (HasLast) Lines->AddLine(Last);
        return std::move(Lines);
    }

    TLineDetails* Details = nullptr;
    std::vector<std::string>* Notices = nullptr;

private:
    std::unique_ptr<TLineCollection> Lines;
    // A reference: the caller's function must outlive the sink.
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

std::vector<TSearchedFile> FindSearchedFiles(const std::string& LogsMask) {
    // The files are opened by their full DOS path, so that the file read is the one
    // found also when LogsMask names no drive or directory.
    const std::string Dir = FSplit(FExpand(LogsMask)).Dir;
    std::vector<TSearchedFile> Files;
    TSearchRec Found;
    // Any status but ssFound ends the loop, so a search that fails gives an empty or shorter list,
    // not an error.
    for (int Status = FindFirst(LogsMask, faArchive, Found); Status == ssFound; Status = FindNext(Found))
        Files.push_back({Found.Name, Dir + Found.Name});
    return Files;
}

TSearchOutcome SearchLogs(const TSearchCriteria& Criteria, TSearchSink& Sink, int Workers, const THitTest* Also,
                          TLogWalk::TDetails Details) {
    TSearchOutcome Outcome;
    CommandStart(Criteria.CommandText);
    std::vector<TSearchedFile> Files;
    try {
        Files = FindSearchedFiles(Criteria.LogsMask);
    } catch (const std::bad_alloc&) {
        // No log had been reached yet, so the outcome names none.
        return {true, {}};
    }
    if (Files.empty()) {
        Sink.Add(NoFilesFoundLine);
        return Outcome;
    }
    TSearchWalkSettings Settings;
    Settings.Mask = Criteria.FilesMask;
    Settings.NoteText = Criteria.NoteText;
    Settings.Also = Also;
    Settings.Details = Details;
    // No more threads than files: 4 workers for 2 files become 2.
    return SearchLogsAhead(Files, Settings, Sink, std::min(Workers, int(Files.size())));
}

int DefaultSearchWorkers() {
    cpu_set_t Cpus;
    CPU_ZERO(&Cpus);
    // A mask that cannot be read counts as 0 and falls back to hardware_concurrency, which may
    // itself return 0; the clamp then makes it 1. Sixteen processors give 4.
    int Processors = sched_getaffinity(0, sizeof Cpus, &Cpus) == 0 ? CPU_COUNT(&Cpus) : 0;
    if (Processors <= 0) Processors = int(std::thread::hardware_concurrency());
    return std::clamp(Processors, 1, 4);
}

std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, const TLogsDone& Progress, int Workers) {
    try {
        TCollectionSink Sink(Progress);
        // Lines gathered before memory ran out are discarded with the sink.
        if (SearchLogs(Criteria, Sink, Workers).NoMemory) return nullptr;
        return Sink.Finish();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Details and Notices are filled while the search runs, so they may already hold entries when the
// result is null.
std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, TLineDetails& Details,
                                            std::vector<std::string>& Notices, const TLogsDone& Progress, int Workers) {
    try {
        TCollectionSink Sink(Progress);
        Sink.Details = &Details;
        Sink.Notices = &Notices;
        if (SearchLogs(Criteria, Sink, Workers, nullptr, TLogWalk::TDetails::WithNames).NoMemory) return nullptr;
        return Sink.Finish();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::string FormatHitLine(const TLogEntry& Entry) { return FormatFileLine(Entry); }

// DisplaySettings is read at each call, so a change during a search shows in the lines formatted
// after it.
void AppendHitLine(std::string& Out, const TLogEntry& Entry) { AppendFileLine(Out, Entry, DisplaySettings); }
