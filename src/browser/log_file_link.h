// The log file a browser window's catalogue belongs to: the file it was loaded from, or
// saved to by Log Disk. A note changed in the window is written to it at once.
//
// Save, in order:
//  1. When the file is no longer the one last read or written (its identity, size or
//     modification time changed; it was replaced or removed), the user is asked
//     whether to write it all the same; Cancel writes nothing.
//  2. "Saving..." stands on the screen while the catalogue is written the way Log Disk
//     writes it (catalog/log_save.h): a new file beside the old, renamed over it once
//     complete, the old file's mode and owner kept. The catalogue's LogName stays.
//  3. On failure the error box says "Unable to save " and the name; the file is as it
//     was. On success the link takes the new file's stamp.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "catalog/disk_log.h"
#include "host/file_stamp.h"

class TLogFileLink {
public:
    // Name: as the user gave it (shown in messages); HostPath: where it lies; Stamp: the
    // file as it was read or written (none: it was not there).
    TLogFileLink(std::string AName, std::string AHostPath, std::optional<TFileStamp> AStamp)
        : Name(std::move(AName)), HostPath(std::move(AHostPath)), Stamp(AStamp) {}
    // The link to the file at HostPath as it is now.
    static TLogFileLink Now(std::string AName, std::string AHostPath);

    // True when the log was written.
    bool Save(const TDiskLog& Disk);

    std::string Name;
    std::string HostPath;
    std::optional<TFileStamp> Stamp;
};
