#include "search/walk/log_walk.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "catalog/catalog_builder.h"
#include "catalog/log_file.h"
#include "host/dos_types.h"
#include "platform/core/collections.h"
#include "platform/core/stream_types.h"
#include "search/walk/search_logs.h"

namespace {

using LogItem::Word;
// The least an item takes: type word, 22 bytes, empty note, type word 0.
constexpr size_t SmallestItem = LogItem::Smallest;
// From an item's type word to its note: type word, name field, Attr, Time, Size, note
// length.
constexpr size_t ItemHead = LogItem::Head;
// The most an item takes short of its subdirectory: head, the longest note, type word.
constexpr size_t ItemMost = ItemHead + 255 + 2;

}  // namespace

void PutLine(std::string& Lines, std::string_view Line) {
    const size_t N = std::min<size_t>(Line.size(), 0xFFFF);
    Lines.push_back(char(N & 0xFF));
    Lines.push_back(char(N >> 8));
    Lines.append(Line.data(), N);
}

TLogWalk::TLogWalk(std::string_view Mask) : Names(Mask), Formatter(Mask) {}

bool TLogWalk::Index(const std::string& FilePath, TLogHits& Hits, std::mutex* OpenLock) {
    Hits.Clear();
    Out = &Hits;
    bool Sound = false;
    try {
        Sound = Walk(FilePath, OpenLock);
        if (Sound) {
            // In the order of the lines: directory by directory as they began, each
            // directory's runs as they lie.
            std::stable_sort(Hits.Runs.begin(), Hits.Runs.end(),
                             [](const TLogHits::TRun& A, const TLogHits::TRun& B) { return A.Dir < B.Dir; });
            for (const TLogHits::TRun& R : Hits.Runs) Hits.Items += R.Items;
            Hits.File = std::make_unique<TFileDescriptor>(In.TakeFile());
        }
    } catch (const std::bad_alloc&) {
        // As the log reader: a catalogue without the memory for it is no catalogue.
        Sound = false;
    }
    In.Close();
    if (!Sound) Hits.Clear();
    return Sound;
}

void TLogWalk::Search(const std::string& FilePath, std::string_view FoundName, std::string& Lines,
                      std::mutex* OpenLock) {
    Lines.clear();
    if (Index(FilePath, Own, OpenLock)) {
        PutLine(Lines, Own.HeaderLine);
        Formatter.Lines(Own, 0, Own.Runs.size(), Lines);
        Own.Clear();
    } else {
        PutLine(Lines, std::string(NotLogFilePrefix) + std::string(FoundName));
    }
}

bool TLogWalk::Walk(const std::string& FilePath, std::mutex* OpenLock) {
    bool Opened;
    if (OpenLock) {
        std::lock_guard<std::mutex> Hold(*OpenLock);
        Opened = In.Open(FilePath);
    } else {
        Opened = In.Open(FilePath);
    }
    return Opened && WalkDisk();
}

bool TLogWalk::WalkDisk() {
    Promised = 0;
    In.Ensure(2 + 1 + LogSignature.size() + 100);
    const uint8_t*& P = In.Pos;
    if (In.Left() < 2 || Word(P) != StreamType::DiskLog) return false;
    P += 2;
    if (In.Left() < 1 + LogSignature.size() || P[0] != LogSignature.size() ||
        std::memcmp(P + 1, LogSignature.data(), LogSignature.size()) != 0)
        return false;
    P += 1 + LogSignature.size();
    // LogName, VolumeLabel, Drive (each a length byte and its positions), Reserved.
    if (In.Left() < 80 + 13 + 3 + 4 || P[0] > 79 || P[80] > 12 || P[93] > 2) return false;
    Out->HeaderLine =
        LogHeaderLine({reinterpret_cast<const char*>(P + 81), P[80]}, {reinterpret_cast<const char*>(P + 1), P[0]});
    Out->Drive.assign(reinterpret_cast<const char*>(P + 94), P[93]);
    P += 100;
    TFolder Root;
    return OptionalCollection(1, Root);
}

// Root or SubDir: type word 0, or a collection record.
bool TLogWalk::OptionalCollection(int Depth, TFolder& Folder) {
    In.Ensure(2);
    const uint8_t*& P = In.Pos;
    if (In.Left() < 2) return false;
    const uint16_t Type = Word(P);
    P += 2;
    if (Type == 0) return true;
    return Type == StreamType::Collection && SearchDirectory(Depth, Folder);
}

uint32_t TLogWalk::DirOf(TFolder& Folder) {
    if (Folder.Id != TLogHits::NoParent) return Folder.Id;
    const uint32_t Parent = Folder.Up ? DirOf(*Folder.Up) : TLogHits::NoParent;
    TLogHits::TDir& Dir = Out->Dirs.emplace_back();
    Dir.Parent = Parent;
    Dir.NameLength = Folder.NameLength;
    std::memcpy(Dir.Name, Folder.Name, sizeof Dir.Name);
    return Folder.Id = uint32_t(Out->Dirs.size() - 1);
}

// The directory Folder, from its collection record (the reader stands at its count):
// its runs of hits are noted, its subdirectories walked where the file holds them.
bool TLogWalk::SearchDirectory(int Depth, TFolder& Folder) {
    In.Ensure(6);
    if (In.Left() < 6) return false;
    const int Count = int16_t(Word(In.Pos));
    In.Pos += 6;
    if (Count < 0 || Count > MaxCollectionSize || Depth > TCatalogBuilder::MaxDepth) return false;
    // As the reader: the rest of the file must hold the items that this and the
    // collections above it still wait for.
    const size_t Need = size_t(Count) * SmallestItem;
    if (Need + Promised > In.Left()) return false;
    // Before item I, the reader's count of bytes promised is Above plus 27 for each
    // item after I: it is set from that when a subdirectory is walked.
    const size_t Above = Promised;
    std::vector<TLogHits::TRun>& Runs = Out->Runs;
    // The run of hits being gathered: from entry RunStart, Run.Items entries so far.
    TLogHits::TRun Run{};
    int RunStart = -1;
    bool AnyRun = false;
    const auto EndRun = [&] {
        if (RunStart < 0) return;
        Runs.push_back(Run);
        RunStart = -1;
    };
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
        P += ItemHead + NoteLen;
        const uint16_t Sub = Word(P);
        P += 2;
        // The name test first, where it stands: most entries of most searches fail it.
        if ((Item[15] & faArchive) && Names.Fits({reinterpret_cast<const char*>(Item + 3), NameLen}) &&
            LogItem::Taken(Item, Names, nullptr)) {
            if (RunStart >= 0 && I - RunStart >= TLogHits::MaxRunItems) EndRun();
            if (RunStart < 0) {
                Run.Offset = uint32_t(In.OffsetOf(Item));
                Run.Dir = DirOf(Folder);
                Run.FirstOfDir = !AnyRun;
                AnyRun = true;
                RunStart = I;
            }
            Run.Items = uint16_t(I - RunStart + 1);
            Run.Bytes = uint32_t(In.OffsetOf(P) - Run.Offset);
        }
        if (Sub == 0) continue;
        if (Sub != StreamType::Collection) return false;
        EndRun();
        TFolder Below;  // its name copied: the buffer moves on below
        Below.Up = &Folder;
        Below.NameLength = NameLen;
        std::memcpy(Below.Name, Item + 3, NameLen);
        In.Pos = P;
        Promised = Above + size_t(Count - I - 1) * SmallestItem;
        if (!SearchDirectory(Depth + 1, Below)) return false;
        P = In.Pos;
    }
    EndRun();
    In.Pos = P;
    Promised = Above;
    return true;
}
