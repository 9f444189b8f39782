// The records of `beltrix-log list --format csv|json` (record_writer.h), written as a
// walk over the log file hands the log over (log_file_walk.h): one per entry that the
// filter accepts, with the log as named, its label and its own name, then the entry.
#pragma once

#include <memory>
#include <string>

#include "search/walk/log_file_walk.h"

class TEntryFilter;
class TRecordWriter;

// The visitor of a walk that writes the records of the log named Log to Writer. It
// wants no more once a write has failed.
std::unique_ptr<TLogVisitor> ListRecords(TRecordWriter& Writer, std::string Log, const TEntryFilter& Filter);
