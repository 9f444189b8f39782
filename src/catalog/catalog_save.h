// Saving a catalogue whole: its log (log_save.h), then, beside it, its companion
// (companion_file.h). Log Disk and `beltrix-log scan` both save this way, so both give
// the same bytes in both files.
//
// 1. The log is written as WriteLogFile writes it; when that fails, nothing else is done.
// 2. Then the companion, only once the log has its name, so that a companion never
//    describes a log that was not saved: when the catalogue has real names, written by
//    the same new-file-then-rename save, replacing the old companion; when it has none,
//    an old companion at that name (of the log just replaced) is removed.
// 3. A file at the companion's name that is not a companion of this program (another
//    signature, not a regular file, a link) is never touched: the names are then not
//    saved.
// 4. A companion that cannot be written leaves the log saved, and neither the partial
//    new companion nor the old one behind; NamesSaved is false and NamesProblem says why.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "catalog/disk_log.h"
#include "catalog/log_save.h"

struct TCatalogSaveResult {
    TLogSaveResult Log;
    bool NamesSaved = true;  // written, or none to write
    std::string NamesProblem;
    std::string CompanionPath;  // host path, once the log is saved
    explicit operator bool() const { return bool(Log); }
};

// Progress, when given, is told the bytes of the log written so far (log_save.h).
TCatalogSaveResult SaveCatalog(const TDiskLog& Disk, std::string_view FileName, TLogReplace Replace,
                               const std::function<void(uint64_t Written)>& Progress = {});

// The companion of the log R.Log saved, as SaveCatalog saves it (2 to 4): removed when
// NoNames; else written by Write to the new file's descriptor (0 or errno), unless
// Misfit says why the names do not belong to the log.
void SaveCompanion(TCatalogSaveResult& R, bool NoNames, const std::string& Misfit,
                   const std::function<int(int Fd)>& Write);

// The one line that tells a user the log was saved without its names.
std::string NamesNotSavedText(const TCatalogSaveResult& R);
