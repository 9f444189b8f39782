/*
 * Reads a file's identity, size and modification time with one stat; a failed stat gives no stamp.
 */
#include "host/file_stamp.h"

#include <sys/stat.h>

std::optional<TFileStamp> StampOf(const std::string& HostPath) {
    struct stat St;
    if (::stat(HostPath.c_str(), &St) != 0) return std::nullopt;
    TFileStamp S;
    S.Device = St.st_dev;
    S.Inode = St.st_ino;
    S.Size = St.st_size;
    S.Modified = St.st_mtim;
    return S;
}
