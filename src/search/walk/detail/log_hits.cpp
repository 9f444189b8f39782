#include "search/walk/detail/log_hits.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "catalog/catalog_builder.h"
#include "host/code_page.h"
#include "platform/core/stream_types.h"
#include "search/walk/detail/log_walk.h"
#include "search/walk/search_logs.h"

namespace {

// The most read at once for runs near each other: a directory's runs and those of the
// directories just below it mostly lie within it.
constexpr size_t ReadWindow = 32 * 1024;
// Runs looked at ahead for those that one read may bring in too.
constexpr size_t RunsAhead = 32;

// The hit line, formatted in place after the room for its length, then what follows it.
void PutHit(const TLogEntry& E, const TLogHits& Hits, uint32_t Dir, const TRealNames::TFacts& Facts,
            std::string& Lines) {
    const size_t At = Lines.size();
    Lines.push_back('\0');
    Lines.push_back('\0');
    AppendHitLine(Lines, E);
    const size_t N = Lines.size() - At - 2;
    Lines[At] = char(N & 0xFF);
    Lines[At + 1] = char(N >> 8);
    if (!Hits.Detailed) {
        Lines.push_back(char(0));
        return;
    }
    // The line is in place already: its details follow it.
    const std::string Whole = Hits.RealPathOf(Dir) + TRealNames::Apply(Facts.Form, E.Name.Text(), Facts.Text);
    TLineDetail Detail;
    Detail.RealPath = Whole;
    Detail.FullSize = Facts.FullSize ? *Facts.FullSize : uint64_t(uint32_t(E.Size));
    Detail.Hit = true;
    Detail.Differs = Facts.Any() || Hits.Dirs[Dir].Differs;
    std::string Tail;
    PutDetailedLine(Tail, {}, Detail);
    Lines.append(Tail, 2, std::string::npos);
}

void PutPath(const TLogHits& Hits, uint32_t Dir, std::string& Lines) {
    const std::string Path = Hits.PathOf(Dir);
    const std::string_view Line = std::string_view(Path).substr(0, MaxPathLine);
    if (!Hits.Detailed) return PutLine(Lines, Line);
    const std::string Real = Hits.RealPathOf(Dir);
    TLineDetail Detail;
    Detail.RealPath = Real;
    Detail.Differs = Hits.Dirs[Dir].Differs;
    PutDetailedLine(Lines, Line, Detail);
}

}  // namespace

const TLogEntry& THitTests::EntryWithNote(const TLogEntry& E, std::string_view Note, TCatalogArena& Arena) {
    TCatalogBuilder B(Arena);
    B.BeginDirectory();
    B.Add(E, Note);
    return *B.EndDirectory()->At(0);
}

void TLogHits::Clear() {
    Sound = Detailed = false;
    HeaderLine.clear();
    Notice.clear();
    Drive.clear();
    File.reset();
    Dirs.clear();
    Texts.clear();
    Runs.clear();
    Items = 0;
    Cursors.clear();
    Companion.clear();
}

namespace {
// Dir and those above it, the root last.
size_t ChainOf(const TLogHits& Hits, uint32_t Dir, uint32_t (&Chain)[TCatalogBuilder::MaxDepth + 2]) {
    size_t Depth = 0;
    for (uint32_t D = Dir; D != TLogHits::NoDir && Depth < std::size(Chain); D = Hits.Dirs[D].Parent)
        Chain[Depth++] = D;
    return Depth;
}
}  // namespace

std::string TLogHits::PathOf(uint32_t Dir) const {
    uint32_t Chain[TCatalogBuilder::MaxDepth + 2];
    const size_t Depth = ChainOf(*this, Dir, Chain);
    std::string Path = Drive + "\\";
    // The root's own name is the drive: the chain's last element.
    for (size_t I = Depth - 1; I-- > 0;) {
        const TDir& D = Dirs[Chain[I]];
        Path.append(D.Name, D.NameLength);
        Path.push_back('\\');
    }
    return Path;
}

std::string TLogHits::RealPathOf(uint32_t Dir) const {
    uint32_t Chain[TCatalogBuilder::MaxDepth + 2];
    const size_t Depth = ChainOf(*this, Dir, Chain);
    std::string Path = Cp437ToUtf8(Drive) + "/";
    for (size_t I = Depth - 1; I-- > 0;) {
        const TDir& D = Dirs[Chain[I]];
        Path +=
            TRealNames::Apply(D.Form, {D.Name, D.NameLength}, std::string_view(Texts).substr(D.TextAt, D.TextLength));
        Path.push_back('/');
    }
    return Path;
}

const uint8_t* TRunFormatter::Read(const TLogHits& Hits, uint64_t Offset, size_t N, size_t Want) {
    if (From == &Hits && Offset >= BufferOffset && Offset + N <= BufferOffset + BufferLength)
        return Buffer.data() + (Offset - BufferOffset);
    if (Buffer.size() < Want) Buffer.resize(Want);
    size_t Got = 0;
    while (Got < Want) {
        const ssize_t R = ::pread(Hits.File->Fd, Buffer.data() + Got, Want - Got, off_t(Offset + Got));
        if (R < 0 && errno == EINTR) continue;
        if (R <= 0) break;
        Got += size_t(R);
    }
    From = &Hits;
    BufferOffset = Offset;
    BufferLength = Got;
    return Got >= N ? Buffer.data() : nullptr;
}

void TRunFormatter::Lines(const TLogHits& Hits, size_t First, size_t End, std::string& Lines) {
    From = nullptr;  // another log may stand where the last one stood
    const bool Names = !Hits.Cursors.empty();
    for (size_t R = First; R < End; ++R) {
        const TLogHits::TRun& Run = Hits.Runs[R];
        if (Run.FirstOfDir) PutPath(Hits, Run.Dir, Lines);
        // The read takes in the runs due soon that lie just after this one: few bytes
        // for hits far apart, one read for many close together.
        size_t Want = Run.Bytes;
        for (size_t Next = R + 1; Next < End && Next <= R + RunsAhead; ++Next) {
            const TLogHits::TRun& Near = Hits.Runs[Next];
            if (Near.Offset >= Run.Offset && Near.Offset + Near.Bytes <= Run.Offset + ReadWindow)
                Want = std::max<size_t>(Want, size_t(Near.Offset + Near.Bytes - Run.Offset));
        }
        const uint8_t* P = Read(Hits, Run.Offset, Run.Bytes, Want);
        if (!P) continue;
        const uint8_t* const Stop = P + Run.Bytes;
        std::optional<TCompanionPlaces> Places;
        if (Names) Places.emplace(Hits.Cursors[Run.Cursor]);
        for (int I = 0; I < Run.Items; ++I) {
            // The walk found these entries here: a file changed since may hold others.
            if (size_t(Stop - P) < LogItem::Smallest || LogItem::Word(P) != StreamType::LogEntry || P[2] > 12) break;
            const size_t Length = LogItem::Smallest + P[LogItem::Head - 1];
            if (size_t(Stop - P) < Length) break;
            TRealNames::TFacts Facts;
            if (Places && !Places->Next(Facts)) break;
            if (Tests.Candidate(P, Facts))
                Tests.Accepted(P, Facts, [&](const TLogEntry& E) { PutHit(E, Hits, Run.Dir, Facts, Lines); });
            P += Length;
        }
    }
}
