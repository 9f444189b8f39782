// The user's notes on a catalogue: finding an entry by its DOS path, and the note on
// the disk itself.
//
// The log file keeps a note for every entry and none for the disk. The disk's note is
// the note of its volume-label entry, the first entry of the root with the label bit:
// the entry that names the disk, which neither the file lists, the tree nor a search
// by name shows. A disk without one gets one when it is given a note, named after the
// catalogue's VolumeLabel ("NOLABEL" for a disk without a label) and dated with the
// moment of the note; it goes first in the root, where the scan puts a label.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalog/disk_log.h"

// DosPath ("D:\DOS\EDIT.COM", "\DOS\", "DOS") below the catalogue's root: upper-cased
// (a to z only, as the query does), without the drive, the leading and a closing "\"
// ("DOS\EDIT.COM"); empty for the root itself ("D:", "D:\", "\"). None when DosPath
// names another drive than the catalogue's.
std::optional<std::string> PathBelowRoot(const TDiskLog& Disk, std::string_view DosPath);

// The entry at a path below the root ("DOS\EDIT.COM"), each name matched exactly, the
// first of its directory that fits; every name but the last must be a directory's.
// Volume-label entries are passed over (DiskLabelEntry finds the disk's). None when
// there is no such entry, and for the root itself.
const TLogEntry* FindEntry(const TDiskLog& Disk, std::string_view Below);

// The disk's volume-label entry, or none.
const TLogEntry* DiskLabelEntry(const TDiskLog& Disk);
// The disk's note, empty when it has none.
std::string_view DiskNote(const TDiskLog& Disk);
// Gives the disk the note Text (an empty text removes it). Adding a label entry makes
// the root collection anew: the root's entries are copied into it, and entries and
// query records taken from the old one no longer belong to the tree; the real names
// move one place on with the entries (real_names.h), and places found before are
// stale. False, with nothing changed, when the root already holds as many entries as
// a collection may.
bool SetDiskNote(TDiskLog& Disk, std::string_view Text);

// True when any entry of the catalogue has a note.
bool HasNotes(const TDiskLog& Disk);
