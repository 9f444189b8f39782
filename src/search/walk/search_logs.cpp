#include "search/walk/search_logs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "host/dos_path.h"
#include "host/dos_types.h"
#include "host/file_search.h"
#include "listing/file_line.h"
#include "search/walk/command_filter.h"
#include "search/walk/detail/log_walk.h"

namespace {

bool GiveBlock(std::string_view Block, TSearchSink& Sink) { return GiveLines(Block, Sink); }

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

    TLineDetails* Details = nullptr;
    std::vector<std::string>* Notices = nullptr;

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

std::vector<TSearchedFile> FindSearchedFiles(const std::string& LogsMask) {
    // The files are opened by their full DOS path, so that the file read is the one
    // found also when LogsMask names no drive or directory.
    const std::string Dir = FSplit(FExpand(LogsMask)).Dir;
    std::vector<TSearchedFile> Files;
    TSearchRec Found;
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
        return {true, {}};
    }
    if (Files.empty()) {
        Sink.Add(NoFilesFoundLine);
        return Outcome;
    }
    if (Workers <= 1) {
        size_t I = 0;
        try {
            TLogWalk Walk(Criteria.FilesMask, Criteria.NoteText, Also, Details);
            std::string Lines;
            for (; I < Files.size(); ++I) {
                if (!Walk.Search(Files[I].Path, Files[I].Name, Lines)) return {true, Files[I].Name};
                if (!GiveBlock(Lines, Sink)) return Outcome;
                Sink.LogDone(I + 1, Files.size());
            }
        } catch (const std::bad_alloc&) {
            return {true, I < Files.size() ? Files[I].Name : std::string()};
        }
        return Outcome;
    }

    // Several logs at once: the workers take the files in turn, and their lines go to
    // the sink here, log after log in the order the host found the files.
    struct TLogResult {
        std::string Lines;
        bool Ready = false;
        bool NoMemory = false;
    };
    std::vector<TLogResult> Results;
    std::vector<std::thread> Threads;
    try {
        Results.resize(Files.size());
        Threads.reserve(size_t(std::min<int>(Workers, int(Files.size()))));
    } catch (const std::bad_alloc&) {
        return {true, {}};
    }
    std::mutex Lock, OpenLock;
    std::condition_variable Finished;
    std::atomic<size_t> Next{0};
    std::atomic<bool> Stop{false};
    // Every log taken gets its result, so the loop below never waits for one that no
    // worker will give: a walk short of memory gives NoMemory.
    auto Work = [&] {
        std::optional<TLogWalk> Walk;
        std::string Lines;
        for (size_t I; !Stop && (I = Next++) < Files.size();) {
            bool Searched = false;
            try {
                if (!Walk) Walk.emplace(Criteria.FilesMask, Criteria.NoteText, Also, Details);
                Searched = Walk->Search(Files[I].Path, Files[I].Name, Lines, &OpenLock);
            } catch (const std::bad_alloc&) {
                Lines.clear();
            }
            std::lock_guard<std::mutex> Hold(Lock);
            Results[I].Lines.swap(Lines);
            Results[I].NoMemory = !Searched;
            Results[I].Ready = true;
            Finished.notify_all();
        }
    };
    for (int T = 0; T < std::min<int>(Workers, int(Files.size())); ++T) {
        try {
            Threads.emplace_back(Work);
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for
        }
    }
    if (Threads.empty()) Work();
    for (size_t I = 0; I < Results.size(); ++I) {
        TLogResult& R = Results[I];
        std::string Lines;
        {
            std::unique_lock<std::mutex> Hold(Lock);
            Finished.wait(Hold, [&] { return R.Ready; });
            Lines.swap(R.Lines);
        }
        bool More = !R.NoMemory;
        try {
            More = More && GiveBlock(Lines, Sink);
        } catch (const std::bad_alloc&) {
            R.NoMemory = true;
            More = false;
        }
        if (!More) {
            Stop = true;
            if (R.NoMemory) {
                Outcome.NoMemory = true;
                try {
                    Outcome.Log = Files[I].Name;
                } catch (const std::bad_alloc&) {
                    // The outcome says memory ran out, if not where.
                }
            }
            break;
        }
        Sink.LogDone(I + 1, Results.size());
    }
    for (std::thread& T : Threads) T.join();
    return Outcome;
}

std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, const TLogsDone& Progress) {
    try {
        TCollectionSink Sink(Progress);
        if (SearchLogs(Criteria, Sink).NoMemory) return nullptr;
        return Sink.Finish();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, TLineDetails& Details,
                                            std::vector<std::string>& Notices, const TLogsDone& Progress) {
    try {
        TCollectionSink Sink(Progress);
        Sink.Details = &Details;
        Sink.Notices = &Notices;
        if (SearchLogs(Criteria, Sink, 1, nullptr, TLogWalk::TDetails::WithNames).NoMemory) return nullptr;
        return Sink.Finish();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::string FormatHitLine(const TLogEntry& Entry) { return FormatFileLine(Entry); }

void AppendHitLine(std::string& Out, const TLogEntry& Entry) { AppendFileLine(Out, Entry, DisplaySettings); }
