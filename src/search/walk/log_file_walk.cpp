#include "search/walk/log_file_walk.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "catalog/catalog_builder.h"
#include "platform/core/collections.h"
#include "platform/core/stream_types.h"

namespace {

// The least an item takes: type word, 22 bytes, empty note, type word 0.
constexpr size_t SmallestItem = 27;
// From an item's type word to its note: type word, Name (13), Attr, Time, Size, note
// length.
constexpr size_t ItemHead = 2 + 13 + 1 + 4 + 4 + 1;
// The most an item takes short of its subdirectory: head, the longest note, type word.
constexpr size_t ItemMost = ItemHead + 255 + 2;
// The disk record's texts and reserved bytes: LogName (80), VolumeLabel (13), Drive (3),
// Reserved (4); each text a length byte and its positions.
constexpr size_t DiskFields = 80 + 13 + 3 + 4;

uint16_t Word(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }
uint32_t Long(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
std::string_view Text(const uint8_t* P) { return {reinterpret_cast<const char*>(P + 1), P[0]}; }

}  // namespace

LogReadResult TLogFileWalk::Walk(const std::string& Path, TLogVisitor& Visitor) {
    if (!Open(Path)) return LogReadResult::CannotOpen;
    const LogReadResult Result = Walk(Visitor);
    Close();
    return Result;
}

bool TLogFileWalk::Open(const std::string& Path) {
    OpenError = 0;
    try {
        if (In.Open(Path)) return true;
        OpenError = errno;
    } catch (const std::bad_alloc&) {
        OpenError = ENOMEM;  // for the name's way through the drive table
    }
    return false;
}

LogReadResult TLogFileWalk::Walk(TLogVisitor& Visitor) {
    if (!In.Rewind()) {
        OpenError = errno;
        return LogReadResult::CannotOpen;
    }
    In.Hashing = Hashing;
    try {
        const LogReadResult Result = WalkDisk(Visitor);
        if (Result == LogReadResult::Ok && Hashing != nullptr) In.ReadRest();
        In.Hashing = nullptr;
        return Result;
    } catch (const std::bad_alloc&) {
        In.Hashing = nullptr;
        return LogReadResult::NoMemory;
    }
}

const uint8_t* TLogFileWalk::Take(size_t N) {
    In.Ensure(N);
    if (size_t(In.End - In.Pos) < N) return nullptr;
    const uint8_t* P = In.Pos;
    In.Pos += N;
    return P;
}

LogReadResult TLogFileWalk::WalkDisk(TLogVisitor& V) {
    Promised = 0;
    const uint8_t* P = Take(2);
    if (P == nullptr || Word(P) != StreamType::DiskLog) return LogReadResult::NotLog;
    P = Take(1);
    if (P == nullptr || P[0] != LogSignature.size()) return LogReadResult::NotLog;
    P = Take(LogSignature.size());
    if (P == nullptr || std::memcmp(P, LogSignature.data(), LogSignature.size()) != 0) return LogReadResult::NotLog;
    P = Take(DiskFields);
    if (P == nullptr || P[0] > 79 || P[80] > 12 || P[93] > 2) return LogReadResult::Damaged;
    V.Head(Text(P + 80), Text(P + 93), Text(P));
    return OptionalCollection(1, V) ? LogReadResult::Ok : LogReadResult::Damaged;
}

// Root or SubDir: type word 0, or a collection record.
bool TLogFileWalk::OptionalCollection(int Depth, TLogVisitor& V) {
    const uint8_t* P = Take(2);
    if (P == nullptr) return false;
    const uint16_t Type = Word(P);
    if (Type == 0) return true;
    return Type == StreamType::Collection && Collection(Depth, V);
}

// A collection record from its count on, and its items.
bool TLogFileWalk::Collection(int Depth, TLogVisitor& V) {
    const uint8_t* P = Take(6);
    if (P == nullptr) return false;
    const int Count = int16_t(Word(P));
    if (Count < 0 || Count > MaxCollectionSize || Depth > TCatalogBuilder::MaxDepth) return false;
    // As the reader: the rest of the file must hold these items besides those that the
    // open collections above still wait for.
    const size_t Need = size_t(Count) * SmallestItem;
    if (Need + Promised > In.Left()) return false;
    Promised += Need;
    for (int I = 0; I < Count; ++I) {
        if (!V.WantsMore()) return true;
        Promised -= SmallestItem;
        // The whole item but its subdirectory stands in the buffer, or the file ends.
        In.Ensure(ItemMost);
        const size_t InBuffer = size_t(In.End - In.Pos);
        if (InBuffer < SmallestItem || Word(In.Pos) != StreamType::LogEntry) return false;
        P = In.Pos + 2;
        const uint8_t NoteLen = P[22];
        if (P[0] > 12 || InBuffer - ItemHead < size_t(NoteLen) + 2) return false;
        TWalkedEntry E;
        E.Name = {reinterpret_cast<const char*>(P + 1), P[0]};
        E.Attr = P[13];
        E.Time = Long(P + 14);
        E.Size = int32_t(Long(P + 18));
        E.Note = {reinterpret_cast<const char*>(P + 23), NoteLen};
        In.Pos += ItemHead + NoteLen;
        V.Entry(E);
        const uint16_t Sub = Word(In.Pos);
        In.Pos += 2;
        if (Sub == 0) continue;
        if (Sub != StreamType::Collection) return false;
        V.Enter();
        if (!Collection(Depth + 1, V)) return false;
        V.Leave();
    }
    return true;
}
