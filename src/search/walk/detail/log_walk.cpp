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
    : HitTests(Mask, NoteText, AAlso), Details(ADetails), Formatter(HitTests) {}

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

bool TLogWalk::Index(const std::string& FilePath, TLogHits& Hits, std::mutex* OpenLock) {
    Hits.Clear();
    Out = &Hits;
    bool Sound = false;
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
        if (Host) ReadCompanion(*Host, Hits.Notice);
        Sound = Walk(Read, Host ? nullptr : OpenLock);
        if (Sound && UseNames) {
            const TLogFingerprint Print{Hash.Length(), Hash.Digest(), Items};
            const bool Damaged = PlacesBroken || !Places->AtEnd();
            if (Damaged || !(Print == Recorded)) {
                // Not the log this companion was written for, or a body out of rule:
                // its names are not to be trusted, so the walk is done again without.
                UseNames = false;
                Hits.Notice =
                    "Real names ignored: " + CompanionPath + " is " +
                    std::string(CompanionProblem(Print == Recorded ? TCompanionRead::Damaged : TCompanionRead::Stale));
                Sound = Walk(Read, Host ? nullptr : OpenLock);
            }
        }
        if (Sound) {
            // In the order of the lines: directory by directory as they began, each
            // directory's runs as they lie.
            std::stable_sort(Hits.Runs.begin(), Hits.Runs.end(),
                             [](const TLogHits::TRun& A, const TLogHits::TRun& B) { return A.Dir < B.Dir; });
            for (const TLogHits::TRun& R : Hits.Runs) Hits.Items += R.Items;
            Hits.File = std::make_unique<TFileDescriptor>(In.TakeFile());
            if (UseNames) Hits.Companion = std::move(Companion);  // the runs' places look into it
        }
    } catch (const std::bad_alloc&) {
        // A sound log that does not fit is no damaged one: the search says so, not this.
        In.Close();
        Companion.clear();
        Places.reset();
        UseNames = false;
        Hits.Clear();
        return false;
    }
    In.Close();
    Companion.clear();
    Places.reset();
    UseNames = false;
    Hits.Sound = Sound;
    if (!Sound) {
        std::string Notice = std::move(Hits.Notice);
        Hits.Clear();
        Hits.Notice = std::move(Notice);
    }
    return true;
}

void TLogWalk::Lines(const TLogHits& Hits, std::string_view FoundName, size_t First, size_t End, std::string& Lines) {
    if (!Hits.Sound) {
        PutLine(Lines, std::string(NotLogFilePrefix) + std::string(FoundName));
    } else {
        if (First == 0) {
            if (Hits.Detailed)
                PutDetailedLine(Lines, Hits.HeaderLine, {});
            else
                PutLine(Lines, Hits.HeaderLine);
        }
        Formatter.Lines(Hits, First, End, Lines);
        if (End < Hits.Runs.size()) return;
    }
    if (!Hits.Notice.empty()) PutNotice(Lines, Hits.Notice);
}

bool TLogWalk::Search(const std::string& FilePath, std::string_view FoundName, std::string& Lines,
                      std::mutex* OpenLock) {
    Lines.clear();
    if (!Index(FilePath, Own, OpenLock)) return false;
    try {
        this->Lines(Own, FoundName, 0, Own.Runs.size(), Lines);
    } catch (const std::bad_alloc&) {
        Own.Clear();
        Lines.clear();
        return false;
    }
    Own.Clear();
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
    Out->Dirs.clear();
    Out->Texts.clear();
    Out->Runs.clear();
    Out->Cursors.clear();
    Hash = TContentHash();
    In.Hashing = UseNames ? &Hash : nullptr;
    if (UseNames) Places.emplace(std::span<const uint8_t>(Companion).subspan(CompanionHeadSize), Recorded.Entries);
    PlacesBroken = false;
    Items = 0;
    Detailed = Details == TDetails::All || (UseNames && Details == TDetails::WithNames);
    Out->Detailed = Detailed;
    bool Sound = WalkDisk();
    if (Sound && UseNames) In.ReadRest();
    In.Hashing = nullptr;
    if (!Sound) In.Close();
    return Sound;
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
    if (Folder.Id != TLogHits::NoDir) return Folder.Id;
    const uint32_t Parent = Folder.Up ? DirOf(*Folder.Up) : TLogHits::NoDir;
    TLogHits::TDir& Dir = Out->Dirs.emplace_back();
    Dir.Parent = Parent;
    Dir.NameLength = Folder.NameLength;
    std::memcpy(Dir.Name, Folder.Name, sizeof Dir.Name);
    Dir.Form = Folder.Form;
    Dir.Differs = Folder.Differs;
    Dir.TextAt = uint32_t(Out->Texts.size());
    Dir.TextLength = uint16_t(Folder.Text.size());
    Out->Texts += Folder.Text;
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
    // The places at the entry being walked, with the companion's names, should a run
    // begin there.
    std::optional<TCompanionPlaces> Before;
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
        TRealNames::TFacts Facts;
        if (UseNames) {
            Before = *Places;
            // A body out of rule is found out once the walk has passed: its names go then.
            if (!PlacesBroken && !Places->Next(Facts)) PlacesBroken = true;
            ++Items;
        }
        P += ItemHead + NoteLen;
        const uint16_t Sub = Word(P);
        P += 2;
        if (HitTests.Candidate(Item, Facts) && HitTests.Accepted(Item, Facts, [](const TLogEntry&) {})) {
            if (RunStart >= 0 && I - RunStart >= TLogHits::MaxRunItems) EndRun();
            if (RunStart < 0) {
                Run.Offset = In.OffsetOf(Item);
                Run.Dir = DirOf(Folder);
                Run.FirstOfDir = !AnyRun;
                if (UseNames) {
                    Run.Cursor = uint32_t(Out->Cursors.size());
                    Out->Cursors.push_back(*Before);
                }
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
        if (Detailed) {
            Below.Form = Facts.Form;
            if (Facts.Form == TRealNames::TForm::Text) Below.Text = Facts.Text;
            Below.Differs = Folder.Differs || Facts.Form != TRealNames::TForm::Same;
        }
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
