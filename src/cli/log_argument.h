// A log file named on the command line, read whole, with the one line that says why
// not: a folder, fifo or device (never opened: a fifo would be waited on for ever), a
// file that cannot be opened or read, one that is not a log, a damaged log.
#pragma once

#include <memory>
#include <string>

#include "catalog/disk_log.h"

// The catalogue in File (a host path, or a DOS path through the drive table); none,
// with Error set ("FILE: not a log file"), when it cannot be had.
std::unique_ptr<TDiskLog> ReadLogArgument(const std::string& File, std::string& Error);
