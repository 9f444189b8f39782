#include "search/walk/search_logs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "host/dos_path.h"
#include "host/dos_types.h"
#include "host/file_search.h"
#include "listing/file_line.h"
#include "search/walk/command_filter.h"
#include "search/walk/log_walk.h"

namespace {

bool GiveBlock(std::string_view Block, TSearchSink& Sink) { return GiveLines(Block, Sink); }

// Holds the lines in a collection. The last place is kept for a line that may turn out
// to be the last one; only a line after it shows the search went beyond the collection.
class TCollectionSink : public TSearchSink {
public:
    TCollectionSink() : Lines(std::make_unique<TLineCollection>()) {}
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

void SearchLogs(const TSearchCriteria& Criteria, TSearchSink& Sink, int Workers, TLogWalk::TDetails Details) {
    CommandStart(Criteria.CommandText);
    // The files are opened by their full DOS path, so that the file read is the one
    // found also when LogsMask names no drive or directory.
    const std::string Dir = FSplit(FExpand(Criteria.LogsMask)).Dir;
    if (Workers <= 1) {
        TLogWalk Walk(Criteria.FilesMask, Details);
        std::string Lines;
        bool AnyFile = false;
        TSearchRec Found;
        for (int Status = FindFirst(Criteria.LogsMask, faArchive, Found); Status == ssFound; Status = FindNext(Found)) {
            AnyFile = true;
            Walk.Search(Dir + Found.Name, Found.Name, Lines);
            if (!GiveBlock(Lines, Sink)) return;
        }
        if (!AnyFile) Sink.Add(NoFilesFoundLine);
        return;
    }

    // Several logs at once: the workers take the files in turn, and their lines go to
    // the sink here, log after log in the order the host found the files.
    std::vector<std::string> Names;
    TSearchRec Found;
    for (int Status = FindFirst(Criteria.LogsMask, faArchive, Found); Status == ssFound; Status = FindNext(Found))
        Names.push_back(Found.Name);
    if (Names.empty()) {
        Sink.Add(NoFilesFoundLine);
        return;
    }
    struct TLogResult {
        std::string Lines;
        bool Ready = false;
    };
    std::vector<TLogResult> Results(Names.size());
    std::mutex Lock, OpenLock;
    std::condition_variable Finished;
    std::atomic<size_t> Next{0};
    std::atomic<bool> Stop{false};
    auto Work = [&] {
        TLogWalk Walk(Criteria.FilesMask, Details);
        std::string Lines;
        for (size_t I; !Stop && (I = Next++) < Names.size();) {
            Walk.Search(Dir + Names[I], Names[I], Lines, &OpenLock);
            std::lock_guard<std::mutex> Hold(Lock);
            Results[I].Lines.swap(Lines);
            Results[I].Ready = true;
            Finished.notify_all();
        }
    };
    std::vector<std::thread> Threads;
    for (int T = 0; T < std::min<int>(Workers, int(Names.size())); ++T) {
        try {
            Threads.emplace_back(Work);
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for
        }
    }
    if (Threads.empty()) Work();
    for (TLogResult& R : Results) {
        std::string Lines;
        {
            std::unique_lock<std::mutex> Hold(Lock);
            Finished.wait(Hold, [&] { return R.Ready; });
            Lines.swap(R.Lines);
        }
        if (!GiveBlock(Lines, Sink)) {
            Stop = true;
            break;
        }
    }
    for (std::thread& T : Threads) T.join();
}

std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria) {
    TCollectionSink Sink;
    SearchLogs(Criteria, Sink);
    return Sink.Finish();
}

std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, TLineDetails& Details,
                                            std::vector<std::string>& Notices) {
    TCollectionSink Sink;
    Sink.Details = &Details;
    Sink.Notices = &Notices;
    SearchLogs(Criteria, Sink, 1, TLogWalk::TDetails::WithNames);
    return Sink.Finish();
}

std::string FormatHitLine(const TLogEntry& Entry) { return FormatFileLine(Entry); }

void AppendHitLine(std::string& Out, const TLogEntry& Entry) { AppendFileLine(Out, Entry, DisplaySettings); }
