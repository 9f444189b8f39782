#include "search/walk/detail/log_walk.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "catalog/catalog_arena.h"
#include "catalog/catalog_builder.h"
#include "catalog/log_entry.h"
#include "catalog/log_file.h"
#include "host/code_page.h"
#include "host/dos_file.h"
#include "host/dos_types.h"
#include "platform/core/collections.h"
#include "platform/core/stream_types.h"
#include "search/walk/command_filter.h"
#include "search/walk/search_logs.h"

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

}  // namespace

namespace {

void PutText(std::string& Lines, std::string_view Text) {
    const size_t N = std::min<size_t>(Text.size(), 0xFFFF);
    Lines.push_back(char(N & 0xFF));
    Lines.push_back(char(N >> 8));
    Lines.append(Text.data(), N);
}

enum : uint8_t { LinePlain = 0, LineDetailed = 1, LineNotice = 2 };

}  // namespace

void PutLine(std::string& Lines, std::string_view Line) {
    PutText(Lines, Line);
    Lines.push_back(char(LinePlain));
}

void PutNotice(std::string& Lines, std::string_view Notice) {
    PutText(Lines, Notice);
    Lines.push_back(char(LineNotice));
}

void PutDetailedLine(std::string& Lines, std::string_view Line, const TLineDetail& Detail) {
    PutText(Lines, Line);
    Lines.push_back(char(LineDetailed));
    PutText(Lines, Detail.RealPath);
    for (int I = 0; I < 8; ++I) Lines.push_back(char(Detail.FullSize >> (8 * I)));
    Lines.push_back(char((Detail.Hit ? 1 : 0) | (Detail.Differs ? 2 : 0)));
}

bool GiveLines(std::string_view Lines, TSearchSink& Sink) {
    const auto Text = [&Lines]() {
        const size_t N = uint8_t(Lines[0]) | size_t(uint8_t(Lines[1])) << 8;
        const std::string_view T = Lines.substr(2, N);
        Lines.remove_prefix(2 + N);
        return T;
    };
    while (Lines.size() >= 3) {
        const std::string_view Line = Text();
        const uint8_t Kind = uint8_t(Lines[0]);
        Lines.remove_prefix(1);
        if (Kind == LineNotice) {
            Sink.Notice(Line);
            continue;
        }
        if (Kind == LinePlain) {
            if (!Sink.Add(Line)) return false;
            continue;
        }
        TLineDetail Detail;
        Detail.RealPath = Text();
        for (int I = 0; I < 8; ++I) Detail.FullSize |= uint64_t(uint8_t(Lines[size_t(I)])) << (8 * I);
        Detail.Hit = Lines[8] & 1;
        Detail.Differs = Lines[8] & 2;
        Lines.remove_prefix(9);
        if (!Sink.AddDetailed(Line, Detail)) return false;
    }
    return true;
}

TLogWalk::TLogWalk(std::string_view Mask, std::string_view NoteText, const THitTest* AAlso, TDetails ADetails)
    : Masks(Mask), Notes(NoteText), Also(AAlso), Details(ADetails), Open(TCatalogBuilder::MaxDepth + 2) {}

void TLogWalk::ReadCompanion(const std::string& HostPath, std::string& Notice) {
    UseNames = false;
    CompanionPath = CompanionPathFor(HostPath);
    TCompanionRead Read = LoadCompanionBytes(CompanionPath, Companion);
    if (Read == TCompanionRead::Sound) Read = JudgeCompanion(Companion, Recorded);
    if (Read == TCompanionRead::Sound)
        UseNames = true;
    else if (Read != TCompanionRead::Missing)
        Notice = "Real names ignored: " + CompanionPath + " is " + std::string(CompanionProblem(Read));
}

