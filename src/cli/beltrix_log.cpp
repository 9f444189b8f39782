// beltrix-log: scans drives into log files and lists log files, without the screen.
// The scan and the file are exactly those of the program's Log Disk command.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/disk_log.h"
#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "host/code_page.h"
#include "host/dos_file.h"
#include "host/dos_names.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "platform/core/collections.h"
#include "platform/core/streams.h"

namespace {

constexpr const char* HelpText =
    "Usage: beltrix-log scan [--force] DRIVE FILE.LOG\n"
    "       beltrix-log list FILE.LOG\n"
    "\n"
    "Catalogues drives and reads catalogues of beltrix without the screen.\n"
    "\n"
    "  scan   Reads the whole tree of DRIVE (a letter of the drive table, with or\n"
    "         without its colon, e.g. D or D:) as the Log Disk command does, and saves\n"
    "         it as the log file FILE.LOG (a host path). The log records its own name:\n"
    "         the file's DOS path when it lies on a mapped drive, else its full host\n"
    "         path (cut to 79 characters). An existing file is kept unless --force is\n"
    "         given; the old file is replaced only once the new one is complete. The\n"
    "         log is written as FILE.LOG.partial-XXXXXX and then renamed; without\n"
    "         --force a file that appears at FILE.LOG during the scan is kept.\n"
    "  list   Prints a log file: a first line with the volume label, the drive and\n"
    "         the log name, then one line per entry, depth first in catalogue order,\n"
    "         with tab-separated fields: full DOS path, attribute byte in hex, date\n"
    "         (YYYY-MM-DD), time (HH:MM:SS), size in bytes, and the note if it has one.\n"
    "         Texts are converted from code page 437 to UTF-8.\n"
    "\n"
    "Drives come from BELTRIX_DRIVES (e.g. \"C=/home/ann;D=/srv/disk1.img\"), else the\n"
    "defaults: C: is the working directory (none when it was deleted), D: onwards\n"
    "the mounted filesystems. A path that is neither a folder nor a FAT image is no\n"
    "drive.\n"
    "\n"
    "Exit status: 0 success; 1 an error (missing or unreadable file, not a log file,\n"
    "damaged log file, not a regular file, unknown drive, not a FAT image or folder,\n"
    "file exists, cannot write); 2 wrong usage.\n";

int Usage(const char* Problem) {
    std::fprintf(stderr, "beltrix-log: %s\nTry 'beltrix-log --help'.\n", Problem);
    return 2;
}

int Fail(const std::string& Message) {
    std::fprintf(stderr, "beltrix-log: %s\n", Message.c_str());
    return 1;
}

// The DOS path a file at HostPath has, or will have once it is made there: a new name
// takes the alias that the other names of its directory leave it.
std::optional<std::string> DosPathOf(const std::string& HostPath) {
    if (auto Dos = HostToDosPath(HostPath)) return Dos;
    const size_t Slash = HostPath.rfind('/');
    if (Slash == std::string::npos) return std::nullopt;
    const std::string Dir = Slash == 0 ? "/" : HostPath.substr(0, Slash);
    const std::string Base = HostPath.substr(Slash + 1);
    auto DirDos = HostToDosPath(Dir);
    if (!DirDos) return std::nullopt;
    std::vector<std::string> Names{Base};
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(Dir, Ec)) Names.push_back(E.path().filename().string());
    if (Ec) return std::nullopt;
    std::sort(Names.begin(), Names.end());
    Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
    const auto Aliases = AssignShortNames(Names);
    const size_t At = size_t(std::lower_bound(Names.begin(), Names.end(), Base) - Names.begin());
    if (At >= Aliases.size() || Aliases[At].empty()) return std::nullopt;
    return *DirDos + (DirDos->back() == '\\' ? "" : "\\") + Aliases[At];
}

// What the log records as its own name: the DOS path of the written file where a
// drive holds it, else the host path, in the code page the program shows.
std::string LogNameFor(const std::string& HostPath) {
    if (auto Dos = DosPathOf(HostPath)) return *Dos;
    std::string Name = Utf8ToCp437Lossy(HostPath);
    if (Name.size() > 79) Name.resize(79);
    return Name;
}

std::string ExistsText(const std::string& File) { return File + ": file exists (use --force to replace it)"; }

