// The options of beltrix-log's list, search, diff and dups, and the way every command
// of beltrix-log reports wrong usage and failure.
//
// An option's value follows it as the next argument or after "=" (--min-size 10K,
// --min-size=10K), so a value may begin with "-" (--attr -a). "--" ends the options;
// every argument after it is an operand, as is a lone "-".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/entry_filter.h"
#include "cli/record_writer.h"

// Which options a command takes.
enum TOptionSet : unsigned {
    opFilters = 1,  // --min-size --max-size --newer --older --attr
    opFormat = 2,   // --format tsv|csv|json
    opAll = 4,      // --all
    opBySize = 8,   // --by-size
    opUnique = 16,  // --unique
};

struct TCommandOptions {
    std::optional<TOutputFormat> Format;  // none: not given
    TEntryFilter Filter;
    bool All = false;
    bool BySize = false;
    bool Unique = false;
    std::vector<std::string> Operands;
};

// Reads Args (the arguments after the command's name) into Options. Gives the usage
// problem, or empty.
std::string ParseOptions(std::string_view Command, std::span<const std::string> Args, unsigned Accepted,
                         TCommandOptions& Options);

// True when Args hold --help or -h other than as an option's value or after "--".
bool AsksForHelp(std::span<const std::string> Args);

// Wrong usage: one line on standard error; gives exit status 2.
int UsageError(std::string_view Problem);
// A failure: one line on standard error; gives Status.
int Failure(std::string_view Message, int Status = 1);

// Lets a write to a closed pipe or beyond the file size limit fail like any other
// write (reported, with its status), instead of ending the program by a signal.
void FailWritesInsteadOfSignals();

// The options' lines of --help.
extern const char* const RecordOptionsHelpText;
