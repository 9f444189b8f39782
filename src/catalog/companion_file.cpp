/*
 * Turns a table of real names into a companion's bytes and back. Writing goes through EncodeBody,
 * which feeds records in pieces either to a string or to a file, and CompanionHead, which needs
 * the finished body's size and hash. Reading goes in stages, each of which can end it with its own
 * verdict: the file is loaded, JudgeCompanion checks head and body hash, the fingerprint is
 * compared with the log's, and only then does TCompanionPlaces walk the records. Names come out
 * filled only if each stage succeeds.
 */
#include "catalog/companion_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "catalog/content_hash.h"
#include "host/file_descriptor.h"

namespace {

// The lowest byte goes first by shifting, so the bytes are the same whatever the byte order of the
// host.
void Put16(std::string& Out, uint16_t V) {
    for (int I = 0; I < 2; ++I) Out.push_back(char(V >> (8 * I)));
}
void Put32(std::string& Out, uint32_t V) {
    for (int I = 0; I < 4; ++I) Out.push_back(char(V >> (8 * I)));
}
void Put64(std::string& Out, uint64_t V) {
    for (int I = 0; I < 8; ++I) Out.push_back(char(V >> (8 * I)));
}
// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
void PutVarint(std::string& Out, uint64_t V) {
    for (; V >= 0x80; V >>= 7) Out.push_back(char((V & 0x7F) | 0x80));
    Out.push_back(char(V));
}

// Starts at the highest byte and shifts down to the first, so 2C 01 gives 300. Bytes may be at
// most 8, and the caller must know that so many are there.
uint64_t Get(const uint8_t* P, int Bytes) {
    uint64_t V = 0;
    for (int I = Bytes - 1; I >= 0; --I) V = V << 8 | P[I];
    return V;
}

// A size in full is taken only above this limit; a record that gives one at or below it breaks the
// rules.
constexpr uint64_t DosSizeLimit = 2147483647u;

// A LEB128 varint of at most 64 bits at Pos of Bytes; false beyond the bytes or 64 bits.
bool Varint(std::span<const uint8_t> Bytes, size_t& Pos, uint64_t& V) {
    V = 0;
    for (int Shift = 0; Shift < 64; Shift += 7) {
        if (Pos >= Bytes.size()) return false;
        const uint8_t B = Bytes[Pos++];
        // The tenth byte has room for one bit only. Anything above 1 would overflow 64 bits or ask
        // for an eleventh byte.
        if (Shift == 63 && B > 1) return false;
        V |= uint64_t(B & 0x7F) << Shift;
        if (!(B & 0x80)) return true;
    }
    return false;
}

}  // namespace

TCompanionPlaces::TCompanionPlaces(std::span<const uint8_t> ABody, uint32_t AEntries)
    : Body(ABody), Entries(AEntries) {}

// Reads the record at Pos ahead of its place: it sets RecordPlace and Record but leaves Place
// alone, and Next hands the facts out once Place gets there. The first byte is taken unchecked, so
// Pos must lie inside Body, as Next makes sure.
bool TCompanionPlaces::ReadRecord() {
    const uint8_t Head = Body[Pos++];
    uint64_t Gap = Head >> 4;
    // A varint below 15 is refused, since such a gap belongs in the four bits of the first byte.
    if (Gap == 15 && (!Varint(Body, Pos, Gap) || Gap < 15)) return false;
    // Gap is tested alone first: a varint may be near 2^64, and Place + Gap could then wrap round
    // to a small number and pass.
    if (Gap >= Entries || Place + Gap >= Entries) return false;
    RecordPlace = Place + Gap;
    TRealNames::TFacts& F = Record;
    F = TRealNames::TFacts();
    const uint8_t Form = Head & 0x07;
    if (Form > uint8_t(TRealNames::TForm::Text)) return false;
    F.Form = TRealNames::TForm(Form);
    if (F.Form == TRealNames::TForm::Text) {
        uint64_t N;
        // Pos is never past the end here, so the subtraction cannot wrap, whereas Pos + N could
        // for a huge N.
        if (!Varint(Body, Pos, N) || N == 0 || N > MaxRealNameBytes || N > Body.size() - Pos) return false;
        F.Text = {reinterpret_cast<const char*>(Body.data() + Pos), size_t(N)};
        Pos += size_t(N);
        // No name holds a 0 or a "/": one pass over the text for both.
        bool Bad = false;
        for (const char C : F.Text) Bad |= C == '\0' || C == '/';
        if (Bad) return false;
    }
    if (Head & 0x08) {
        uint64_t Size;
        if (!Varint(Body, Pos, Size) || Size <= DosSizeLimit || Size > uint64_t(INT64_MAX)) return false;
        F.FullSize = Size;
    }
    // A record that records nothing is refused; the writer passes such places over and counts them
    // in the next gap.
    return F.Any();
}