bool TLogWalk::Search(const std::string& FilePath, std::string_view FoundName, std::string& Lines,
                      std::mutex* OpenLock) {
    Lines.clear();
    bool Sound = false;
    std::string Notice;
    try {
        // The log's host path is found once, for the log and its companion: through
        // the drive table for a DOS path (none on an image drive, which holds no
        // companion of ours and is read through the table).
        std::optional<std::string> Host;
        {
            std::unique_lock<std::mutex> Hold;
            if (OpenLock) Hold = std::unique_lock<std::mutex>(*OpenLock);
            Host = IsDosPath(FilePath) ? DosToHostPath(FilePath) : std::optional<std::string>(FilePath);
        }
        const std::string& Read = Host ? *Host : FilePath;
        UseNames = false;
        if (Host) ReadCompanion(*Host, Notice);
        Sound = Walk(Read, Host ? nullptr : OpenLock);
        if (Sound && UseNames) {
            const TLogFingerprint Print{Hash.Length(), Hash.Digest(), Items};
            const bool Damaged = PlacesBroken || !Places->AtEnd();
            if (Damaged || !(Print == Recorded)) {
                // Not the log this companion was written for, or a body out of rule:
                // its names are not to be trusted, so the walk is done again without.
                UseNames = false;
                Notice =
                    "Real names ignored: " + CompanionPath + " is " +
                    std::string(CompanionProblem(Print == Recorded ? TCompanionRead::Damaged : TCompanionRead::Stale));
                Sound = Walk(Read, Host ? nullptr : OpenLock);
            }
        }
        if (Sound) {
            const std::string Header = LogHeaderLine(VolumeLabel, LogName);
            if (Detailed)
                PutDetailedLine(Lines, Header, {});
            else
                PutLine(Lines, Header);
            for (const TBlock& Block : Done) Lines.append(Pool, Block.Offset, Block.Length);
        }
    } catch (const std::bad_alloc&) {
        // A sound log that does not fit is no damaged one: the search says so, not this.
        In.Close();
        Companion.clear();
        Places.reset();
        UseNames = false;
        Lines.clear();
        return false;
    }
    Companion.clear();
    Places.reset();
    UseNames = false;
    if (!Sound) {
        Lines.clear();
        PutLine(Lines, std::string(NotLogFilePrefix) + std::string(FoundName));
    }
    if (!Notice.empty()) PutNotice(Lines, Notice);
    return true;
}

bool TLogWalk::Walk(const std::string& FilePath, std::mutex* OpenLock) {
    bool Opened;
    if (OpenLock) {
        std::lock_guard<std::mutex> Hold(*OpenLock);
        Opened = In.Open(FilePath);
    } else {
        Opened = In.Open(FilePath);
    }
    if (!Opened) return false;
    Hash = TContentHash();
    In.Hashing = UseNames ? &Hash : nullptr;
    if (UseNames) Places.emplace(std::span<const uint8_t>(Companion).subspan(CompanionHeadSize), Recorded.Entries);
    PlacesBroken = false;
    Items = 0;
    Detailed = Details == TDetails::All || (UseNames && Details == TDetails::WithNames);
    bool Sound = WalkDisk();
    if (Sound && UseNames) In.ReadRest();
    In.Hashing = nullptr;
    In.Close();
    return Sound;
}

bool TLogWalk::WalkDisk() {
    Promised = 0;
    Done.clear();
    Pool.clear();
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
    LogName.assign(reinterpret_cast<const char*>(P + 1), P[0]);
    VolumeLabel.assign(reinterpret_cast<const char*>(P + 81), P[80]);
    Path.assign(reinterpret_cast<const char*>(P + 94), P[93]);
    Path.push_back('\\');
    if (Detailed) {
        RealPath = Cp437ToUtf8(std::string_view(Path).substr(0, Path.size() - 1));
        RealPath.push_back('/');
        RealDiffers.assign(1, 0);
    }
    P += 100;
    return OptionalCollection(1);
}

// Root or SubDir: type word 0, or a collection record.
bool TLogWalk::OptionalCollection(int Depth) {
    In.Ensure(2);
    const uint8_t*& P = In.Pos;
    if (In.Left() < 2) return false;
    const uint16_t Type = Word(P);
    P += 2;
    if (Type == 0) return true;
    return Type == StreamType::Collection && SearchDirectory(Depth);
}

