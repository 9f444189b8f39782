#include "search/walk/search_logs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "browser/file_line.h"
#include "catalog/catalog_arena.h"
#include "catalog/catalog_builder.h"
#include "catalog/log_entry.h"
#include "catalog/log_file.h"
#include "catalog/name_match.h"
#include "host/dos_file.h"
#include "host/dos_path.h"
#include "host/dos_types.h"
#include "host/file_search.h"
#include "platform/core/stream_types.h"
#include "search/walk/command_filter.h"
#include "search/walk/name_filter.h"

namespace {

// The least an item takes: type word, 22 bytes, empty note, type word 0.
constexpr size_t SmallestItem = 27;
// From an item's type word to its note: type word, name field, Attr, Time, Size, note
// length.
constexpr size_t ItemHead = 2 + 13 + 1 + 4 + 4 + 1;
// The most an item takes short of its subdirectory: head, the longest note, type word.
constexpr size_t ItemMost = ItemHead + 255 + 2;

uint16_t Word(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }
uint32_t Long(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

// One file read from start to end in blocks, into a buffer small enough to stay in the
// processor's cache (which makes reading several times faster than into a buffer the
// size of the file). Read, not mapped: a file cut short by someone else while it is
// searched then gives a short read, never a fault. Files beyond 2 GiB are not logs, as
// the stream that the log reader uses cannot address them.
class TBlockReader {
public:
    TBlockReader() : Buffer(std::make_unique_for_overwrite<uint8_t[]>(BlockSize)) {}
    ~TBlockReader() { Close(); }
    TBlockReader(const TBlockReader&) = delete;
    TBlockReader& operator=(const TBlockReader&) = delete;

    // False when the file cannot be opened.
    bool Open(const std::string& DosPath) {
        Close();
        Pos = End = Buffer.get();
        Unread = 0;
        Fd = OpenFile(DosPath, OpenMode::ReadOnly);
        if (Fd < 0) return false;
        struct stat St {};
        if (::fstat(Fd, &St) != 0 || St.st_size > std::numeric_limits<int32_t>::max()) {
            Close();
            return false;
        }
        Unread = size_t(St.st_size);
        return true;
    }
    void Close() {
        if (Fd >= 0) ::close(Fd);
        Fd = -1;
    }

    // Bytes of the file from Pos on, in the buffer or not.
    size_t Left() const { return size_t(End - Pos) + Unread; }
    // Makes at least N bytes (at most BlockSize), or all that are left, stand at Pos.
    void Ensure(size_t N) {
        if (size_t(End - Pos) >= N || Unread == 0) return;
        const size_t Have = size_t(End - Pos);
        std::memmove(Buffer.get(), Pos, Have);
        Pos = Buffer.get();
        End = Pos + Have;
        while (Unread > 0 && size_t(End - Pos) < BlockSize) {
            uint8_t* Free = Buffer.get() + (End - Buffer.get());
            const ssize_t Got = ::read(Fd, Free, std::min(Unread, BlockSize - size_t(End - Pos)));
            if (Got < 0 && errno == EINTR) continue;
            // An error or a file shorter than it was: what is there is all there is.
            if (Got <= 0) {
                Unread = 0;
                break;
            }
            End += Got;
            Unread -= size_t(Got);
        }
    }

    static constexpr size_t BlockSize = 64 * 1024;
    const uint8_t* Pos = nullptr;  // the next byte
    const uint8_t* End = nullptr;  // past the bytes in the buffer

private:
    std::unique_ptr<uint8_t[]> Buffer;
    size_t Unread = 0;  // bytes of the file not yet in the buffer
    int Fd = -1;
};

// Lines gathered for one directory: each a 16-bit length and its characters.
void PutLine(std::string& Block, std::string_view Line) {
    const size_t N = std::min<size_t>(Line.size(), 0xFFFF);
    Block.push_back(char(N & 0xFF));
    Block.push_back(char(N >> 8));
    Block.append(Line.data(), N);
}

// Walks one log file in its bytes, by the log reader's rules (log_file.h), and gathers
// the lines of its hits. A directory's lines must come before those of its
// subdirectories, but in the file its own entries and its subdirectories' trees are
// interleaved: so each directory gathers its lines in a block of its own, numbered in
// the order the directories begin (which is the order of the lines), and the blocks
// are given in that order once the whole file has passed.
class TLogWalk {
public:
    explicit TLogWalk(std::string_view AMask) : Names(AMask), Open(TCatalogBuilder::MaxDepth + 2) {}

    // Every line that the log gives, in their order, into Lines (each a 16-bit length
    // and its characters): the header and the blocks of its directories, or the line
    // that says it is no log. OpenLock, when given, is held while the file is opened
    // (the host's drive table is not to be walked by two threads at once).
    void Search(const std::string& DosPath, std::string_view FoundName, std::string& Lines,
                std::mutex* OpenLock = nullptr) {
        Lines.clear();
        if (!Walk(DosPath, OpenLock)) {
            PutLine(Lines, std::string(NotLogFilePrefix) + std::string(FoundName));
            return;
        }
        PutLine(Lines, LogHeaderLine(VolumeLabel, LogName));
        // Blocks end in the order their directories end; the lines go in the order the
        // directories begin.
        std::sort(Done.begin(), Done.end(), [](const TBlock& A, const TBlock& B) { return A.Id < B.Id; });
        for (const TBlock& Block : Done) Lines.append(Pool, Block.Offset, Block.Length);
    }

private:
    // False when the file is not a sound log (or cannot be read).
    bool Walk(const std::string& DosPath, std::mutex* OpenLock) {
        bool Opened;
        if (OpenLock) {
            std::lock_guard<std::mutex> Hold(*OpenLock);
            Opened = In.Open(DosPath);
        } else {
            Opened = In.Open(DosPath);
        }
        if (!Opened) return false;
        const bool Sound = WalkDisk();
        In.Close();
        return Sound;
    }

    std::string LogName, VolumeLabel;
    // The blocks of the directories with hits, each a piece of Pool, in the order the
    // directories ended.
    struct TBlock {
        uint32_t Id;
        uint32_t Length;
        size_t Offset;
    };
    std::vector<TBlock> Done;
    std::string Pool;

    bool WalkDisk() {
        Promised = 0;
        NextId = 0;
        Done.clear();
        Pool.clear();
        In.Ensure(2 + 1 + LogSignature.size() + 100);
        const uint8_t*& P = In.Pos;
        if (Left() < 2 || Word(P) != StreamType::DiskLog) return false;
        P += 2;
        if (Left() < 1 + LogSignature.size() || P[0] != LogSignature.size() ||
            std::memcmp(P + 1, LogSignature.data(), LogSignature.size()) != 0)
            return false;
        P += 1 + LogSignature.size();
        // LogName, VolumeLabel, Drive (each a length byte and its positions), Reserved.
        if (Left() < 80 + 13 + 3 + 4 || P[0] > 79 || P[80] > 12 || P[93] > 2) return false;
        LogName.assign(reinterpret_cast<const char*>(P + 1), P[0]);
        VolumeLabel.assign(reinterpret_cast<const char*>(P + 81), P[80]);
        Path.assign(reinterpret_cast<const char*>(P + 94), P[93]);
        Path.push_back('\\');
        P += 100;
        return OptionalCollection(1);
    }

    size_t Left() const { return In.Left(); }

    // Root or SubDir: type word 0, or a collection record.
    bool OptionalCollection(int Depth) {
        In.Ensure(2);
        const uint8_t*& P = In.Pos;
        if (Left() < 2) return false;
        const uint16_t Type = Word(P);
        P += 2;
        if (Type == 0) return true;
        return Type == StreamType::Collection && Collection(Depth);
    }

    // The directory whose path is Path; P stands at its count.
    bool Collection(int Depth) {
        In.Ensure(6);
        if (Left() < 6) return false;
        const int Count = int16_t(Word(In.Pos));
        In.Pos += 6;
        if (Count < 0 || Count > MaxCollectionSize || Depth > TCatalogBuilder::MaxDepth) return false;
        // As the reader: the rest of the file must hold the items that this and the
        // collections above it still wait for.
        const size_t Need = size_t(Count) * SmallestItem;
        if (Need + Promised > Left()) return false;
        // Before item I, the reader's count of bytes promised is Above plus 27 for each
        // item after I: it is set from that when a subdirectory is walked.
        const size_t Above = Promised;
        const uint32_t Id = NextId++;
        std::string& Own = Open[size_t(Depth)];
        Own.clear();
        // The loop keeps the position in a local and hands it back to the reader only
        // to refill the buffer and around a subdirectory.
        const uint8_t* P = In.Pos;
        for (int I = 0; I < Count; ++I) {
            size_t InBuffer = size_t(In.End - P);
            if (InBuffer < ItemMost) {
                In.Pos = P;
                In.Ensure(ItemMost);
                P = In.Pos;
                InBuffer = size_t(In.End - P);  // now all that is left when below ItemMost
            }
            if (InBuffer < SmallestItem || Word(P) != StreamType::LogEntry) return false;
            const uint8_t* Item = P;
            const uint8_t NameLen = Item[2];
            const uint8_t NoteLen = Item[ItemHead - 1];
            if (NameLen > 12 || InBuffer - ItemHead < size_t(NoteLen) + 2) return false;
            const std::string_view Name(reinterpret_cast<const char*>(Item + 3), NameLen);
            if ((Item[15] & faArchive) && Names.Fits(Name)) Hit(Item, NoteLen, Own);
            P += ItemHead + NoteLen;
            const uint16_t Sub = Word(P);
            P += 2;
            if (Sub == 0) continue;
            if (Sub != StreamType::Collection) return false;
            const size_t Keep = Path.size();
            Path.append(Name);
            Path.push_back('\\');
            In.Pos = P;
            Promised = Above + size_t(Count - I - 1) * SmallestItem;
            if (!Collection(Depth + 1)) return false;
            P = In.Pos;
            Path.resize(Keep);
        }
        In.Pos = P;
        Promised = Above;
        if (!Own.empty()) {
            Done.push_back({Id, uint32_t(Own.size()), Pool.size()});
            Pool += Own;
        }
        return true;
    }

    // An entry whose attribute and name fit; the command filter has the last word.
    void Hit(const uint8_t* Item, uint8_t NoteLen, std::string& Own) {
        TLogEntry E;
        std::memcpy(E.Name.Bytes.data(), Item + 2, E.Name.Width);
        E.Attr = Item[15];
        E.Time = Long(Item + 16);
        E.Size = int32_t(Long(Item + 20));
        std::string Line;
        if (NoteLen == 0) {
            if (!CommandAccepts(E)) return;
            Line = FormatHitLine(E);
        } else {
            // An entry carries its note only inside a catalogue: build a one-entry one.
            // Notes are rare (nothing this system writes has one).
            TCatalogArena Arena;
            TCatalogBuilder B(Arena);
            B.BeginDirectory();
            B.Add(E, {reinterpret_cast<const char*>(Item + ItemHead), NoteLen});
            const TLogEntry& WithNote = *B.EndDirectory()->At(0);
            if (!CommandAccepts(WithNote)) return;
            Line = FormatHitLine(WithNote);
        }
        if (Own.empty()) PutLine(Own, std::string_view(Path).substr(0, MaxPathLine));
        PutLine(Own, Line);
    }

    TNameFilter Names;
    TBlockReader In;
    size_t Promised = 0;  // the least bytes of the items not yet begun in open collections
    uint32_t NextId = 0;
    std::string Path;               // path text of the directory being walked
    std::vector<std::string> Open;  // by depth: the block of each open directory
};

// Gives the lines of a block to the sink; false when the sink takes no more.
bool GiveBlock(std::string_view Block, TSearchSink& Sink) {
    while (Block.size() >= 2) {
        const size_t N = uint8_t(Block[0]) | size_t(uint8_t(Block[1])) << 8;
        if (!Sink.Add(Block.substr(2, N))) return false;
        Block.remove_prefix(2 + N);
    }
    return true;
}

class TCollectionSink : public TSearchSink {
public:
    TCollectionSink() : Lines(std::make_unique<TLineCollection>()) {}
    bool Add(std::string_view Line) override {
        if (Lines->Count() == MaxCollectionSize - 1) {
            Lines->AddLine(CutShortLine);
            return false;
        }
        Lines->AddLine(Line);
        return true;
    }
    std::unique_ptr<TLineCollection> Lines;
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
    if (Workers <= 1) {
        TLogWalk Walk(Criteria.FilesMask);
        std::string Lines;
        bool AnyFile = false;
        TSearchRec Found;
        for (int Status = FindFirst(Criteria.LogsMask, faArchive, Found); Status == ssFound;
             Status = FindNext(Found)) {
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
        TLogWalk Walk(Criteria.FilesMask);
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
    for (int T = 0; T < std::min<int>(Workers, int(Names.size())); ++T) Threads.emplace_back(Work);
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
    return std::move(Sink.Lines);
}

std::string FormatHitLine(const TLogEntry& Entry) { return FormatFileLine(Entry); }
