#pragma once
// An open file descriptor, closed with its owner (none when Fd is negative).
#include <unistd.h>

struct TFileDescriptor {
    explicit TFileDescriptor(int F) : Fd(F) {}
    ~TFileDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    const int Fd;
};
