#include "search/walk/detail/search_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "search/walk/detail/log_hits.h"
#include "search/walk/search_logs.h"

namespace {

// Hits of a piece (at least; a run is never split): lines of some 100 KiB.
constexpr size_t PieceItems = 2048;
// What the notes of the hits of the logs walked ahead may take, beyond those of the
// log the sink is at: a search that finds little walks far ahead, one that finds much
// a log or two.
constexpr size_t HitsAheadBytes = 8 << 20;

// The memory a log's notes of its hits take.
size_t HitsBytes(const TLogHits& Hits) {
    return Hits.Runs.capacity() * sizeof(TLogHits::TRun) + Hits.Dirs.capacity() * sizeof(TLogHits::TDir) +
           Hits.Texts.capacity() + Hits.Cursors.capacity() * sizeof(TCompanionPlaces) + Hits.Companion.capacity();
}

TSearchOutcome RanOutAt(const std::vector<TSearchedFile>& Files, size_t I) {
    TSearchOutcome Outcome;
    Outcome.NoMemory = true;
    try {
        Outcome.Log = Files[I].Name;
    } catch (const std::bad_alloc&) {
        // The outcome says memory ran out, if not where.
    }
    return Outcome;
}

// The lines handed to the sink; false when it takes no more, NoMemory when there was
// no memory for them.
bool Give(const std::string& Lines, TSearchSink& Sink, bool& NoMemory) {
    try {
        return GiveLines(Lines, Sink);
    } catch (const std::bad_alloc&) {
        NoMemory = true;
        return false;
    }
}

// The calling thread alone: a log walked, then its lines a piece at a time.
TSearchOutcome SearchInline(const std::vector<TSearchedFile>& Files, const TSearchWalkSettings& Settings,
                            TSearchSink& Sink) {
    size_t I = 0;
    try {
        TLogWalk Walk(Settings.Mask, Settings.NoteText, Settings.Also, Settings.Details);
        TLogHits Hits;
        std::string Lines;
        for (; I < Files.size(); ++I) {
            if (!Walk.Index(Files[I].Path, Hits)) return RanOutAt(Files, I);
            size_t First = 0;
            for (const size_t End : PieceEnds(Hits)) {
                Lines.clear();
                Walk.Lines(Hits, Files[I].Name, First, End, Lines);
                bool NoMemory = false;
                if (!Give(Lines, Sink, NoMemory)) return NoMemory ? RanOutAt(Files, I) : TSearchOutcome{};
                First = End;
            }
            Sink.LogDone(I + 1, Files.size());
        }
    } catch (const std::bad_alloc&) {
        return RanOutAt(Files, std::min(I, Files.size() - 1));
    }
    return {};
}

struct TPiece {
    std::string Lines;
    bool Ready = false;
    bool NoMemory = false;
};

struct TLogJob {
    enum class TState { Waiting, Walking, Walked };
    TState State = TState::Waiting;
    bool Judged = false;  // false: memory ran out before it was
    TLogHits Hits;
    std::vector<size_t> Ends;  // of its pieces, in runs
    size_t Bytes = 0;          // of its notes of its hits
    size_t NextPiece = 0;      // the next to hand to a worker
    std::vector<TPiece> Pieces;
};

class TSearchAhead {
public:
    TSearchAhead(const std::vector<TSearchedFile>& AFiles, const TSearchWalkSettings& ASettings, int AWorkers)
        : Files(AFiles),
          Settings(ASettings),
          Logs(AFiles.size()),
          LogsAhead(4 * size_t(AWorkers)),
          PiecesAhead(4 * size_t(AWorkers)) {}

    // False, nothing given to the sink, when no thread could be started. Throws
    // std::bad_alloc, nothing given, when there is no memory for the workers' walks.
    bool Run(TSearchSink& Sink, int Workers, TSearchOutcome& Outcome) {
        // Each worker's walk is made here first: a worker without one would take nothing,
        // and the sink would wait for ever for the log it was to walk.
        std::vector<std::unique_ptr<TLogWalk>> Walks;
        for (int T = 0; T < Workers; ++T)
            Walks.push_back(
                std::make_unique<TLogWalk>(Settings.Mask, Settings.NoteText, Settings.Also, Settings.Details));
        {
            std::vector<std::jthread> Threads;
            Threads.reserve(size_t(Workers));
            for (int T = 0; T < Workers; ++T) {
                try {
                    Threads.emplace_back([this, &Walk = *Walks[size_t(T)]] { Work(Walk); });
                } catch (const std::system_error&) {
                    break;  // fewer threads than asked for
                }
            }
            if (Threads.empty()) return false;
            Outcome = Write(Sink);
            {
                std::lock_guard Hold(Lock);
                Stop = true;
            }
            WorkReady.notify_all();
        }  // joined
        return true;
    }

private:
    // The sink's side, on the calling thread.
    TSearchOutcome Write(TSearchSink& Sink) {
        std::unique_lock Hold(Lock);
        for (size_t I = 0; I < Logs.size(); ++I) {
            TLogJob& Log = Logs[I];
            Progressed.wait(Hold, [&] { return Log.State == TLogJob::TState::Walked; });
            if (!Log.Judged) return RanOutAt(Files, I);
            for (size_t P = 0; P < Log.Pieces.size(); ++P) {
                Progressed.wait(Hold, [&] { return Log.Pieces[P].Ready; });
                if (Log.Pieces[P].NoMemory) return RanOutAt(Files, I);
                const std::string Lines = std::move(Log.Pieces[P].Lines);
                --Outstanding;
                WriterPiece = P + 1;
                WorkReady.notify_one();
                Hold.unlock();
                bool NoMemory = false;
                const bool Going = Give(Lines, Sink, NoMemory);
                Hold.lock();
                if (!Going) return NoMemory ? RanOutAt(Files, I) : TSearchOutcome{};
            }
            // Every piece is in: no worker reads this log any more.
            HitsAhead -= Log.Bytes;
            Log.Hits = TLogHits();
            Log.Ends = {};
            Log.Pieces = {};
            WriterLog = I + 1;
            WriterPiece = 0;
            WorkReady.notify_all();
            Hold.unlock();
            Sink.LogDone(I + 1, Logs.size());
            Hold.lock();
        }
        return {};
    }

