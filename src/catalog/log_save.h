// Saving a catalogue as a log file without ever losing the file already there.
//
// 1. The catalogue is written to a new file beside the target, named after it with
//    ".partial-" and six random characters, flushed to the disk, and only then renamed
//    onto the target name. Nothing is created at the target name before that rename.
// 2. A failed save leaves the old file as it was and no new file behind. A signal that
//    ends the program during the save (INT, TERM, HUP, QUIT, PIPE, ALRM...) removes the
//    new file first; only SIGKILL can leave it, and its name says what it is. A file
//    size limit makes the save fail (the write reports it) instead of ending the program.
// 3. TLogReplace::Never renames without replacing, atomically: a file that appeared at
//    the target name meanwhile (during a long scan) is kept and the save reports Exists.
//    TLogReplace::Allowed replaces a regular file, which then keeps its mode and, where
//    the user may set it, its owner and group. What is not a regular file (a folder, a
//    fifo, a device) is never replaced.
// 4. CheckLogTarget makes the same checks before the catalogue is built, so that a long
//    scan does not run to its end only to fail: the name, the folder (present, writable),
//    the file in the way.
//
// FileName is a host path, or a DOS path resolved through the drive table (a new name
// then lies in lower case on the host). A symbolic link at the end of a host path is
// followed: the file it names is replaced and the link stays; a dangling link is
// refused. A DOS path never leads through a link, so a link there is refused too.
// The catalogue's types must be registered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "catalog/content_hash.h"
#include "catalog/disk_log.h"
#include "host/new_file.h"

enum class TLogReplace { Never, Allowed };

struct TLogSaveResult {
    enum class TCode { Saved, Exists, Failed };
    TCode Code = TCode::Failed;
    std::string HostPath;  // the target as a host path, once resolved
    std::string Reason;    // why not, when not Saved: "file exists", "cannot write ...: ..."
    explicit operator bool() const { return Code == TCode::Saved; }
};

// The host path a log saved as FileName goes to (Code Saved, HostPath set); Failed
// with a reason for an empty name, a dangling link, a DOS path that cannot be written.
TLogSaveResult ResolveLogTarget(std::string_view FileName);

// Code Saved when a log could be saved at FileName now; else Exists or Failed and why.
TLogSaveResult CheckLogTarget(std::string_view FileName, TLogReplace Replace);

// Written, when given, receives the hash of the bytes written (content_hash.h) and
// their number. Progress, when given, is called with the bytes written so far every
// 64 KiB.
TLogSaveResult WriteLogFile(const TDiskLog& Disk, std::string_view FileName, TLogReplace Replace,
                            TContentHash* Written = nullptr,
                            const std::function<void(uint64_t Written)>& Progress = {});

// The save of WriteLogFile for a log that Write writes itself to the new file's
// descriptor (a log written while a scan reads the tree): 0, or the errno of a failed
// write. The file is flushed to the disk before the rename; Written as WriteLogFile
// says. What Write throws goes on to the caller, and the new file is gone by then.
TLogSaveResult WriteLogThrough(std::string_view FileName, TLogReplace Replace, const std::function<int(int Fd)>& Write,
                               TContentHash* Written = nullptr);

// WriteLogFile with TLogReplace::Allowed.
TLogSaveResult SaveDiskLog(const TDiskLog& Disk, std::string_view FileName);

// What is added to a target's name for the new file while it is written.
inline constexpr std::string_view kLogTempSuffix = kNewFileSuffix;
