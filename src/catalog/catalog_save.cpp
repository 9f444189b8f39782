/*
 * Saves a log and then settles what lies at its companion's name. SaveCatalog writes the log,
 * takes a fingerprint from the hash gathered during that write, and hands SaveCompanion a callback
 * that writes the names under this fingerprint. SaveCompanion looks at the companion's name first
 * and then removes, leaves or replaces what is there. A failure after the log is saved shows in
 * NamesSaved and NamesProblem, while the result as a whole still counts as a success.
 */
#include "catalog/catalog_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "catalog/companion_file.h"
#include "catalog/entry_places.h"
#include "host/file_descriptor.h"
#include "host/new_file.h"

namespace {

enum class TAtName { Nothing, Companion, Other };

// What lies at the companion's name; Old receives the status of a companion there.
TAtName WhatIsAt(const std::string& Path, struct stat& Old) {
    if (::lstat(Path.c_str(), &Old) != 0) return errno == ENOENT ? TAtName::Nothing : TAtName::Other;
    if (!S_ISREG(Old.st_mode)) return TAtName::Other;
    // The name may have changed hands since lstat: O_NOFOLLOW refuses a link put there meanwhile,
    // and O_NONBLOCK keeps the open from hanging on a pipe.
    const TFileDescriptor File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    char Head[CompanionSignature.size()];
    // A file shorter than the signature, an empty one included, counts as Other, so it is neither
    // replaced nor removed.
    if (File.Fd < 0 || ::read(File.Fd, Head, sizeof Head) != ssize_t(sizeof Head)) return TAtName::Other;
    return std::string_view(Head, sizeof Head) == CompanionSignature ? TAtName::Companion : TAtName::Other;
}

// Writes the companion as the file Path by the new-file-then-rename save; "" or why not.
std::string WriteNewFile(const std::string& Path, const std::function<int(int Fd)>& Write, const struct stat* Old) {
    TNewFile New(Path);
    if (!New.Made()) return "cannot create a file in " + DirectoryOf(Path) + ": " + std::strerror(New.Errno);
    TakeModeAndOwner(New.Fd, Old);
    int E = Write(New.Fd);
    // The data must reach the disk before the rename below, or a crash could leave the name on a
    // file without its contents.
    if (E == 0 && ::fsync(New.Fd) != 0) E = errno;
    if (New.Interrupted()) return "the save of " + Path + " was interrupted";
    if (E == 0 && !New.Close()) E = errno ? errno : EIO;
    if (E != 0) return "cannot write " + Path + ": " + std::strerror(E);
    E = New.Commit(Path, true);
    if (E != 0) return "cannot replace " + Path + ": " + std::strerror(E);
    SyncDirectory(DirectoryOf(Path));
    return {};
}

}  // namespace

void SaveCompanion(TCatalogSaveResult& R, bool NoNames, const std::string& Misfit,
                   const std::function<int(int Fd)>& Write) {
    R.CompanionPath = CompanionPathFor(R.Log.HostPath);
    struct stat Old;
    const TAtName At = WhatIsAt(R.CompanionPath, Old);
    if (NoNames) {
        if (At == TAtName::Companion) ::unlink(R.CompanionPath.c_str());
        return;
    }
    if (At == TAtName::Other) {
        R.NamesSaved = false;
        R.NamesProblem = R.CompanionPath + " is not a companion file of beltrix and is left as it is";
        return;
    }
    // Old is filled in only when something was found, so its mode and owner are passed on for a
    // companion alone.
    const std::string Problem =
        !Misfit.empty() ? Misfit : WriteNewFile(R.CompanionPath, Write, At == TAtName::Companion ? &Old : nullptr);
    if (!Problem.empty()) {
        // The old companion describes the log just replaced: it must not stay.
        if (At == TAtName::Companion) ::unlink(R.CompanionPath.c_str());
        R.NamesSaved = false;
        R.NamesProblem = Problem;
    }
}

TCatalogSaveResult SaveCatalog(const TDiskLog& Disk, std::string_view FileName, TLogReplace Replace,
                               const std::function<void(uint64_t Written)>& Progress) {
    TCatalogSaveResult R;
    TContentHash Written;
    R.Log = WriteLogFile(Disk, FileName, Replace, &Written, Progress);
    if (!R.Log) return R;
    TLogFingerprint Print;
    Print.Size = Written.Length();
    Print.Hash = Written.Digest();
    Print.Entries = CountEntries(Disk.Root);
    // Places count from 0: an End of 10 fits a log of 10 entries but not one of 9.
    SaveCompanion(R, Disk.RealNames.Empty(),
                  Disk.RealNames.End() > Print.Entries ? "the real names do not fit the catalogue" : "",
                  [&](int Fd) { return WriteCompanion(Fd, Disk.RealNames, Print); });
    return R;
}

std::string NamesNotSavedText(const TCatalogSaveResult& R) {
    return "the log is saved, its real names are not: " + R.NamesProblem;
}
