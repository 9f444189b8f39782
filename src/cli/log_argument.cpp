#include "cli/log_argument.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "catalog/log_file.h"
#include "host/dos_file.h"
#include "platform/core/streams.h"

namespace {

// Why File cannot be read as a log, found without opening it: a fifo would be waited
// on for ever, a device read without end. Empty when it is a regular file or cannot be
// looked at (the stream's own open then says why).
std::string NotAFileToRead(const std::string& File) {
    std::string Host = File;
    if (File.size() >= 2 && File[1] == ':' && std::isalpha(static_cast<unsigned char>(File[0])))
        if (auto Resolved = DosToHostPath(File)) Host = *Resolved;
    struct stat St {};
    if (::stat(Host.c_str(), &St) != 0 || S_ISREG(St.st_mode)) return {};
    return File + (S_ISDIR(St.st_mode) ? ": is a directory" : ": not a regular file");
}

}  // namespace

std::unique_ptr<TDiskLog> ReadLogArgument(const std::string& File, std::string& Error) {
    if (Error = NotAFileToRead(File); !Error.empty()) return nullptr;
    TBufStream S(File, StreamMode::OpenRead, 64 * 1024);
    if (S.Status != stOk) {
        Error = File + ": cannot open: " + std::strerror(S.ErrorInfo);
        return nullptr;
    }
    LogReadResult Why;
    auto Disk = ReadDiskLog(S, &Why);
    switch (Why) {
        case LogReadResult::Ok:
            return Disk;
        case LogReadResult::CannotOpen:
            Error = File + ": cannot read";
            break;
        case LogReadResult::NotLog:
            Error = File + ": not a log file";
            break;
        case LogReadResult::Damaged:
            Error = File + ": damaged log file";
            break;
        case LogReadResult::NoMemory:
            Error = File + ": not enough memory";
            break;
    }
    return nullptr;
}
