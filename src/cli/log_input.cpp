/*
 * Turns a file name, or a file the search found, into a catalogue together with the texts a
 * command shows the user. A named file is looked at with stat, then opened as a stream and read; a
 * found one goes to the readers by its path at once. Both ways leave the outcome in Why and, when
 * that is not Ok, a message in Problem. SourceOf prepares the origin that records carry, its two
 * forms meeting in the one that converts to UTF-8.
 */
#include "cli/log_input.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "catalog/log_with_names.h"
#include "host/code_page.h"
#include "host/dos_file.h"
#include "platform/core/streams.h"
#include "search/walk/search_logs.h"

std::string NotAFileToRead(const std::string& File) {
    std::string Host = File;
    // Only a letter and a colon, as in C:\A.LOG, ask the drive table; if it has no answer, the
    // name is tried as a host path.
    if (File.size() >= 2 && File[1] == ':' && std::isalpha(static_cast<unsigned char>(File[0])))
        if (auto Resolved = DosToHostPath(File)) Host = *Resolved;
    struct stat St {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(Host.c_str(), &St) != 0 || S_ISREG(St.st_mode)) return {};
    return File + (S_ISDIR(St.st_mode) ? ": is a directory" : ": not a regular file");
}

std::string LogProblem(const std::string& File, LogReadResult Why) {
    switch (Why) {
        case LogReadResult::Ok:
            break;
        case LogReadResult::CannotOpen:
            return File + ": cannot read";
        case LogReadResult::NotLog:
            return File + ": not a log file";
        case LogReadResult::Damaged:
            return File + ": damaged log file";
        case LogReadResult::NoMemory:
            return File + ": not enough memory";
    }
    return {};
}

TNamedLog ReadNamedLog(const std::string& File, bool WithNames) {
    TNamedLog R;
    if (R.Problem = NotAFileToRead(File); !R.Problem.empty()) {
        // Why starts as Ok, so each early return has to set it.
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
    // Problem depends on Why alone: an ignored companion leaves a notice, not a failure.
    R.Problem = LogProblem(File, R.Why);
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
    // For the messages only; the reads above take the path in its own code page.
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
    return SourceOf(std::move(Log), Disk.VolumeLabel.Text(), Disk.LogName.Text());
}

TLogSource SourceOf(std::string Log, std::string_view VolumeLabel, std::string_view LogName) {
    return {std::move(Log), Cp437ToUtf8(VolumeLabel), Cp437ToUtf8(LogName)};
}
