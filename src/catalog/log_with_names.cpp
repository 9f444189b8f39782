/*
 * Reads a log and its companion in one pass over the log. The catalogue is parsed through a
 * hashing stream, so the size, hash and entry count that the companion is checked against come
 * from the same bytes. The overload taking a file name only opens the stream and sets up progress;
 * the one taking a stream does the work.
 */
#include "catalog/log_with_names.h"

#include <algorithm>

#include "catalog/entry_places.h"
#include "catalog/hashing_stream.h"
#include "host/code_page.h"
#include "host/dos_file.h"

std::unique_ptr<TDiskLog> ReadLogAndNames(std::string_view FileName, LogReadResult* Why, TNamesOutcome* Names,
                                          const std::function<void(uint64_t Read, uint64_t Size)>& Progress,
                                          int* OpenError) {
    // The cursor reads in blocks of 64 KiB; a stream buffer as large keeps each one read.
    TBufStream S(FileName, StreamMode::OpenRead, 64 * 1024);
    if (OpenError) *OpenError = S.Status == stInitError ? S.ErrorInfo : 0;
    if (Progress && S.Status == stOk) {
        const uint64_t Size = uint64_t(std::max<int64_t>(S.GetSize(), 0));
        // The position is capped at Size, so a caller working out a percentage does not pass 100.
        S.Progress = [&Progress, Size](uint64_t Position) { Progress(std::min(Position, Size), Size); };
    }
    return ReadLogAndNames(S, FileName, Why, Names);
}

std::unique_ptr<TDiskLog> ReadLogAndNames(TStream& S, std::string_view FileName, LogReadResult* Why,
                                          TNamesOutcome* Names) {
    TNamesOutcome Outcome;
    THashingStream Hashing(S);
    std::unique_ptr<TDiskLog> Disk = ReadDiskLog(Hashing, Why);
    if (Disk) {
        std::string Host(FileName);
        if (IsDosPath(FileName)) {
            auto Resolved = DosToHostPath(FileName);
            // A DOS path that does not resolve leaves Host empty: the catalogue is still returned,
            // with Read at Missing and no companion path.
            Host = Resolved ? *Resolved : std::string();
        }
        if (!Host.empty()) {
            Outcome.CompanionPath = CompanionPathFor(Host);
            // Has to come before the length and digest are taken: the fingerprint stands for the
            // whole file, and its size is compared with the stream's below.
            Hashing.HashRest();
            TLogFingerprint Print;
            Print.Size = Hashing.Hash().Length();
            Print.Hash = Hashing.Hash().Digest();
            Print.Entries = CountEntries(Disk->Root);
            Outcome.Read = ReadCompanionFile(Outcome.CompanionPath, Print, Disk->RealNames);
            // Bytes not read in order, or not all of them: no hash of the file to trust.
            if (Outcome.Read == TCompanionRead::Sound &&
                (!Hashing.Sequential() || Hashing.Status != stOk || int64_t(Print.Size) != S.GetSize())) {
                // ReadCompanionFile has been handed RealNames to fill, so they are reset here;
                // Stale then makes Ignored() true.
                Disk->RealNames = TRealNames();
                Outcome.Read = TCompanionRead::Stale;
            }
        }
    }
    if (Names) *Names = std::move(Outcome);
    return Disk;
}

// Meant for an outcome whose Ignored() is true; the path is set before Read can leave Missing.
std::string NamesIgnoredText(const TNamesOutcome& Names) {
    return "Real names ignored: " + Names.CompanionPath + " is " + std::string(CompanionProblem(Names.Read));
}
