// Puts a test between the host layer and the kernel's directory reads: this program's
// own getdents64 (the host reads directories through it) passes each call through and
// hands the outcome to the hook a test has set, which may act on the tree or change
// the outcome. Include it in one source file of a test program only.
#pragma once

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>

// Fd, and what the kernel returned (with errno); returns what the caller gets.
using TGetdentsHook = std::function<ssize_t(int Fd, ssize_t Result)>;

inline TGetdentsHook& GetdentsHook() {
    static TGetdentsHook hook;
    return hook;
}

// Set for the life of the object; set it before any scan starts its threads.
class TScopedGetdentsHook {
public:
    explicit TScopedGetdentsHook(TGetdentsHook Hook) { GetdentsHook() = std::move(Hook); }
    ~TScopedGetdentsHook() { GetdentsHook() = nullptr; }
    TScopedGetdentsHook(const TScopedGetdentsHook&) = delete;
    TScopedGetdentsHook& operator=(const TScopedGetdentsHook&) = delete;
};

// The path an open descriptor stands for.
inline std::string DescriptorPath(int Fd) {
    char buf[4096];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(Fd)).c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

extern "C" ssize_t getdents64(int Fd, void* Buffer, size_t Length) noexcept {
    const ssize_t got = ssize_t(syscall(SYS_getdents64, Fd, Buffer, Length));
    const TGetdentsHook& hook = GetdentsHook();
    return hook ? hook(Fd, got) : got;
}
