#include "search/walk/search_ahead.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "search/walk/log_hits.h"
#include "search/walk/log_walk.h"
#include "search/walk/search_logs.h"

namespace {

// Hits of a piece (at least; a run is never split): lines of some 100 KiB.
constexpr size_t PieceItems = 2048;

struct TPiece {
    std::string Lines;
    bool Ready = false;
};

struct TLogJob {
    enum class TState { Waiting, Walking, Walked };
    TState State = TState::Waiting;
    bool Sound = false;
    TLogHits Hits;
    std::vector<size_t> Ends;  // of its pieces, in runs
    size_t NextPiece = 0;      // the next to hand to a worker
    std::vector<TPiece> Pieces;
};

class TSearchAhead {
public:
    TSearchAhead(const std::string& ADir, const std::vector<std::string>& ANames, std::string_view AMask, int AWorkers)
        : Dir(ADir),
          Names(ANames),
          Mask(AMask),
          Logs(ANames.size()),
          LogsAhead(size_t(AWorkers) + 2),
          PiecesAhead(4 * size_t(AWorkers)) {}

    bool Run(TSearchSink& Sink, int Workers) {
        {
            std::vector<std::jthread> Threads;
            Threads.reserve(size_t(Workers));
            for (int T = 0; T < Workers; ++T) {
                try {
                    Threads.emplace_back([this] { Work(); });
                } catch (const std::system_error&) {
                    break;  // fewer threads than asked for
                }
            }
            if (Threads.empty()) return false;
            Write(Sink);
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
    void Write(TSearchSink& Sink) {
        std::unique_lock Hold(Lock);
        for (size_t I = 0; I < Logs.size(); ++I) {
            TLogJob& Log = Logs[I];
            Progressed.wait(Hold, [&] { return Log.State == TLogJob::TState::Walked; });
            Hold.unlock();
            const std::string First = Log.Sound ? Log.Hits.HeaderLine : std::string(NotLogFilePrefix) + Names[I];
            bool Going = Sink.Add(First);
            Hold.lock();
            for (size_t P = 0; Going && P < Log.Pieces.size(); ++P) {
                Progressed.wait(Hold, [&] { return Log.Pieces[P].Ready; });
                std::string Lines = std::move(Log.Pieces[P].Lines);
                --Outstanding;
                WriterPiece = P + 1;
                WorkReady.notify_one();
                Hold.unlock();
                Going = GiveLines(Lines, Sink);
                Hold.lock();
            }
            if (!Going) return;
            // Every piece is in: no worker reads this log any more.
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
    }

    static bool GiveLines(std::string_view Block, TSearchSink& Sink) {
        while (Block.size() >= 2) {
            const size_t N = uint8_t(Block[0]) | size_t(uint8_t(Block[1])) << 8;
            if (!Sink.Add(Block.substr(2, N))) return false;
            Block.remove_prefix(2 + N);
        }
        return true;
    }

    // A worker's side.
    void Work() {
        TLogWalk Walk(Mask);
        TRunFormatter Formatter(Mask);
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
                const bool Sound = Walk.Index(Dir + Names[Log], Job.Hits, &OpenLock);
                std::vector<size_t> Ends = Sound ? PieceEnds(Job.Hits) : std::vector<size_t>{};
                Hold.lock();
                Job.Sound = Sound;
                Job.Ends = std::move(Ends);
                Job.Pieces.resize(Job.Ends.size());
                Job.State = TLogJob::TState::Walked;
                Progressed.notify_all();
                if (!Job.Ends.empty()) WorkReady.notify_all();
            } else {
                Lines.clear();
                try {
                    Formatter.Lines(Job.Hits, Piece == 0 ? 0 : Job.Ends[Piece - 1], Job.Ends[Piece], Lines);
                } catch (const std::bad_alloc&) {
                    // What was made is given; the rest of the piece is lost.
                }
                Hold.lock();
                Job.Pieces[Piece].Lines.swap(Lines);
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
        Log = NextWalk++;
        Logs[Log].State = TLogJob::TState::Walking;
        return true;
    }

    const std::string& Dir;
    const std::vector<std::string>& Names;
    const std::string Mask;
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
    return Ends;
}

bool SearchLogsAhead(const std::string& Dir, const std::vector<std::string>& Names, std::string_view Mask,
                     TSearchSink& Sink, int Workers) {
    TSearchAhead Search(Dir, Names, Mask, Workers);
    return Search.Run(Sink, Workers);
}
