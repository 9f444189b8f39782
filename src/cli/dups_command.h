// beltrix-log dups [OPTIONS] [LOGS...]: the files that lie on more than one disk, or
// with --unique those that lie on one only (what losing that disk would take).
//
// LOGS are log files; without them, the logs of the working directory as the search
// finds them (*.LOG), where a file that is not a log at all is left out with a line on
// standard error. A file is the same as another when size, date and time and name
// agree; --by-size compares size, date and time alone. Where a log has real names (its
// companion file), its files are compared by their real names and sizes in full, else
// by their 8.3 names; names without regard to case. Zero-byte files and directories
// are left out unless --all is given.
//
// A record per copy: the group's number, the log it lies in, that log's label and own
// name, the entry. Groups of copies on two or more logs come largest total size
// first (then by size, date, name); --unique lists the groups whose copies all lie in
// one log (one copy, or several in that log), log by log in catalogue order. With
// filters a group is listed when one of its copies passes them, with all its copies.
#pragma once

#include <span>
#include <string>

// The command's lines of --help.
extern const char* const DupsHelpText;

// Exit status, as diff has it: 0 nothing to list, 1 groups listed, 2 wrong usage, a
// log that cannot be read (named on standard error; then nothing is listed) or output
// that cannot be written.
int DupsCommand(std::span<const std::string> Args);