int Scan(std::string_view DriveArg, const std::string& File, bool Force) {
    const bool HasColon = DriveArg.size() == 2 && DriveArg[1] == ':';
    if ((DriveArg.size() != 1 && !HasColon) || !std::isalpha(static_cast<unsigned char>(DriveArg[0])))
        return Usage(("not a drive letter: " + std::string(DriveArg)).c_str());
    const char Letter = char(std::toupper(static_cast<unsigned char>(DriveArg[0])));
    if (const TDriveState State = ProbeDrive(Letter); State != TDriveState::Present)
        return Fail(DriveStateText(Letter, State));

    // Everything that can be known before the scan is checked before it, so that a
    // scan of a large drive does not run to its end only to fail. The file is written
    // under another name and renamed at the end: without --force, that rename fails if
    // a file appeared meanwhile, and the other file is kept.
    const TLogReplace Replace = Force ? TLogReplace::Allowed : TLogReplace::Never;
    const TLogSaveResult Where = ResolveLogTarget(File);
    if (!Where) return Fail(Where.Reason);
    const TLogSaveResult Checked = CheckLogTarget(Where.HostPath, Replace);
    if (Checked.Code == TLogSaveResult::TCode::Exists) return Fail(ExistsText(File));
    if (!Checked) return Fail(Checked.Reason);

    TDiskLog Disk(Letter);
    Disk.LogName.Assign(LogNameFor(Where.HostPath));
    const TLogSaveResult Saved = WriteLogFile(Disk, Where.HostPath, Replace);
    if (Saved.Code == TLogSaveResult::TCode::Exists)
        return Fail(File + ": a file of that name appeared during the scan and is kept (use --force to replace it)");
    if (!Saved) return Fail(Saved.Reason);
    return 0;
}

// Collects output and writes it in large pieces.
class TOut {
public:
    ~TOut() { Flush(); }
    void Add(std::string_view S) {
        Buf += S;
        if (Buf.size() > 1 << 16) Flush();
    }
    void Flush() {
        if (!Buf.empty()) std::fwrite(Buf.data(), 1, Buf.size(), stdout);
        Buf.clear();
    }

private:
    std::string Buf;
};

void ListEntries(const TEntryCollection* C, std::string& Path, TOut& Out) {
    if (C == nullptr) return;
    for (const TLogEntry& E : *C) {
        const size_t Keep = Path.size();
        Path += E.Name.Text();
        const DateTime T = UnpackTime(E.Time);
        char Fields[96];
        std::snprintf(Fields, sizeof Fields, "\t%02X\t%04u-%02u-%02u\t%02u:%02u:%02u\t%d", E.Attr, T.Year, T.Month,
                      T.Day, T.Hour, T.Min, T.Sec, int(E.Size));
        Out.Add(Cp437ToUtf8(Path));
        Out.Add(Fields);
        if (E.HasNote()) {
            Out.Add("\t");
            Out.Add(Cp437ToUtf8(E.Note()));
        }
        Out.Add("\n");
        if (E.SubDir) {
            Path += '\\';
            ListEntries(E.SubDir, Path, Out);
        }
        Path.resize(Keep);
    }
}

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

int List(const std::string& File) {
    if (const std::string Why = NotAFileToRead(File); !Why.empty()) return Fail(Why);
    TBufStream S(File, StreamMode::OpenRead, 64 * 1024);
    if (S.Status != stOk) return Fail(File + ": cannot open: " + std::strerror(S.ErrorInfo));
    LogReadResult Why;
    auto Disk = ReadDiskLog(S, &Why);
    switch (Why) {
    case LogReadResult::Ok: break;
    case LogReadResult::CannotOpen: return Fail(File + ": cannot read");
    case LogReadResult::NotLog: return Fail(File + ": not a log file");
    case LogReadResult::Damaged: return Fail(File + ": damaged log file");
    case LogReadResult::NoMemory: return Fail(File + ": not enough memory");
    }
    TOut Out;
    Out.Add(Cp437ToUtf8(Disk->VolumeLabel.Text()) + "\t" + Cp437ToUtf8(Disk->Drive.Text()) + "\t" +
            Cp437ToUtf8(Disk->LogName.Text()) + "\n");
    std::string Path = std::string(Disk->Drive.Text()) + "\\";
    ListEntries(Disk->Root, Path, Out);
    Out.Flush();
    if (std::fflush(stdout) != 0) return Fail(std::string("cannot write the listing: ") + std::strerror(errno));
    return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    std::vector<std::string> Args(Argv + 1, Argv + Argc);
    for (const auto& A : Args)
        if (A == "--help" || A == "-h") {
            std::fputs(HelpText, stdout);
            return 0;
        }
    if (Args.empty()) return Usage("no command given");
    RegisterObjects();
    RegisterCatalogTypes();

    const std::string Command = Args[0];
    bool Force = false;
    std::vector<std::string> Operands;
    for (size_t I = 1; I < Args.size(); ++I) {
        if (Args[I] == "--force" && Command == "scan") Force = true;
        else if (Args[I] == "--") Operands.insert(Operands.end(), Args.begin() + long(I) + 1, Args.end()), I = Args.size();
        else if (Args[I].size() > 1 && Args[I][0] == '-') return Usage(("unknown option " + Args[I]).c_str());
        else Operands.push_back(Args[I]);
    }
    if (Command == "scan") {
        if (Operands.size() != 2) return Usage("scan takes a drive and a file name");
        return Scan(Operands[0], Operands[1], Force);
    }
    if (Command == "list") {
        if (Operands.size() != 1) return Usage("list takes one file name");
        return List(Operands[0]);
    }
    return Usage(("unknown command " + Command).c_str());
}