// The directory whose path is Path, from its collection record (the reader stands at
// its count): its hits go into its own block, its subdirectories are walked where the
// file holds them (their blocks sort after its own).
bool TLogWalk::SearchDirectory(int Depth) {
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
    // Its block's place is taken now; the block is filled when the directory ends.
    const size_t Id = Done.size();
    Done.push_back({0, 0});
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
        TRealNames::TFacts Facts;
        if (UseNames) {
            // A body out of rule is found out once the walk has passed: its names go then.
            if (!PlacesBroken && !Places->Next(Facts)) PlacesBroken = true;
            ++Items;
        }
        const std::string_view Note{reinterpret_cast<const char*>(Item + ItemHead), size_t(NoteLen)};
        if (HitCandidate(Item[15], Name, Note, Facts, Masks, Notes)) Hit(Item, NoteLen, Own, Facts);
        P += ItemHead + NoteLen;
        const uint16_t Sub = Word(P);
        P += 2;
        if (Sub == 0) continue;
        if (Sub != StreamType::Collection) return false;
        const size_t Keep = Path.size(), KeepReal = RealPath.size();
        Path.append(Name);
        Path.push_back('\\');
        if (Detailed) {
            RealPath += TRealNames::Apply(Facts.Form, Name, Facts.Text);
            RealPath.push_back('/');
            RealDiffers.push_back(uint8_t(RealDiffers.back() || Facts.Form != TRealNames::TForm::Same));
        }
        In.Pos = P;
        Promised = Above + size_t(Count - I - 1) * SmallestItem;
        if (!SearchDirectory(Depth + 1)) return false;
        P = In.Pos;
        Path.resize(Keep);
        if (Detailed) {
            RealPath.resize(KeepReal);
            RealDiffers.pop_back();
        }
    }
    In.Pos = P;
    Promised = Above;
    if (!Own.empty()) {
        Done[Id] = {uint32_t(Own.size()), Pool.size()};
        Pool += Own;
    }
    return true;
}

// An entry whose attribute and name fit; the command filter and the caller's test
// have the last word.
void TLogWalk::Hit(const uint8_t* Item, uint8_t NoteLen, std::string& Own, const TRealNames::TFacts& Facts) {
    TLogEntry E;
    std::memcpy(E.Name.Bytes.data(), Item + 2, E.Name.Width);
    E.Attr = Item[15];
    E.Time = Long(Item + 16);
    E.Size = int32_t(Long(Item + 20));
    const int64_t Size = Facts.FullSize ? int64_t(*Facts.FullSize) : E.Size;
    if (NoteLen == 0) {
        if (HitAccepted(E, Size, Also)) PutHit(E, Own, Facts);
        return;
    }
    // An entry carries its note only inside a catalogue: build a one-entry one.
    // Notes are rare (nothing this system writes has one).
    TCatalogArena Arena;
    TCatalogBuilder B(Arena);
    B.BeginDirectory();
    B.Add(E, {reinterpret_cast<const char*>(Item + ItemHead), NoteLen});
    const TLogEntry& WithNote = *B.EndDirectory()->At(0);
    if (HitAccepted(WithNote, Size, Also)) PutHit(WithNote, Own, Facts);
}

// The hit line is formatted in place, after the room for its length: nothing is
// allocated for it but the block's own growth.
void TLogWalk::PutHit(const TLogEntry& E, std::string& Own, const TRealNames::TFacts& Facts) {
    if (Own.empty()) PutPath(Own);
    const size_t At = Own.size();
    Own.push_back('\0');
    Own.push_back('\0');
    AppendHitLine(Own, E);
    const size_t N = Own.size() - At - 2;
    Own[At] = char(N & 0xFF);
    Own[At + 1] = char(N >> 8);
    if (!Detailed) {
        Own.push_back(char(0));
        return;
    }
    // The line is in place already: its details follow it.
    const std::string Whole = RealPath + TRealNames::Apply(Facts.Form, E.Name.Text(), Facts.Text);
    TLineDetail Detail;
    Detail.RealPath = Whole;
    Detail.FullSize = Facts.FullSize ? *Facts.FullSize : uint64_t(uint32_t(E.Size));
    Detail.Hit = true;
    Detail.Differs = Facts.Any() || RealDiffers.back();
    std::string Tail;
    PutDetailedLine(Tail, {}, Detail);
    Own.append(Tail, 2, std::string::npos);
}

void TLogWalk::PutPath(std::string& Own) {
    const std::string_view Line = std::string_view(Path).substr(0, MaxPathLine);
    if (!Detailed) return PutLine(Own, Line);
    TLineDetail Detail;
    Detail.RealPath = RealPath;
    Detail.Differs = RealDiffers.back();
    PutDetailedLine(Own, Line, Detail);
}
