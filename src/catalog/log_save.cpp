#include "catalog/log_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/dos_file.h"
#include "platform/core/streams.h"

namespace {

// A buffered file stream that can also push its data to the disk.
class TSyncStream : public TBufStream {
public:
    using TBufStream::TBufStream;
    bool Sync() {
        Flush();
        if (Status != stOk) return false;
        if (::fsync(Handle) != 0) {
            Error(stWriteError, errno);
            return false;
        }
        return true;
    }
};

bool Fail(std::string* Error, std::string Text) {
    if (Error) *Error = std::move(Text);
    return false;
}

std::string DirectoryOf(const std::string& HostPath) {
    const size_t Slash = HostPath.rfind('/');
    if (Slash == std::string::npos) return ".";
    return Slash == 0 ? "/" : HostPath.substr(0, Slash);
}

}  // namespace

bool SaveDiskLog(const TDiskLog& Disk, std::string_view FileName, std::string* Error) {
    std::string Target(FileName);
    const bool IsDos = FileName.size() >= 2 && FileName[1] == ':' &&
                       ((FileName[0] >= 'A' && FileName[0] <= 'Z') || (FileName[0] >= 'a' && FileName[0] <= 'z'));
    if (IsDos) {
        auto Host = DosToHostPath(FileName);
        if (!Host) return Fail(Error, "no such directory, or the drive cannot be written");
        Target = *Host;
    }
    if (Target.empty()) return Fail(Error, "no file name");

    // A name of our own beside the target, created exclusively so that nothing else is
    // overwritten; it gets the mode a newly created file would get.
    std::string Temp = Target + ".XXXXXX";
    const int Fd = ::mkstemp(Temp.data());
    if (Fd < 0) return Fail(Error, "cannot create a file in " + DirectoryOf(Target) + ": " + std::strerror(errno));
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    ::fchmod(Fd, 0666 & ~Mask);
    ::close(Fd);

    int Status = stOk, Info = 0;
    {
        TSyncStream S(Temp, StreamMode::Create, 64 * 1024);
        S.Put(&Disk);
        if (S.Status == stOk) S.Sync();
        Status = S.Status;
        Info = S.ErrorInfo;
    }
    if (Status != stOk) {
        ::unlink(Temp.c_str());
        if (Status == stPutError) return Fail(Error, "the catalogue's stream types are not registered");
        return Fail(Error, "cannot write " + Target + ": " + std::strerror(Info != 0 ? Info : EIO));
    }
    if (::rename(Temp.c_str(), Target.c_str()) != 0) {
        const int E = errno;
        ::unlink(Temp.c_str());
        return Fail(Error, "cannot replace " + Target + ": " + std::strerror(E));
    }
    return true;
}
