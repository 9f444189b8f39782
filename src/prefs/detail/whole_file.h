// Writing a small file so that a failure never leaves it cut short.
//
// 1. The bytes go to a new file beside the target (TNewFile, host/new_file.h: named
//    after it with ".partial-" and six random characters, removed by a signal that ends
//    the program); it is flushed to the disk and closed, and only then renamed onto the
//    target's name. A failure on the way removes the new file: the old one stays exactly
//    as it was.
// 2. The new file takes the mode of the file it replaces, and its owner and group where
//    the user may set them; in place of no file it gets 0666 less the umask.
// 3. A symbolic link is followed: the file it names is replaced, the link stays as it is.
// 4. The rest is written in place, as a plain stream in create mode does (the file is
//    cut to length 0, then written): a DOS path; what is not a regular file (a device, a
//    fifo, a folder; a dangling link, through which the file it names is created); a file
//    the user may not write (the open fails); and a file in a folder that lets no new
//    file be made or renamed there, or whose name leaves no room for the added
//    characters (a program installed in a read-only folder with a writable file beside
//    it). Only in that last case can a failed write still cut the file.
//
// Returns the stream status: 0 saved; -2 (stInitError) when the file cannot be created
// or opened; -4 (stWriteError) when writing, flushing, closing or the rename fails.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

int SaveWholeFile(std::string_view FileName, std::span<const uint8_t> Bytes);