namespace {

// The records of Names in pieces to Put (false: stop); false when Put stopped.
template <class TPut>
bool EncodeBody(const TRealNames& Names, TPut&& Put) {
    std::string Piece;
    // A piece is handed on only after the record that takes it to 64 KiB or more, so the extra
    // room is for that last record.
    Piece.reserve(64 * 1024 + 2 * MaxRealNameBytes);
    TRealNames::TCursor Cursor(Names);
    uint64_t Next = 0;
    for (uint32_t Place = 0; Place < Names.End(); ++Place) {
        // The cursor moves one place at each call, so it must be called for places with nothing
        // recorded too, or it would fall out of step with Place.
        const TRealNames::TFacts F = Cursor.Next();
        if (!F.Any()) continue;
        // Next is one past the last record: after a record at place 0, one at place 5 has a gap of
        // 4.
        PutCompanionRecord(Piece, Place - Next, F);
        Next = uint64_t(Place) + 1;
        if (Piece.size() >= 64 * 1024) {
            if (!Put(std::string_view(Piece))) return false;
            Piece.clear();
        }
    }
    return Piece.empty() || Put(std::string_view(Piece));
}

}  // namespace

void PutCompanionRecord(std::string& Body, uint64_t Gap, const TRealNames::TFacts& F) {
    // A gap of 3 with a size and form 4 gives 3C. A gap of 20 puts 15 in the upper bits, and the
    // varint 14 (hex) follows. The order of the parts after this byte must match ReadRecord.
    Body.push_back(char((Gap < 15 ? Gap : 15) << 4 | (F.FullSize ? 0x08 : 0) | uint8_t(F.Form)));
    if (Gap >= 15) PutVarint(Body, Gap);
    if (F.Form == TRealNames::TForm::Text) {
        PutVarint(Body, F.Text.size());
        Body.append(F.Text);
    }
    if (F.FullSize) PutVarint(Body, *F.FullSize);
}

std::string CompanionHead(const TLogFingerprint& Log, uint64_t BodySize, uint64_t BodyHash) {
    std::string Out(CompanionSignature);
    Put16(Out, CompanionVersion);
    Put16(Out, 0);
    Put32(Out, Log.Entries);
    Put64(Out, Log.Size);
    Put64(Out, Log.Hash);
    Put64(Out, BodySize);
    Put64(Out, BodyHash);
    return Out;
}

std::string EncodeCompanion(const TRealNames& Names, const TLogFingerprint& Log) {
    std::string Body;
    EncodeBody(Names, [&](std::string_view Piece) {
        Body.append(Piece);
        return true;
    });
    return CompanionHead(Log, Body.size(), ContentHash(Body.data(), Body.size())) + Body;
}

int WriteCompanion(int Fd, const TRealNames& Names, const TLogFingerprint& Log) {
    // The head comes last, once the body's size and hash are known.
    std::string Placeholder(CompanionHeadSize, '\0');
    int Error = WriteAll(Fd, {reinterpret_cast<const uint8_t*>(Placeholder.data()), Placeholder.size()});
    TContentHash Hash;
    if (Error == 0)
        EncodeBody(Names, [&](std::string_view Piece) {
            // The hash takes the same pieces as the file, and a failed write returns false, which
            // stops EncodeBody at once.
            Hash.Update(Piece.data(), Piece.size());
            Error = WriteAll(Fd, {reinterpret_cast<const uint8_t*>(Piece.data()), Piece.size()});
            return Error == 0;
        });
    if (Error != 0) return Error;
    const std::string H = CompanionHead(Log, Hash.Length(), Hash.Digest());
    for (size_t Done = 0; Done < H.size();) {
        // Written at its own offset, from 0, over the placeholder. A write of no bytes counts as
        // EIO, or the loop would never end.
        const ssize_t N = ::pwrite(Fd, H.data() + Done, H.size() - Done, off_t(Done));
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) return N < 0 ? errno : EIO;
        Done += size_t(N);
    }
    return 0;
}

bool CompanionLog(std::span<const uint8_t> Bytes, TLogFingerprint& Log) {
    // The length is tested first, as all the reads after it lie within the first 56 bytes.
    if (Bytes.size() < CompanionHeadSize ||
        std::memcmp(Bytes.data(), CompanionSignature.data(), CompanionSignature.size()) != 0 ||
        Get(Bytes.data() + 16, 2) != CompanionVersion || Get(Bytes.data() + 18, 2) != 0)
        return false;
    Log.Entries = uint32_t(Get(Bytes.data() + 20, 4));
    Log.Size = Get(Bytes.data() + 24, 8);
    Log.Hash = Get(Bytes.data() + 32, 8);
    return true;
}

