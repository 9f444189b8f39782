// beltrix-log: scans drives into log files, lists and searches log files, without the
// screen. The scan and the file are exactly those of the program's Log Disk command,
// the search that of its Search command.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_save.h"
#include "catalog/disk_log.h"
#include "catalog/drive_scan.h"
#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "catalog/log_with_names.h"
#include "cli/log_listing.h"
#include "cli/search_command.h"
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
    "       beltrix-log list FILE.LOG [--long]\n"
    "       beltrix-log search [LOGSMASK [FILESMASK [COMMAND]]] [--long]\n"
    "\n"
    "Catalogues drives and reads and searches catalogues of beltrix without the screen.\n"
    "\n"
    "  scan   Reads the whole tree of DRIVE (a letter of the drive table, with or\n"
    "         without its colon, e.g. D or D:) as the Log Disk command does, and saves\n"
    "         it as the log file FILE.LOG (a host path). The log records its own name:\n"
    "         the file's DOS path when it lies on a mapped drive, else its full host\n"
    "         path (cut to 79 characters). An existing file is kept unless --force is\n"
    "         given; the old file is replaced only once the new one is complete. The\n"
    "         log is written as FILE.LOG.partial-XXXXXX and then renamed; without\n"
    "         --force a file that appears at FILE.LOG during the scan is kept.\n"
    "         Beside the log it writes FILE.LNM, its companion: the real names (as the\n"
    "         disk has them, UTF-8) of the entries whose 8.3 names differ, and the\n"
    "         sizes of files over 2 GB. A companion that cannot be written leaves the\n"
    "         log saved without it, says so, and exits with 1.\n"
    "  list   Prints a log file: a first line with the volume label, the drive and\n"
    "         the log name, then one line per entry, depth first in catalogue order,\n"
    "         with tab-separated fields: full DOS path, attribute byte in hex, date\n"
    "         (YYYY-MM-DD), time (HH:MM:SS), size in bytes, and the note if it has one.\n"
    "         Texts are converted from code page 437 to UTF-8. With --long, the real\n"
    "         path (\"D:/docs/letter to ann.txt\", \"/\" between the names) stands in\n"
    "         place of the DOS path and the size is the size in full, from the\n"
    "         companion FILE.LNM; in a real name \\ is written \\\\, a tab \\t, a\n"
    "         newline \\n, a carriage return \\r, and other control bytes and bytes\n"
    "         that are not UTF-8 \\xHH. A companion that is stale (the log changed),\n"
    "         damaged or not one is ignored with a line on standard error.\n"
    "%s"
    "\n"
    "Drives come from BELTRIX_DRIVES (e.g. \"C=/home/ann;D=/srv/disk1.img\"), else the\n"
    "defaults: C: is the working directory (none when it was deleted), D: onwards\n"
    "the mounted filesystems. A path that is neither a folder nor a FAT image, or an\n"
    "image you may not read, is no drive.\n"
    "\n"
    "Exit status: 0 success (for search: it ran, whatever it found); 1 an error\n"
    "(missing or unreadable file, not a log file, damaged log file, not a regular file,\n"
    "unknown drive, not a FAT image or folder, a drive or root directory that cannot be\n"
    "read, file exists, cannot write, a folder of the drive that could not be opened for\n"
    "want of file handles); 2 wrong usage.\n";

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

// One line on standard error for each directory the catalogue could not take whole.
class TCutDirectoryWarning : public TScanObserver {
public:
    void DirectoryCut(std::string_view DosPath, size_t Entries, size_t Kept) override {
        std::fprintf(stderr, "%s: %zu entries, the first %zu catalogued\n", Cp437ToUtf8(DosPath).c_str(), Entries,
                     Kept);
    }
};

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

    TCutDirectoryWarning Warning;
    TScanSettings Settings;
    Settings.Observer = &Warning;
    std::optional<TDiskLog> Disk;
    try {
        Disk.emplace(Letter, Settings);
    } catch (const TDriveUnreadable& Unreadable) {
        return Fail(Unreadable.what());
    } catch (const TScanFailure& F) {
        return Fail(Cp437ToUtf8(F.DosPath) + ": cannot open: " + std::strerror(F.Error) + " (nothing saved)");
    }
    Disk->LogName.Assign(LogNameFor(Where.HostPath));
    const TCatalogSaveResult Saved = SaveCatalog(*Disk, Where.HostPath, Replace);
    if (Saved.Log.Code == TLogSaveResult::TCode::Exists)
        return Fail(File + ": a file of that name appeared during the scan and is kept (use --force to replace it)");
    if (!Saved) return Fail(Saved.Log.Reason);
    if (!Saved.NamesSaved) return Fail(File + ": " + NamesNotSavedText(Saved));
    return 0;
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

int List(const std::string& File, bool Long) {
    if (const std::string Why = NotAFileToRead(File); !Why.empty()) return Fail(Why);
    TBufStream S(File, StreamMode::OpenRead, 64 * 1024);
    if (S.Status != stOk) return Fail(File + ": cannot open: " + std::strerror(S.ErrorInfo));
    LogReadResult Why;
    TNamesOutcome Names;
    auto Disk = Long ? ReadLogAndNames(S, File, &Why, &Names) : ReadDiskLog(S, &Why);
    switch (Why) {
        case LogReadResult::Ok:
            break;
        case LogReadResult::CannotOpen:
            return Fail(File + ": cannot read");
        case LogReadResult::NotLog:
            return Fail(File + ": not a log file");
        case LogReadResult::Damaged:
            return Fail(File + ": damaged log file");
        case LogReadResult::NoMemory:
            return Fail(File + ": not enough memory");
    }
    // A reader that goes away (a pipe closed early) or a file size limit is a failed
    // write like any other: reported, with status 1, rather than the end of the
    // program by SIGPIPE or SIGXFSZ.
    if (Names.Ignored()) std::fprintf(stderr, "beltrix-log: %s\n", NamesIgnoredText(Names).c_str());
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (const int Error = WriteLogListing(*Disk, STDOUT_FILENO, Long))
        return Fail(std::string("cannot write the listing: ") + std::strerror(Error));
    return 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    std::vector<std::string> Args(Argv + 1, Argv + Argc);
    for (const auto& A : Args)
        if (A == "--help" || A == "-h") {
            std::printf(HelpText, SearchHelpText);
            return 0;
        }
    if (Args.empty()) return Usage("no command given");
    RegisterObjects();
    RegisterCatalogTypes();

    const std::string Command = Args[0];
    bool Force = false, Long = false;
    std::vector<std::string> Operands;
    for (size_t I = 1; I < Args.size(); ++I) {
        if (Args[I] == "--force" && Command == "scan")
            Force = true;
        else if (Args[I] == "--long" && (Command == "list" || Command == "search"))
            Long = true;
        else if (Args[I] == "--")
            Operands.insert(Operands.end(), Args.begin() + long(I) + 1, Args.end()), I = Args.size();
        else if (Args[I].size() > 1 && Args[I][0] == '-')
            return Usage(("unknown option " + Args[I]).c_str());
        else
            Operands.push_back(Args[I]);
    }
    if (Command == "scan") {
        if (Operands.size() != 2) return Usage("scan takes a drive and a file name");
        return Scan(Operands[0], Operands[1], Force);
    }
    if (Command == "list") {
        if (Operands.size() != 1) return Usage("list takes one file name");
        return List(Operands[0], Long);
    }
    if (Command == "search") return SearchCommand(Operands, Long);
    return Usage(("unknown command " + Command).c_str());
}
