#include "cli/log_input.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "catalog/log_with_names.h"
#include "host/code_page.h"
#include "host/dos_file.h"
#include "platform/core/streams.h"
#include "search/walk/search_logs.h"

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

TNamedLog ReadNamedLog(const std::string& File, bool WithNames) {
    TNamedLog R;
    if (R.Problem = NotAFileToRead(File); !R.Problem.empty()) {
        R.Why = LogReadResult::CannotOpen;
        return R;
    }
    TBufStream S(File, StreamMode::OpenRead, 64 * 1024);
    if (S.Status != stOk) {
        R.Why = LogReadResult::CannotOpen;
        R.Problem = File + ": cannot open: " + std::strerror(S.ErrorInfo);
        return R;
    }
    if (WithNames) {
        TNamesOutcome Names;
        R.Disk = ReadLogAndNames(S, File, &R.Why, &Names);
        if (Names.Ignored()) R.NamesNotice = NamesIgnoredText(Names);
    } else {
        R.Disk = ReadDiskLog(S, &R.Why);
    }
    switch (R.Why) {
        case LogReadResult::Ok:
            break;
        case LogReadResult::CannotOpen:
            R.Problem = File + ": cannot read";
            break;
        case LogReadResult::NotLog:
            R.Problem = File + ": not a log file";
            break;
        case LogReadResult::Damaged:
            R.Problem = File + ": damaged log file";
            break;
        case LogReadResult::NoMemory:
            R.Problem = File + ": not enough memory";
            break;
    }
    return R;
}

TNamedLog ReadFoundLog(const TSearchedFile& File, bool WithNames) {
    TNamedLog R;
    if (WithNames) {
        TNamesOutcome Names;
        R.Disk = ReadLogAndNames(File.Path, &R.Why, &Names);
        if (Names.Ignored()) R.NamesNotice = NamesIgnoredText(Names);
    } else {
        R.Disk = ReadLogFile(File.Path, &R.Why);
    }
    const std::string Name = Cp437ToUtf8(File.Path);
    switch (R.Why) {
        case LogReadResult::Ok:
            break;
        case LogReadResult::CannotOpen:
            R.Problem = Name + ": cannot read";
            break;
        case LogReadResult::NotLog:
            R.Problem = Name + ": not a log file, left out";
            break;
        case LogReadResult::Damaged:
            R.Problem = Name + ": damaged log file";
            break;
        case LogReadResult::NoMemory:
            R.Problem = Name + ": not enough memory";
            break;
    }
    return R;
}

TLogSource SourceOf(std::string Log, const TDiskLog& Disk) {
    return {std::move(Log), Cp437ToUtf8(Disk.VolumeLabel.Text()), Cp437ToUtf8(Disk.LogName.Text())};
}
