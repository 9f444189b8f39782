#pragma once
// An open file descriptor, closed with its owner (none when Fd is negative), and the
// write of a whole buffer to one.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

struct TFileDescriptor {
    explicit TFileDescriptor(int F) : Fd(F) {}
    ~TFileDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    const int Fd;
};

// Writes all of Bytes to Fd, again after an interruption; 0, or the system's error
// number (EIO for a write that took nothing).
inline int WriteAll(int Fd, std::span<const uint8_t> Bytes) {
    while (!Bytes.empty()) {
        const ssize_t N = ::write(Fd, Bytes.data(), Bytes.size());
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) return errno;
        if (N == 0) return EIO;
        Bytes = Bytes.subspan(size_t(N));
    }
    return 0;
}