    // A worker's side.
    void Work(TLogWalk& Walk) {
        std::string Lines;
        std::unique_lock Hold(Lock);
        while (true) {
            size_t Log = 0, Piece = 0;
            bool IsPiece = false, IsWalk = false;
            WorkReady.wait(Hold, [&] {
                if (Stop) return true;
                IsPiece = TakePiece(Log, Piece);
                IsWalk = !IsPiece && TakeWalk(Log);
                return IsPiece || IsWalk;
            });
            if (Stop) return;
            TLogJob& Job = Logs[Log];
            Hold.unlock();
            if (IsWalk) {
                bool Judged = false;
                std::vector<size_t> Ends;
                try {
                    Judged = Walk.Index(Files[Log].Path, Job.Hits, &OpenLock);
                    if (Judged) Ends = PieceEnds(Job.Hits);
                } catch (const std::bad_alloc&) {
                    Judged = false;
                }
                Hold.lock();
                Job.Judged = Judged;
                Job.Ends = std::move(Ends);
                try {
                    Job.Pieces.resize(Job.Ends.size());
                } catch (const std::bad_alloc&) {
                    Job.Judged = false;
                    Job.Ends.clear();
                }
                Job.State = TLogJob::TState::Walked;
                Job.Bytes = HitsBytes(Job.Hits);
                HitsAhead += Job.Bytes;
                Progressed.notify_all();
                if (!Job.Ends.empty()) WorkReady.notify_all();
            } else {
                Lines.clear();
                bool NoMemory = false;
                try {
                    Walk.Lines(Job.Hits, Files[Log].Name, Piece == 0 ? 0 : Job.Ends[Piece - 1], Job.Ends[Piece], Lines);
                } catch (const std::bad_alloc&) {
                    NoMemory = true;
                }
                Hold.lock();
                Job.Pieces[Piece].Lines.swap(Lines);
                Job.Pieces[Piece].NoMemory = NoMemory;
                Job.Pieces[Piece].Ready = true;
                Progressed.notify_all();
            }
        }
    }

    // With the lock held: the first piece not yet made of the walked logs, if another
    // may be made now. The pieces of the log the sink is at have room of their own: the
    // logs after it, walked first, may have taken all the rest.
    bool TakePiece(size_t& Log, size_t& Piece) {
        for (size_t I = WriterLog; I < NextWalk; ++I) {
            TLogJob& Job = Logs[I];
            if (Job.State != TLogJob::TState::Walked) continue;
            const bool Room = I == WriterLog ? Job.NextPiece < WriterPiece + PiecesAhead : Outstanding < PiecesAhead;
            if (!Room) return false;
            if (Job.NextPiece < Job.Ends.size()) {
                Log = I;
                Piece = Job.NextPiece++;
                ++Outstanding;
                return true;
            }
        }
        return false;
    }

    bool TakeWalk(size_t& Log) {
        if (NextWalk >= Logs.size() || NextWalk - WriterLog >= LogsAhead) return false;
        // Beyond the next few, only while the logs walked ahead hold little.
        if (NextWalk > WriterLog + 1 && HitsAhead > HitsAheadBytes) return false;
        Log = NextWalk++;
        Logs[Log].State = TLogJob::TState::Walking;
        return true;
    }

    const std::vector<TSearchedFile>& Files;
    const TSearchWalkSettings& Settings;
    std::vector<TLogJob> Logs;
    const size_t LogsAhead;
    const size_t PiecesAhead;

    std::mutex Lock;
    std::mutex OpenLock;
    std::condition_variable WorkReady;   // something to take, or the end
    std::condition_variable Progressed;  // a log walked or a piece made
    size_t NextWalk = 0;                 // the next log to walk
    size_t WriterLog = 0;                // the log whose lines the sink is given
    size_t WriterPiece = 0;              // the piece of it the sink is given next
    size_t Outstanding = 0;              // pieces taken and not yet given to the sink
    size_t HitsAhead = 0;                // bytes of the notes of the logs walked and not yet given
    bool Stop = false;
};

}  // namespace

std::vector<size_t> PieceEnds(const TLogHits& Hits) {
    std::vector<size_t> Ends;
    size_t Items = 0;
    for (size_t R = 0; R < Hits.Runs.size(); ++R) {
        Items += Hits.Runs[R].Items;
        if (Items >= PieceItems || R + 1 == Hits.Runs.size()) {
            Ends.push_back(R + 1);
            Items = 0;
        }
    }
    if (Ends.empty()) Ends.push_back(0);
    return Ends;
}

TSearchOutcome SearchLogsAhead(const std::vector<TSearchedFile>& Files, const TSearchWalkSettings& Settings,
                               TSearchSink& Sink, int Workers) {
    if (Workers > 1) {
        TSearchOutcome Outcome;
        try {
            TSearchAhead Search(Files, Settings, Workers);
            if (Search.Run(Sink, Workers, Outcome)) return Outcome;
        } catch (const std::bad_alloc&) {
            return RanOutAt(Files, 0);
        }
    }
    return SearchInline(Files, Settings, Sink);
}