TCompanionRead JudgeCompanion(std::span<const uint8_t> Bytes, TLogFingerprint& Recorded) {
    if (!CompanionLog(Bytes, Recorded)) {
        // A head of this program's signature that is cut short is still a companion,
        // only a damaged one; another version is one this reader does not take.
        const bool Ours = Bytes.size() >= CompanionSignature.size() &&
                          std::memcmp(Bytes.data(), CompanionSignature.data(), CompanionSignature.size()) == 0;
        return Ours && Bytes.size() < CompanionHeadSize ? TCompanionRead::Damaged : TCompanionRead::Foreign;
    }
    const std::span<const uint8_t> Body = Bytes.subspan(CompanionHeadSize);
    // The size must match exactly, so bytes after the body make the companion Damaged just as a
    // missing end does.
    if (Get(Bytes.data() + 40, 8) != Body.size() || Get(Bytes.data() + 48, 8) != ContentHash(Body.data(), Body.size()))
        return TCompanionRead::Damaged;
    // No log holds more entries than its bytes can (27 bytes each at the least). Logs
    // of 2 GiB and more are read like any other.
    if (uint64_t(Recorded.Entries) * 27 > Recorded.Size) return TCompanionRead::Damaged;
    return TCompanionRead::Sound;
}

TCompanionRead DecodeCompanion(std::span<const uint8_t> Bytes, const TLogFingerprint& Log, TRealNames& Names) {
    Names = TRealNames();
    TLogFingerprint Theirs;
    if (const TCompanionRead Judged = JudgeCompanion(Bytes, Theirs); Judged != TCompanionRead::Sound) return Judged;
    if (!(Theirs == Log)) return TCompanionRead::Stale;
    // Records go into a table of their own, moved to Names only at the end: a bad record halfway
    // leaves Names empty.
    TRealNames Read;
    TCompanionPlaces Places(Bytes.subspan(CompanionHeadSize), Theirs.Entries);
    TRealNames::TFacts F;
    // Runs until the body is used up, not to the last entry of the log; places after the last
    // record have nothing to record.
    for (uint32_t Place = 0; !Places.AtEnd(); ++Place) {
        if (!Places.Next(F)) return TCompanionRead::Damaged;
        Read.RecordFacts(Place, F);
    }
    Names = std::move(Read);
    return TCompanionRead::Sound;
}

std::string CompanionPathFor(std::string_view LogHostPath) {
    std::string Path(LogHostPath);
    const size_t Slash = Path.rfind('/');
    const size_t Base = Slash == std::string::npos ? 0 : Slash + 1;
    // At least one character must stand before the extension: "a.log" becomes "a.lnm", but a file
    // named just ".log" becomes ".log.lnm".
    if (Path.size() >= Base + 5) {
        const std::string_view Ext = std::string_view(Path).substr(Path.size() - 4);
        const auto Is = [](char C, char L) { return C == L || C == char(L - 32); };
        if (Ext[0] == '.' && Is(Ext[1], 'l') && Is(Ext[2], 'o') && Is(Ext[3], 'g')) {
            const size_t At = Path.size() - 3;
            // The "l" stays as it is, and the other two letters take the case of those they
            // replace: ".LOG" gives ".LNM", ".Log" gives ".Lnm".
            Path[At + 1] = Ext[2] == 'o' ? 'n' : 'N';
            Path[At + 2] = Ext[3] == 'g' ? 'm' : 'M';
            return Path;
        }
    }
    return Path + ".lnm";
}

TCompanionRead LoadCompanionBytes(const std::string& HostPath, std::vector<uint8_t>& Bytes) {
    Bytes.clear();
    const TFileDescriptor File(::open(HostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (File.Fd < 0) return errno == ENOENT || errno == ENOTDIR ? TCompanionRead::Missing : TCompanionRead::Damaged;
    struct stat St;
    if (::fstat(File.Fd, &St) != 0 || !S_ISREG(St.st_mode)) return TCompanionRead::Damaged;
    // Checked before the resize, so that a huge file does not claim memory of its size.
    if (uint64_t(St.st_size) > MaxCompanionBytes) return TCompanionRead::Foreign;
    Bytes.resize(size_t(St.st_size));
    size_t Have = 0;
    while (Have < Bytes.size()) {
        const ssize_t Got = ::read(File.Fd, Bytes.data() + Have, Bytes.size() - Have);
        if (Got < 0 && errno == EINTR) continue;
        if (Got <= 0) return TCompanionRead::Damaged;  // an error, or cut short meanwhile
        Have += size_t(Got);
    }
    return TCompanionRead::Sound;
}

TCompanionRead ReadCompanionFile(const std::string& HostPath, const TLogFingerprint& Log, TRealNames& Names) {
    Names = TRealNames();
    std::vector<uint8_t> Bytes;
    const TCompanionRead Loaded = LoadCompanionBytes(HostPath, Bytes);
    return Loaded == TCompanionRead::Sound ? DecodeCompanion(Bytes, Log, Names) : Loaded;
}

std::string_view CompanionProblem(TCompanionRead Why) {
    switch (Why) {
        case TCompanionRead::Foreign:
            return "not a companion file of beltrix";
        case TCompanionRead::Damaged:
            return "damaged";
        case TCompanionRead::Stale:
            return "of another log (the log was replaced or changed)";
        // Sound and Missing have no words, as neither is a companion that was turned down.
        default:
            return "";
    }
}
