// Files of several GiB that take no room on the disk: the bytes beyond what was
// written are a hole. Tests of positions beyond 2 GiB use them; where the temporary
// folder's filesystem keeps no holes they are skipped.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace sparse {

inline constexpr int64_t GiB = int64_t(1) << 30;

// Makes the file at Path Size bytes long (created when missing), what is not yet
// written a hole. False when that fails or the hole took room on the disk.
inline bool Extend(const std::string& Path, int64_t Size) {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (Fd < 0) return false;
    struct stat St {};
    const bool Done = ::ftruncate(Fd, off_t(Size)) == 0 && ::fstat(Fd, &St) == 0;
    ::close(Fd);
    return Done && int64_t(St.st_blocks) * 512 < Size / 2;
}

}  // namespace sparse

// Skips the test when the file cannot be made with a hole.
#define BELTRIX_EXTEND_SPARSE_OR_SKIP(Path, Size) \
    if (!sparse::Extend(Path, Size)) GTEST_SKIP() << "no sparse files in " << (Path)
