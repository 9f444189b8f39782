// beltrix-log: scans drives into log files, lists and searches log files, without the
// screen. The scan and the file are exactly those of the program's Log Disk command,
// the search that of its Search command.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/disk_log.h"
#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "cli/search_command.h"
#include "host/code_page.h"
#include "host/dos_file.h"
#include "host/dos_types.h"
#include "host/drives.h"
#include "platform/core/collections.h"
#include "platform/core/streams.h"

namespace {

constexpr const char* HelpText =
    "Usage: beltrix-log scan [--force] DRIVE FILE.LOG\n"
    "       beltrix-log list FILE.LOG\n"
    "       beltrix-log search [LOGSMASK [FILESMASK [COMMAND]]]\n"
    "\n"
    "Catalogues drives and reads and searches catalogues of beltrix without the screen.\n"
    "\n"
    "  scan   Reads the whole tree of DRIVE (a letter of the drive table, with or\n"
    "         without its colon, e.g. D or D:) as the Log Disk command does, and saves\n"
    "         it as the log file FILE.LOG (a host path). The log records its own name:\n"
    "         the file's DOS path when it lies on a mapped drive, else its full host\n"
    "         path (cut to 79 characters). An existing file is kept unless --force is\n"
    "         given; the old file is replaced only once the new one is complete.\n"
    "  list   Prints a log file: a first line with the volume label, the drive and\n"
    "         the log name, then one line per entry, depth first in catalogue order,\n"
    "         with tab-separated fields: full DOS path, attribute byte in hex, date\n"
    "         (YYYY-MM-DD), time (HH:MM:SS), size in bytes, and the note if it has one.\n"
    "         Texts are converted from code page 437 to UTF-8.\n"
    "%s"
    "\n"
    "Drives come from BELTRIX_DRIVES (e.g. \"C=/home/ann;D=/srv/disk1.img\"), else the\n"
    "defaults: C: is the working directory, D: onwards the mounted filesystems.\n"
    "\n"
    "Exit status: 0 success (for search: it ran, whatever it found); 1 an error\n"
    "(missing or unreadable file, not a log file, damaged log file, unknown drive, file\n"
    "exists, cannot write); 2 wrong usage.\n";

int Usage(const char* Problem) {
    std::fprintf(stderr, "beltrix-log: %s\nTry 'beltrix-log --help'.\n", Problem);
    return 2;
}

int Fail(const std::string& Message) {
    std::fprintf(stderr, "beltrix-log: %s\n", Message.c_str());
    return 1;
}

// What the log records as its own name: the DOS path of the written file where a
// drive holds it, else the host path, in the code page the program shows.
std::string LogNameFor(const std::string& HostPath) {
    if (auto Dos = HostToDosPath(HostPath)) return *Dos;
    std::string Name = Utf8ToCp437Lossy(HostPath);
    if (Name.size() > 79) Name.resize(79);
    return Name;
}

int Scan(std::string_view DriveArg, const std::string& File, bool Force) {
    const bool HasColon = DriveArg.size() == 2 && DriveArg[1] == ':';
    if ((DriveArg.size() != 1 && !HasColon) || !std::isalpha(static_cast<unsigned char>(DriveArg[0])))
        return Usage(("not a drive letter: " + std::string(DriveArg)).c_str());
    const char Letter = char(std::toupper(static_cast<unsigned char>(DriveArg[0])));
    const std::string DriveText = std::string(1, Letter) + ":";
    if (!DriveHostPath(Letter)) return Fail("unknown drive " + DriveText + " (not in the drive table)");
    if (!DriveExists(Letter)) return Fail("drive " + DriveText + " is not present");

    // Through symbolic links to the file they name: that file is replaced, the link
    // stays, and the log's name is the replaced file's.
    std::error_code Ec;
    const std::string Target = std::filesystem::weakly_canonical(std::filesystem::absolute(File, Ec), Ec).string();
    if (Ec) return Fail(File + ": " + Ec.message());
    struct stat St {};
    const bool Exists = ::lstat(Target.c_str(), &St) == 0;
    if (Exists && S_ISDIR(St.st_mode)) return Fail(File + ": is a directory");
    // The save renames a new file over the old one: a device or a fifo would be
    // replaced, not written to.
    if (Exists && !S_ISREG(St.st_mode)) return Fail(File + ": not a regular file");
    if (Exists && !Force) return Fail(File + ": file exists (use --force to replace it)");

    TDiskLog Disk(Letter);

    // The file's DOS name (an alias, perhaps) is only known once it exists: a new file
    // is first created empty, and removed again if the save fails.
    bool Placed = false;
    if (!Exists) {
        const int Fd = OpenFile(Target, OpenMode::Create);
        if (Fd < 0) return Fail(File + ": cannot create: " + std::strerror(errno));
        ::close(Fd);
        Placed = true;
    }
    Disk.LogName.Assign(LogNameFor(Target));
    std::string Why;
    if (!SaveDiskLog(Disk, Target, &Why)) {
        if (Placed) DeleteFile(Target);
        return Fail(Why);
    }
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

int List(const std::string& File) {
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
            std::printf(HelpText, SearchHelpText);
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
    if (Command == "search") return SearchCommand(Operands);
    return Usage(("unknown command " + Command).c_str());
}
