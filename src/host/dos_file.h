#pragma once
// Opening, renaming and deleting files by path.
//
// A path "X:..." (letter and colon) is a DOS path: it is resolved through the drive
// table, component by component and case-insensitively, never through a symbolic
// link; ".." never leaves the drive (the parent of a root is the root); a letter that
// is not mapped is refused (errno ENODEV). A new name is created in lower case on the
// host; an existing file is used under its own host name. Image drives are read-only.
// Any other path is a host path used as it stands.
#include <optional>
#include <string>
#include <string_view>

enum class OpenMode { Create, ReadOnly, ReadWrite };

// A file descriptor (close-on-exec), or -1 with errno set. Create makes a new file or
// empties an existing one; both Create and ReadWrite open for reading and writing.
// The open never waits: ReadOnly refuses at once whatever is not a regular file (a
// fifo, a device, a socket: ENXIO), every mode a directory (EISDIR).
int OpenFile(std::string_view Path, OpenMode Mode);

bool RenameFile(std::string_view From, std::string_view To);  // replaces an existing To
bool DeleteFile(std::string_view Path);

// A path that starts with a drive letter and a colon ("C:", "c:\\DOS"): a DOS path, not
// a host one.
bool IsDosPath(std::string_view Path);

// The host path that a DOS path names (the parent must exist; the last component may
// be a new name, then given in lower case). None for unmapped letters and image drives.
std::optional<std::string> DosToHostPath(std::string_view DosPath);
// The DOS path (upper case, 8.3 names) of a host path that lies inside a directory
// drive; the drive with the deepest root wins. None when no drive holds it.
std::optional<std::string> HostToDosPath(std::string_view HostPath);
