// The lines of the "Select Drive" dialog: one per drive present, in letter order.
//
// A line is the drive letter and ":"; a drive D: to Z: with a redirection entry adds
// two spaces and the entry's network name (on this host, the drive's host path). A
// drive counts as present by the host's probe, DriveExists (host/drives.h): A: and B:
// only while a sector of their medium can be read, C: to Z: while mapped to a folder
// or FAT image that is there.
#pragma once

#include <memory>

#include "drives/detail/redir_list.h"
#include "host/drives.h"
#include "platform/core/collections.h"

// The drive lines (room for 26, no growth), or none when no drive is present. Reads
// the redirection list once, then probes A to Z.
std::unique_ptr<TStringCollection> GetDriveList();
std::unique_ptr<TStringCollection> GetDriveList(const TRedirSource& Redirections);
