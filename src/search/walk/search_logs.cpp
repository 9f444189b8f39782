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
#include "search/walk/detail/log_walk.h"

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

void SearchLogs(const TSearchCriteria& Criteria, TSearchSink& Sink, int Workers, const THitTest* Also) {
    CommandStart(Criteria.CommandText);
    const std::vector<TSearchedFile> Files = FindSearchedFiles(Criteria.LogsMask);
    if (Files.empty()) {
        Sink.Add(NoFilesFoundLine);
        return;
    }
    if (Workers <= 1) {
        TLogWalk Walk(Criteria.FilesMask, Criteria.NoteText, Also);
        std::string Lines;
        for (size_t I = 0; I < Files.size(); ++I) {
            Walk.Search(Files[I].Path, Files[I].Name, Lines);
            if (!GiveBlock(Lines, Sink)) return;
            Sink.LogDone(I + 1, Files.size());
        }
        return;
    }

    // Several logs at once: the workers take the files in turn, and their lines go to
    // the sink here, log after log in the order the host found the files.
    struct TLogResult {
        std::string Lines;
        bool Ready = false;
    };
    std::vector<TLogResult> Results(Files.size());
    std::mutex Lock, OpenLock;
    std::condition_variable Finished;
    std::atomic<size_t> Next{0};
    std::atomic<bool> Stop{false};
    auto Work = [&] {
        TLogWalk Walk(Criteria.FilesMask, Criteria.NoteText, Also);
        std::string Lines;
        for (size_t I; !Stop && (I = Next++) < Files.size();) {
            Walk.Search(Files[I].Path, Files[I].Name, Lines, &OpenLock);
            std::lock_guard<std::mutex> Hold(Lock);
            Results[I].Lines.swap(Lines);
            Results[I].Ready = true;
            Finished.notify_all();
        }
    };
    std::vector<std::thread> Threads;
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
        if (!GiveBlock(Lines, Sink)) {
            Stop = true;
            break;
        }
        Sink.LogDone(I + 1, Results.size());
    }
    for (std::thread& T : Threads) T.join();
}

std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria, const TLogsDone& Progress) {
    TCollectionSink Sink(Progress);
    SearchLogs(Criteria, Sink);
    return Sink.Finish();
}

std::string FormatHitLine(const TLogEntry& Entry) { return FormatFileLine(Entry); }

void AppendHitLine(std::string& Out, const TLogEntry& Entry) { AppendFileLine(Out, Entry, DisplaySettings); }
