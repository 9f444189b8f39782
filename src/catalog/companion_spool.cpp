/*
 * Gathers a companion's body in a nameless temporary file while places are recorded, and copies it
 * behind a head once the log's fingerprint is known. Record appends to Piece, Flush hashes and
 * writes it, and WriteTo does the last Flush before it builds the head. The first error is kept in
 * Error and comes out only at WriteTo, so a caller can go on recording without checks.
 */
#include "catalog/companion_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "host/file_descriptor.h"

namespace {

constexpr size_t PieceBytes = 64 * 1024;

// A file without a name in Dir; -1 when none can be made there.
int NamelessFile(const std::string& Dir) {
    // Not every file system offers O_TMPFILE. The fallback makes a named file and unlinks it at
    // once; its data then lives as long as the descriptor is open.
    const int Fd = ::open(Dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (Fd >= 0) return Fd;
    std::string Template = Dir + "/.beltrix-names-XXXXXX";
    const int Made = ::mkostemp(Template.data(), O_CLOEXEC);
    if (Made >= 0) ::unlink(Template.c_str());
    return Made;
}

}  // namespace

TCompanionSpool::TCompanionSpool(const std::string& Dir) {
    Fd = NamelessFile(Dir);
    if (Fd < 0) {
        std::error_code Ec;
        Fd = NamelessFile(std::filesystem::temp_directory_path(Ec).string());
    }
    if (Fd < 0) Error = errno ? errno : EIO;
    Piece.reserve(PieceBytes + 2 * MaxRealNameBytes);
}

TCompanionSpool::~TCompanionSpool() {
    if (Fd >= 0) ::close(Fd);
}

void TCompanionSpool::Flush() {
    if (Piece.empty()) return;
    Hash.Update(Piece.data(), Piece.size());
    // After an error, pieces are dropped unwritten, so Piece does not grow without end.
    if (Error == 0) Error = WriteAll(Fd, {reinterpret_cast<const uint8_t*>(Piece.data()), Piece.size()});
    Piece.clear();
}

void TCompanionSpool::Record(uint32_t Place, std::string_view ShortName, std::string_view RealName, uint64_t FullSize) {
    const TRealNames::TFacts F = TRealNames::FactsOf(ShortName, RealName, FullSize);
    // Places must increase: one below Next is passed over, as its gap would wrap below zero.
    if (!F.Any() || Place < Next) return;
    PutCompanionRecord(Piece, Place - Next, F);
    Next = uint64_t(Place) + 1;
    ++Records;
    if (Piece.size() >= PieceBytes) Flush();
}

void TCompanionSpool::Forget(uint32_t FromPlace) {
    // With Next at 8, forgetting from 8 on takes nothing back, but from 7 on it would undo a
    // written record.
    if (FromPlace < Next && Error == 0) Error = ENOMEM;  // what is written stays written
}

int TCompanionSpool::WriteTo(int To, const TLogFingerprint& Log) {
    Flush();
    if (Error != 0) return Error;
    const std::string Head = CompanionHead(Log, Hash.Length(), Hash.Digest());
    if (const int E = WriteAll(To, {reinterpret_cast<const uint8_t*>(Head.data()), Head.size()})) return E;
    std::vector<uint8_t> Buffer(PieceBytes);
    for (uint64_t Done = 0; Done < Hash.Length();) {
        const ssize_t Got = ::pread(Fd, Buffer.data(), Buffer.size(), off_t(Done));
        if (Got < 0 && errno == EINTR) continue;
        if (Got <= 0) return Got < 0 ? errno : EIO;
        if (const int E = WriteAll(To, {Buffer.data(), size_t(Got)})) return E;
        Done += uint64_t(Got);
    }
    return 0;
}
