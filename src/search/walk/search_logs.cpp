#include "search/walk/search_logs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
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

namespace {

// The least an item takes: type word, 22 bytes, empty note, type word 0.
constexpr size_t SmallestItem = 27;
// From an item's type word to its note: type word, name field, Attr, Time, Size, note
// length.
constexpr size_t ItemHead = 2 + 13 + 1 + 4 + 4 + 1;

uint16_t Word(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }
uint32_t Long(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

// The whole of one file, read into a buffer that the search keeps from file to file.
// Read, not mapped: a file cut short by someone else while it is searched then gives a
// short read, never a fault. Files beyond 2 GiB are not logs (the stream that the log
// reader uses cannot address them).
class TFileReader {
public:
    // False when the file cannot be opened or read.
    bool Load(const std::string& DosPath) {
        Size = 0;
        const int Fd = OpenFile(DosPath, OpenMode::ReadOnly);
        if (Fd < 0) return false;
        struct stat St {};
        bool Ok = ::fstat(Fd, &St) == 0 && St.st_size <= std::numeric_limits<int32_t>::max();
        if (Ok) {
            Reserve(size_t(St.st_size) + 1);
            for (;;) {
                if (Size == Capacity) {
                    if (Size > size_t(std::numeric_limits<int32_t>::max())) {
                        Ok = false;
                        break;
                    }
                    Reserve(Capacity * 2);
                }
                const ssize_t N = ::read(Fd, Buffer.get() + Size, Capacity - Size);
                if (N < 0 && errno == EINTR) continue;
                if (N < 0) Ok = false;
                if (N <= 0) break;
                Size += size_t(N);
            }
        }
        ::close(Fd);
        return Ok;
    }
    const uint8_t* Data() const { return Buffer.get(); }
    size_t Length() const { return Size; }

private:
    void Reserve(size_t Want) {
        if (Want <= Capacity) return;
        auto Bigger = std::make_unique_for_overwrite<uint8_t[]>(Want);
        if (Size) std::memcpy(Bigger.get(), Buffer.get(), Size);
        Buffer = std::move(Bigger);
        Capacity = Want;
    }
    std::unique_ptr<uint8_t[]> Buffer;
    size_t Capacity = 0;
    size_t Size = 0;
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
    explicit TLogWalk(std::string_view AMask) : Mask(AMask), Open(TCatalogBuilder::MaxDepth + 2) {}

    // False when the bytes are not a sound log.
    bool Walk(const uint8_t* Data, size_t Size) {
        P = Data;
        End = Data + Size;
        Promised = 0;
        NextId = 0;
        Done.clear();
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

    std::string LogName, VolumeLabel;
    // The blocks of the directories with hits, in line order once Walk succeeded.
    struct TBlock {
        uint32_t Id;
        std::string Lines;
    };
    std::vector<TBlock> Done;

private:
    size_t Left() const { return size_t(End - P); }

    // Root or SubDir: type word 0, or a collection record.
    bool OptionalCollection(int Depth) {
        if (Left() < 2) return false;
        const uint16_t Type = Word(P);
        P += 2;
        if (Type == 0) return true;
        return Type == StreamType::Collection && Collection(Depth);
    }

    // The directory whose path is Path; P stands at its count.
    bool Collection(int Depth) {
        if (Left() < 6) return false;
        const int Count = int16_t(Word(P));
        P += 6;
        if (Count < 0 || Count > MaxCollectionSize || Depth > TCatalogBuilder::MaxDepth) return false;
        // As the reader: the rest of the file must hold the items that this and the
        // collections above it still wait for.
        const size_t Need = size_t(Count) * SmallestItem;
        if (Need + Promised > Left()) return false;
        Promised += Need;
        const uint32_t Id = NextId++;
        std::string& Own = Open[size_t(Depth)];
        Own.clear();
        for (int I = 0; I < Count; ++I) {
            Promised -= SmallestItem;
            if (Left() < SmallestItem || Word(P) != StreamType::LogEntry) return false;
            const uint8_t* Item = P;
            const uint8_t NameLen = Item[2];
            const uint8_t NoteLen = Item[ItemHead - 1];
            if (NameLen > 12) return false;
            P += ItemHead;
            if (Left() < size_t(NoteLen) + 2) return false;
            const std::string_view Name(reinterpret_cast<const char*>(Item + 3), NameLen);
            if ((Item[15] & faArchive) && MatchMask(Name, Mask)) Hit(Item, NoteLen, Own);
            P += NoteLen;
            const uint16_t Sub = Word(P);
            P += 2;
            if (Sub == 0) continue;
            if (Sub != StreamType::Collection) return false;
            const size_t Keep = Path.size();
            Path.append(Name);
            Path.push_back('\\');
            if (!Collection(Depth + 1)) return false;
            Path.resize(Keep);
        }
        if (!Own.empty()) Done.push_back({Id, std::move(Own)});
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

    std::string_view Mask;
    const uint8_t* P = nullptr;
    const uint8_t* End = nullptr;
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

void SearchLogs(const TSearchCriteria& Criteria, TSearchSink& Sink) {
    CommandStart(Criteria.CommandText);
    // The files are opened by their full DOS path, so that the file read is the one
    // found also when LogsMask names no drive or directory.
    const std::string Dir = FSplit(FExpand(Criteria.LogsMask)).Dir;
    TFileReader File;
    TLogWalk Walk(Criteria.FilesMask);
    bool AnyLine = false;
    TSearchRec Found;
    for (int Status = FindFirst(Criteria.LogsMask, faArchive, Found); Status == ssFound;
         Status = FindNext(Found)) {
        AnyLine = true;
        if (!File.Load(Dir + Found.Name) || !Walk.Walk(File.Data(), File.Length())) {
            if (!Sink.Add(std::string(NotLogFilePrefix) + Found.Name)) return;
            continue;
        }
        if (!Sink.Add(LogHeaderLine(Walk.VolumeLabel, Walk.LogName))) return;
        // Blocks end in the order their directories end; the lines go in the order the
        // directories begin.
        std::sort(Walk.Done.begin(), Walk.Done.end(), [](const auto& A, const auto& B) { return A.Id < B.Id; });
        for (const auto& Block : Walk.Done)
            if (!GiveBlock(Block.Lines, Sink)) return;
    }
    if (!AnyLine) Sink.Add(NoFilesFoundLine);
}

std::unique_ptr<TLineCollection> SearchLogs(const TSearchCriteria& Criteria) {
    TCollectionSink Sink;
    SearchLogs(Criteria, Sink);
    return std::move(Sink.Lines);
}

std::string FormatHitLine(const TLogEntry& Entry) { return FormatFileLine(Entry); }
