#pragma once
// What tells one state of a file from another without reading it: its identity (device
// and inode), size and modification time. A file written anew, replaced by a rename or
// changed in place gives another stamp.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

struct TFileStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    int64_t Size = 0;
    struct timespec Modified {};

    friend bool operator==(const TFileStamp& A, const TFileStamp& B) {
        return A.Device == B.Device && A.Inode == B.Inode && A.Size == B.Size &&
               A.Modified.tv_sec == B.Modified.tv_sec && A.Modified.tv_nsec == B.Modified.tv_nsec;
    }
};

// The stamp of the file at HostPath (a link is followed); none when there is none.
std::optional<TFileStamp> StampOf(const std::string& HostPath);
