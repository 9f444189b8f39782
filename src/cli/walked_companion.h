// The companion of a log (companion_file.h) for a command that walks the log
// (log_file_walk.h) instead of loading its catalogue. The companion's bytes are read
// first; the first walk over the log judges both: the log by the reader's rules, the
// companion as the reader with names does (log_with_names.h), taken only when the log's
// size, hash and number of entries are those it records and its body keeps its rules.
// The walks after it, over the same open file, take the real names place by place
// (Places): the order of the places is the walk's own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "catalog/companion_file.h"
#include "catalog/log_file.h"
#include "search/walk/log_file_walk.h"

class TWalkedCompanion {
public:
    // The companion of the log File (a host path, or a DOS path through the drive
    // table; a file of an image drive has none).
    explicit TWalkedCompanion(const std::string& File);

    // Walks the log open in Walk once, judging it and the companion.
    LogReadResult Judge(TLogFileWalk& Walk);

    // The places for a walk after Judge; none when the companion is not taken.
    std::optional<TCompanionPlaces> Places() const;
    // Why a companion that is there was not taken ("Real names ignored: ..."), or empty.
    std::string Notice() const;

private:
    std::span<const uint8_t> Body() const { return std::span<const uint8_t>(Bytes).subspan(CompanionHeadSize); }

    std::string Path;  // empty: the log's host path is unknown
    TCompanionRead Read = TCompanionRead::Missing;
    std::vector<uint8_t> Bytes;
    TLogFingerprint Recorded;
};
