#include "prefs/detail/plain_file.h"

#include <unistd.h>

#include <cerrno>

size_t TPlainFile::ReadUpTo(std::span<uint8_t> Buf) {
    if (Status != stOk || Buf.empty()) return 0;
    const size_t Got = DoRead(Buf.data(), Buf.size());
    // DoRead marks a short read at the end of the file as a read past the end; here
    // that is simply all there is.
    if (Status == stReadError) Reset();
    return Got;
}

bool TPlainFile::Close() {
    if (Handle >= 0) {
        const int Result = ::close(Handle);
        Handle = -1;
        if (Result != 0 && errno != EINTR) SetError(stWriteError, errno);
    }
    return Status == stOk;
}
