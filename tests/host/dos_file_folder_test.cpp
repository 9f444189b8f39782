#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>

#include "host/dos_file.h"
#include "host/drives.h"
#include "support/temp_drive.h"

namespace {
// A folder is no file: opening one fails at once, by DOS path and by host path alike,
// so streams over it report an open failure rather than a read error later.
TEST(DosFileFolders, FoldersDoNotOpenAsFiles) {
    TTempTree T;
    T.Dir("drive/Sub");
    SetDriveTable("C=" + T.Path("drive"));
    for (const std::string& path : {std::string("C:\\SUB"), T.Path("drive/Sub")}) {
        for (OpenMode mode : {OpenMode::ReadOnly, OpenMode::ReadWrite}) {
            errno = 0;
            const int fd = OpenFile(path, mode);
            EXPECT_EQ(fd, -1) << path;
            EXPECT_NE(errno, 0) << path;
            if (fd >= 0) close(fd);
        }
    }
    ResetDriveTable();
}
}  // namespace
