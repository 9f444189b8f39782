// The logs that beltrix-log's commands read: a file named on the command line (a host
// path, or a DOS path through the drive table), read whole into a catalogue, and
// where the records of a log say they come from.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "catalog/disk_log.h"
#include "catalog/log_file.h"

struct TNamedLog {
    std::unique_ptr<TDiskLog> Disk;  // none when it could not be read
    LogReadResult Why = LogReadResult::Ok;
    std::string Problem;      // "FILE: why", when there is no catalogue
    std::string NamesNotice;  // with WithNames: why the companion was ignored, if it was
};

// WithNames: the catalogue's real names from the companion beside the log too.
TNamedLog ReadNamedLog(const std::string& File, bool WithNames = false);

// Why File cannot be read as a log, found without opening it: a fifo would be waited
// on for ever, a device read without end. Empty when it is a regular file or cannot be
// looked at (opening it then says why).
std::string NotAFileToRead(const std::string& File);
// What a command says of the log File that it could not read for Why: "FILE: damaged
// log file" and the like.
std::string LogProblem(const std::string& File, LogReadResult Why);

struct TSearchedFile;

// A file the search found (search_logs.h), named by its DOS path in UTF-8. What is no
// log at all (NotLog) is left out of the logs read that way: its Problem says so.
TNamedLog ReadFoundLog(const TSearchedFile& File, bool WithNames = false);

// Where a record comes from, in UTF-8: the log file as it was named or found, the
// volume label and the name the log records as its own.
struct TLogSource {
    std::string Log;
    std::string Label;
    std::string LogName;
};

// Log: the file's name as the user gave it (host bytes) or as the search found it
// (a DOS path, converted from code page 437).
TLogSource SourceOf(std::string Log, const TDiskLog& Disk);
// The same from the label and the log name in code page 437.
TLogSource SourceOf(std::string Log, std::string_view VolumeLabel, std::string_view LogName);
