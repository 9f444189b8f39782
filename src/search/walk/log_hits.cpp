#include "search/walk/log_hits.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "catalog/catalog_arena.h"
#include "catalog/catalog_builder.h"
#include "catalog/log_entry.h"
#include "host/dos_types.h"
#include "platform/core/stream_types.h"
#include "search/walk/command_filter.h"
#include "search/walk/log_walk.h"
#include "search/walk/search_logs.h"

namespace {

// What is read at once around the entries asked for: the runs of a directory and of
// those just below it mostly lie within it.
constexpr size_t ReadWindow = 32 * 1024;

uint32_t Long(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

// The hit line, formatted in place after the room for its length.
void PutHit(const TLogEntry& E, std::string& Lines) {
    const size_t At = Lines.size();
    Lines.push_back('\0');
    Lines.push_back('\0');
    AppendHitLine(Lines, E);
    const size_t N = Lines.size() - At - 2;
    Lines[At] = char(N & 0xFF);
    Lines[At + 1] = char(N >> 8);
}

}  // namespace

bool LogItem::Taken(const uint8_t* Item, const TNameFilter& Names, std::string* Lines) {
    const uint8_t NameLength = Item[2];
    if (!(Item[15] & faArchive) || NameLength > 12 ||
        !Names.Fits({reinterpret_cast<const char*>(Item + 3), NameLength}))
        return false;
    TLogEntry E;
    std::memcpy(E.Name.Bytes.data(), Item + 2, E.Name.Width);
    E.Attr = Item[15];
    E.Time = Long(Item + 16);
    E.Size = int32_t(Long(Item + 20));
    const uint8_t NoteLength = Item[Head - 1];
    if (NoteLength == 0) {
        if (!CommandAccepts(E)) return false;
        if (Lines) PutHit(E, *Lines);
        return true;
    }
    // An entry carries its note only inside a catalogue: build a one-entry one.
    // Notes are rare (nothing this system writes has one).
    TCatalogArena Arena;
    TCatalogBuilder B(Arena);
    B.BeginDirectory();
    B.Add(E, {reinterpret_cast<const char*>(Item + Head), NoteLength});
    const TLogEntry& WithNote = *B.EndDirectory()->At(0);
    if (!CommandAccepts(WithNote)) return false;
    if (Lines) PutHit(WithNote, *Lines);
    return true;
}

std::string TLogHits::PathOf(uint32_t Dir) const {
    uint32_t Chain[TCatalogBuilder::MaxDepth + 2];
    size_t Depth = 0;
    for (uint32_t D = Dir; D != NoParent && Depth < std::size(Chain); D = Dirs[D].Parent) Chain[Depth++] = D;
    std::string Path = Drive + "\\";
    // The root's own name is the drive: the chain's last element.
    for (size_t I = Depth - 1; I-- > 0;) {
        const TDir& D = Dirs[Chain[I]];
        Path.append(D.Name, D.NameLength);
        Path.push_back('\\');
    }
    return Path;
}

const uint8_t* TRunFormatter::Read(const TLogHits& Hits, uint64_t Offset, size_t N) {
    if (From == &Hits && Offset >= BufferOffset && Offset + N <= BufferOffset + BufferLength)
        return Buffer.data() + (Offset - BufferOffset);
    const size_t Want = std::max(N, ReadWindow);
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
    for (size_t R = First; R < End; ++R) {
        const TLogHits::TRun& Run = Hits.Runs[R];
        if (Run.FirstOfDir) PutLine(Lines, std::string_view(Hits.PathOf(Run.Dir)).substr(0, MaxPathLine));
        const uint8_t* P = Read(Hits, Run.Offset, Run.Bytes);
        if (!P) continue;
        const uint8_t* const Stop = P + Run.Bytes;
        for (int I = 0; I < Run.Items; ++I) {
            // The walk found these entries here: a file changed since may hold others.
            if (size_t(Stop - P) < LogItem::Smallest || LogItem::Word(P) != StreamType::LogEntry) break;
            const size_t Length = LogItem::Smallest + P[LogItem::Head - 1];
            if (size_t(Stop - P) < Length) break;
            LogItem::Taken(P, Names, &Lines);
            P += Length;
        }
    }
}
