/*
 * Appends a block of notes to the text file beside a log. The old content is read whole, the
 * heading and notes are added in memory, and the result goes to a new file that is committed over
 * the old name only after it has been written, synced and closed. A failure returns a message that
 * starts with the path, so an empty string means success.
 */
#include "catalog/orphan_notes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "host/code_page.h"
#include "host/file_descriptor.h"
#include "host/new_file.h"

namespace {

std::string Why(const std::string& Path, int Error) { return Path + ": " + std::strerror(Error); }

// What the file holds now (nothing when there is none); false when it cannot be read.
bool ReadWhole(const std::string& Path, std::string& Out, int& Error) {
    Out.clear();
    const TFileDescriptor File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (File.Fd < 0) {
        Error = errno;
        // A missing file is no failure: Out stays empty and the caller begins a new text.
        return errno == ENOENT;
    }
    char Buf[64 * 1024];
    for (;;) {
        const ssize_t N = ::read(File.Fd, Buf, sizeof Buf);
        if (N == 0) return true;
        // A signal that breaks into the read is no error, so it is simply tried again.
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) {
            Error = errno;
            return false;
        }
        Out.append(Buf, size_t(N));
    }
}

std::string HeadLine(std::string_view LogName) {
    const std::time_t Now = std::time(nullptr);
    struct tm Local {};
    ::localtime_r(&Now, &Local);
    char When[32] = {};
    std::strftime(When, sizeof When, "%Y-%m-%d %H:%M:%S", &Local);
    return std::string("# ") + When + "  " + Cp437ToUtf8(LogName) + ": notes whose entries are gone\n";
}

}  // namespace

std::string OrphanNotesPath(std::string_view LogHostPath) {
    return std::string(LogHostPath) + std::string(kOrphanNotesSuffix);
}

std::string OrphanNotesName(std::string_view LogHostPath) {
    const std::string Path = OrphanNotesPath(LogHostPath);
    const size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::string KeepOrphanNotes(std::string_view LogHostPath, std::string_view LogName,
                            std::span<const TOrphanNote> Notes) {
    if (Notes.empty()) return {};
    const std::string Target = OrphanNotesPath(LogHostPath);
    struct stat Old;
    // The lstat looks at a symbolic link itself, so a link is refused here; the rename at the end
    // would replace the link, not the file it points to.
    const bool HasOld = ::lstat(Target.c_str(), &Old) == 0;
    if (HasOld && !S_ISREG(Old.st_mode)) return Target + ": not a regular file";
    std::string Text;
    int Error = 0;
    if (!ReadWhole(Target, Text, Error)) return Why(Target, Error);
    // Without this, a last line lacking its line end would run into the new heading.
    if (!Text.empty() && Text.back() != '\n') Text += '\n';
    Text += HeadLine(LogName);
    for (const TOrphanNote& N : Notes) {
        Text += Cp437ToUtf8(N.Path);
        Text += '\t';
        Text += Cp437ToUtf8(N.Note);
        Text += '\n';
    }

    TNewFile New(Target);
    if (!New.Made()) return Why(Target, New.Errno);
    TakeModeAndOwner(New.Fd, HasOld ? &Old : nullptr);
    if (const int E = WriteAll(New.Fd, std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size())); E != 0)
        return Why(Target, E);
    // Synced before the commit, so that after a crash the target's name does not stand for a file
    // whose bytes never reached the disk.
    if (::fsync(New.Fd) != 0) return Why(Target, errno);
    if (!New.Close()) return Why(Target, EIO);
    if (New.Interrupted()) return Target + ": the write was interrupted";
    if (const int E = New.Commit(Target, true); E != 0) return Why(Target, E);
    SyncDirectory(DirectoryOf(Target));
    return {};
}
