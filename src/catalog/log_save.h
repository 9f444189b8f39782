// Saving a catalogue as a log file without ever losing the file already there: the
// catalogue is written to a new file beside the target, flushed to the disk, and
// renamed over the target only when every byte was written. A failed save leaves the
// old file as it was and no new file behind.
#pragma once

#include <string>
#include <string_view>

#include "catalog/disk_log.h"

// FileName is a host path, or a DOS path resolved through the drive table (a new name
// then lies in lower case on the host). The catalogue's types must be registered.
// False when the log could not be saved; Error, if given, then says why.
bool SaveDiskLog(const TDiskLog& Disk, std::string_view FileName, std::string* Error = nullptr);
