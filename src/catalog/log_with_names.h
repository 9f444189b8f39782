// Reading a log with its companion (companion_file.h): the catalogue, and in its
// RealNames what the companion beside it holds. A log without a companion reads as it
// always did; a companion that is stale, damaged or foreign is ignored whole (the
// catalogue then has its 8.3 names only) and Names says so, for the one notice the
// caller gives.
#pragma once

#include <cstdint>
#include <functional>

#include <memory>
#include <string>
#include <string_view>

#include "catalog/companion_file.h"
#include "catalog/disk_log.h"
#include "catalog/log_file.h"

struct TNamesOutcome {
    TCompanionRead Read = TCompanionRead::Missing;
    std::string CompanionPath;  // host path; empty when the log's host path is unknown
    bool Ignored() const { return Read != TCompanionRead::Sound && Read != TCompanionRead::Missing; }
};

// As ReadLogFile (a host path, or a DOS path through the drive table), with its
// Progress and OpenError.
std::unique_ptr<TDiskLog> ReadLogAndNames(std::string_view FileName, LogReadResult* Why, TNamesOutcome* Names,
                                          const std::function<void(uint64_t Read, uint64_t Size)>& Progress = {},
                                          int* OpenError = nullptr);
// The same from S, a stream open on the file FileName at its start.
std::unique_ptr<TDiskLog> ReadLogAndNames(TStream& S, std::string_view FileName, LogReadResult* Why,
                                          TNamesOutcome* Names);

// "Real names ignored: /logs/disk1.lnm is damaged" and the like.
std::string NamesIgnoredText(const TNamesOutcome& Names);
