// beltrix-log diff [OPTIONS] OLD.LOG NEW.LOG: what changed from one catalogue to the
// other, entries matched by their path below the drive (the drive letter may differ):
// their real path where both logs have real names (a companion file each), so that a
// file whose 8.3 alias changed between the scans is still the same file; else their
// DOS path. Sizes are compared in full where both logs have real names.
//
// A record per entry added (+, the new entry), removed (-, the old one) or changed
// (~, the new entry, and the old one where the format names its fields): attributes,
// date and time, size or note differ. An entry that is a directory in one log and a
// file in the other is removed and added. Within each directory the entries come in
// the order of their names, each directory's entries right after its own line.
//
// An added or removed directory is one record, without the entries below it, unless
// --all is given or the filters leave the directory out: its entries are then taken
// one by one. With filters, a record is written for an added entry that passes them,
// a removed one that passes them, and a changed one whose old or new form passes.
#pragma once

#include <span>
#include <string>

// The command's lines of --help.
extern const char* const DiffHelpText;

// Exit status: 0 the catalogues hold the same entries (as far as the filters look),
// 1 they differ, 2 wrong usage, a log that cannot be read, or output that cannot be
// written.
int DiffCommand(std::span<const std::string> Args);
