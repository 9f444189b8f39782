// A drive scanned straight into a log file, for a scan that needs no catalogue: each
// directory's entries reach the file as soon as the scan has them, depth first in the
// order of the catalogue, and their real names the companion's body as they come
// (companion_spool.h), so the memory it takes does not grow with the drive. The files
// hold the bytes that the catalogue TDiskLog(Drive) would have, saved by SaveCatalog.
//
// 1. The target is checked and the log written as WriteLogFile writes it (log_save.h):
//    to a new file beside it, renamed onto it once whole; then its companion, as
//    SaveCatalog saves it (catalog_save.h).
// 2. The scan throws what TDiskLog(Drive) throws (TDriveUnreadable, TScanFailure,
//    TScanAbandoned from the observer): the new file is removed, nothing is saved.
//    So does a want of memory anywhere in the tree (std::bad_alloc), as a log already
//    written cannot leave an entry out afterwards.
// 3. The head is written last: the label is read and the log name proposed after the
//    tree, as the scan of a catalogue does; LogName, when given, then gives the name the
//    log records for itself (assigned over the proposed one, as a save assigns it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catalog/catalog_save.h"
#include "catalog/drive_scan.h"

TCatalogSaveResult ScanDriveToLog(char Drive, std::string_view FileName, TLogReplace Replace,
                                  const TScanSettings& Settings = {}, const std::function<std::string()>& LogName = {});
