/*
 * Slides a window over one file: Refill moves the bytes not yet consumed to the front of the
 * buffer and reads more in behind them. Unread starts as the size found at Open and caps the
 * reads, so bytes appended later are not seen. Pointers into the buffer lose their meaning at a
 * refill.
 */
#include "search/walk/detail/block_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/dos_file.h"

TBlockReader::TBlockReader() : Buffer(std::make_unique_for_overwrite<uint8_t[]>(BlockSize)) {}

TBlockReader::~TBlockReader() { Close(); }

bool TBlockReader::Open(const std::string& Path) {
    Close();
    Pos = End = Buffer.get();
    Unread = 0;
    BufferOffset = 0;
    Fd = OpenFile(Path, OpenMode::ReadOnly);
    if (Fd < 0) return false;
    struct stat St {};
    if (::fstat(Fd, &St) != 0) {
        Close();
        return false;
    }
    Unread = Size = size_t(St.st_size);
    return true;
}

void TBlockReader::Close() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
}

bool TBlockReader::Rewind() {
    if (Fd < 0) {
        errno = EBADF;  // no file open
        return false;
    }
    if (::lseek(Fd, 0, SEEK_SET) != 0) return false;
    Pos = End = Buffer.get();
    Unread = Size;
    BufferOffset = 0;
    return true;
}

int TBlockReader::TakeFile() {
    const int Taken = Fd;
    // Close and the destructor then leave the caller's descriptor open.
    Fd = -1;
    return Taken;
}

void TBlockReader::Refill() {
    const size_t Have = size_t(End - Pos);
    // Needs the old Pos: with 65000 bytes consumed and 536 left, the offset grows by 65000 and up
    // to 65000 new bytes follow the 536.
    BufferOffset += uint64_t(Pos - Buffer.get());
    std::memmove(Buffer.get(), Pos, Have);
    Pos = Buffer.get();
    size_t Filled = Have;
    while (Unread > 0 && Filled < BlockSize) {
        const ssize_t Got = ::read(Fd, Buffer.get() + Filled, std::min(Unread, BlockSize - Filled));
        if (Got < 0 && errno == EINTR) continue;
        // An error, or a file shorter than it was: what is there is all there is.
        if (Got <= 0) {
            Unread = 0;
            break;
        }
        if (Hashing) Hashing->Update(Buffer.get() + Filled, size_t(Got));
        Filled += size_t(Got);
        Unread -= size_t(Got);
    }
    End = Pos + Filled;
}

void TBlockReader::ReadRest() {
    while (Unread > 0) {
        // Frees the whole block; with a full buffer kept, Refill would read nothing and the loop
        // would not end.
        Pos = End;
        Refill();
        if (End == Buffer.get()) break;
    }
    Pos = End;
}
