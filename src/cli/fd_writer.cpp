/*
 * Gathers output in one buffer; Flush sends it through WriteAll until the first error, and from
 * then on only empties it.
 */
#include "cli/fd_writer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TFdWriter::TFdWriter(int AFd, size_t Capacity) : Fd(AFd), Buf(Capacity) {}

char* TFdWriter::Room(size_t N) {
    if (Buf.size() - Used < N) {
        Flush();
        // Flush left Used at 0, so N bytes are enough; resizing may move the buffer, which ends
        // pointers from earlier Room calls.
        if (Buf.size() < N) Buf.resize(N);
    }
    return Buf.data() + Used;
}

void TFdWriter::Append(std::string_view Text) {
    char* P = Room(Text.size());
    std::memcpy(P, Text.data(), Text.size());
    Commit(P + Text.size());
}

bool TFdWriter::Flush() {
    if (!Failed()) WriteAll(Buf.data(), Used);
    Used = 0;
    return !Failed();
}

void TFdWriter::WriteAll(const char* Data, size_t Size) {
    while (Size > 0) {
        const ssize_t N = ::write(Fd, Data, Size);
        if (N > 0) {
            Data += N;
            Size -= size_t(N);
            continue;
        }
        if (N < 0 && errno == EINTR) continue;
        // A non-blocking descriptor inherited from the caller: wait until it takes more.
        if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd P{Fd, POLLOUT, 0};
            // If poll fails for another reason, errno is now poll's own, and that is what ErrorNo
            // keeps.
            if (::poll(&P, 1, -1) >= 0 || errno == EINTR) continue;
        }
        ErrorNo = N < 0 ? errno : EIO;  // a write of nothing would never end
        return;
    }
}
