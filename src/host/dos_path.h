#pragma once
// DOS path arithmetic: full path, split path, and a file along a list of directories.
#include <string>
#include <string_view>

// The full upper-case path of Path against the current drive and directory: a drive
// letter, "\" separators, "." and ".." removed (the parent of a root is the root).
// "/" counts as "\". A trailing "\" stays only on a root.
std::string FExpand(std::string_view Path);

struct TPathParts {
    std::string Dir;   // up to and including the last "\" or ":" ("" when none)
    std::string Name;  // the base name
    std::string Ext;   // from the last "." of the file name on, "." included ("" when none)
};
TPathParts FSplit(std::string_view Path);

// The first hit for Name: as given (a DOS name against the current drive and
// directory, or an absolute host path), then in each directory of List (separated by ";", a "\" or "/" added where missing). A hit must
// exist and be neither a directory nor a volume label. Directories are DOS paths or
// host paths (see dos_file.h). Empty when there is none.
std::string FSearch(std::string_view Name, std::string_view List);

// True when Path names an existing file or directory (DOS or host path).
bool PathExists(std::string_view Path, bool* IsDirectory = nullptr);
