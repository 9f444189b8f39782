// A file written anew beside the one it replaces, so that a failure never leaves the old
// one cut short: the log save and the configuration save both write through it.
//
// 1. TNewFile creates "TARGET.partial-XXXXXX" exclusively (nothing else is overwritten)
//    and removes it again unless Commit renamed it onto the target.
// 2. While it exists, a signal that ends the program (INT, TERM, HUP, QUIT, PIPE, ALRM,
//    USR1/2, XCPU, VTALRM, PROF, PWR) removes it first; only SIGKILL can leave it, and its
//    name says what it is. SIGXFSZ is ignored meanwhile, so a file size limit fails the
//    write instead of ending the program. One new file exists at a time (the program has
//    one thread and saves one file at a time).
// 3. Commit renames it onto the target, replacing a file there or, atomically, not.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

// What is added to a target's name for the new file while it is written.
inline constexpr std::string_view kNewFileSuffix = ".partial-XXXXXX";

class TNewFile {
public:
    explicit TNewFile(const std::string& Target);
    ~TNewFile();
    TNewFile(const TNewFile&) = delete;
    TNewFile& operator=(const TNewFile&) = delete;

    bool Made() const { return Created; }
    // A signal removed the file while it was written.
    bool Interrupted() const;
    // Closes the descriptor; false when the system reports the close as failed (data
    // written may not have reached the file).
    bool Close();
    // Renames the file onto Target; 0, or the system's error number (EEXIST when the name
    // is taken and Replace is false).
    int Commit(const std::string& Target, bool Replace);

    std::string Path;
    int Fd = -1;
    int Errno = 0;  // why it could not be made

private:
    int RenameNoReplace(const std::string& Target);
    bool Created = false;
};

// Gives the descriptor what a file in Old's place should have: Old's owner (where
// allowed) and mode; without Old, the mode a newly created file gets.
void TakeModeAndOwner(int Fd, const struct stat* Old);

// Pushes a rename in Dir to the disk; a failure there loses nothing.
void SyncDirectory(const std::string& Dir);

// The folder of a host path: "." for a bare name, "/" at the top.
std::string DirectoryOf(const std::string& HostPath);
