// beltrix-log: scans drives into log files, lists, searches and compares log files and
// finds the files they share, without the screen. The scan and the file are exactly
// those of the program's Log Disk command, the search that of its Search command.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_save.h"
#include "catalog/disk_log.h"
#include "catalog/drive_scan.h"
#include "catalog/log_save.h"
#include "catalog/scan_notes.h"
#include "catalog/scan_to_log.h"
#include "cli/command_options.h"
#include "cli/diff_command.h"
#include "cli/dups_command.h"
#include "cli/list_command.h"
#include "cli/note_command.h"
#include "cli/scan_notes.h"
#include "cli/scan_report.h"
#include "cli/search_command.h"
#include "host/code_page.h"
#include "host/dos_file.h"
#include "host/dos_names.h"
#include "host/drives.h"
#include "host/program_files.h"
#include "platform/core/collections.h"

namespace {

// The text is a printf format, so a literal percent is written twice ("%%25" prints as "%25"). The
// placeholders near the end take the help texts of search, note, diff and dups, then that of the
// record options, in the order in which main passes them; a placeholder added, removed or moved
// here needs the same change in that call.
constexpr const char* HelpText =
    "Usage: beltrix-log scan [--force] [--quiet] DRIVE FILE.LOG\n"
    "       beltrix-log list [FILTERS] [--format F] [--long] FILE.LOG\n"
    "       beltrix-log search [FILTERS] [--format F] [--notes TEXT] [--long] [LOGSMASK [FILESMASK [COMMAND]]]\n"
    "       beltrix-log diff [FILTERS] [--format F] [--all] OLD.LOG NEW.LOG\n"
    "       beltrix-log dups [FILTERS] [--format F] [--all] [--by-size] [--unique] [LOGS...]\n"
    "       beltrix-log note [--clear] FILE.LOG PATH [TEXT]\n"
    "       beltrix-log --help | --version\n"
    "\n"
    "Catalogues drives and reads and searches catalogues of beltrix without the screen.\n"
    "\n"
    "  scan   Reads the whole tree of DRIVE (a letter of the drive table, with or\n"
    "         without its colon, e.g. D or D:) as the Log Disk command does, and saves\n"
    "         it as the log file FILE.LOG (a host path). The log records its own name:\n"
    "         the file's DOS path when it lies on a mapped drive, else its full host\n"
    "         path (cut to 79 characters). An existing file is kept unless --force is\n"
    "         given; the old file is replaced only once the new one is complete. The\n"
    "         log is written while the drive is read, in the same small memory for any\n"
    "         drive, as FILE.LOG.partial-XXXXXX, and then renamed; without --force a\n"
    "         file that appears at FILE.LOG during the scan is kept. The notes\n"
    "         of a log replaced with --force go to the same entries of the new one (the\n"
    "         same real path where the old log has its companion, else the same DOS\n"
    "         path); those whose entries are gone are named on standard error and\n"
    "         added to FILE.LOG.orphaned-notes.txt. Each folder catalogued in part\n"
    "         (more than 16380 entries, or too deep for a DOS path of 255 characters)\n"
    "         is named on standard error. A scan that runs out of memory saves nothing\n"
    "         and fails. When standard error is a terminal, a line there counts the\n"
    "         folders and files read so far and shows the folder being read; --quiet\n"
    "         turns it off. Beside the log it writes FILE.LNM, its companion: the real\n"
    "         names (as the disk has them, UTF-8) of the entries whose 8.3 names\n"
    "         differ, and the sizes of files over 2 GB. A companion that cannot be\n"
    "         written leaves the log saved without it, says so, and exits with 1.\n"
    "  list   Prints a log file: a first line with the volume label, the drive and\n"
    "         the log name, then one line per entry, depth first in catalogue order,\n"
    "         with tab-separated fields: full DOS path, attribute byte in hex, date\n"
    "         (YYYY-MM-DD), time (HH:MM:SS), size in bytes, and the note if it has one.\n"
    "         Texts are converted from code page 437 to UTF-8, a control byte (tab,\n"
    "         line end) to the graphic the PC shows for it; NUL, a \"%%\" that two hex\n"
    "         digits follow and, inside a name, \"\\\" are printed as %%00, %%25 and %%5C,\n"
    "         so that every line splits at its tabs into the same fields and every path\n"
    "         at its \"\\\" into the same names. A date and time that is no real one\n"
    "         (a zero date word, month 13, hour 25) is printed as the two packed words\n"
    "         in hex, 0x0000 and 0x0000. With --format csv or json, a record per entry:\n"
    "         log, label, log_name and the entry's fields. With --long, the real\n"
    "         path (\"D:/docs/letter to ann.txt\", \"/\" between the names) stands in\n"
    "         place of the DOS path and the size is the size in full, from the\n"
    "         companion FILE.LNM; in a real name \\ is written \\\\, a tab \\t, a\n"
    "         newline \\n, a carriage return \\r, and other control bytes and bytes\n"
    "         that are not UTF-8 \\xHH. A companion that is stale (the log changed),\n"
    "         damaged or not one is ignored with a line on standard error.\n"
    "%s%s%s%s"
    "\n"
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
    "want of file handles, not enough memory; for search with --format, a damaged or\n"
    "unreadable log); 2 wrong usage (one line on standard error). diff and dups: 0\n"
    "nothing to report, 1 differences or groups listed, 2 wrong usage, a log that\n"
    "cannot be read or output that cannot be written.\n";

int Usage(const std::string& Problem) { return UsageError(Problem); }

int Fail(const std::string& Message) { return Failure(Message); }

// The DOS path a file at HostPath has, or will have once it is made there: a new name
// takes the alias that the other names of its directory leave it.
std::optional<std::string> DosPathOf(const std::string& HostPath) {
    // A path that maps as it stands is answered here. Otherwise it is split at its last slash: the
    // directory must map by itself, and the alias of the last name is worked out from a listing of
    // that directory, as if the file were already in it. A path without a slash, or a directory
    // that does not map, gives no DOS path.
    if (auto Dos = HostToDosPath(HostPath)) return Dos;
    const size_t Slash = HostPath.rfind('/');
    if (Slash == std::string::npos) return std::nullopt;
    const std::string Dir = Slash == 0 ? "/" : HostPath.substr(0, Slash);
    const std::string Base = HostPath.substr(Slash + 1);
    auto DirDos = HostToDosPath(Dir);
    if (!DirDos) return std::nullopt;
    // The new name goes in with the names already present, so that AssignShortNames sees the
    // clashes between them. If the file exists already, the listing gives its name a second time,
    // and the duplicate is dropped after the sort.
    std::vector<std::string> Names{Base};
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(Dir, Ec)) Names.push_back(E.path().filename().string());
    // A directory that cannot be opened gives an empty loop and sets the error code, so without
    // this test the name would get an alias as if it were alone there.
    if (Ec) return std::nullopt;
    // std::unique drops only neighbours and lower_bound needs a sorted range, so the sort comes
    // first; the aliases are then read at the index their name has in this list.
    std::sort(Names.begin(), Names.end());
    Names.erase(std::unique(Names.begin(), Names.end()), Names.end());
    const auto Aliases = AssignShortNames(Names);
    const size_t At = size_t(std::lower_bound(Names.begin(), Names.end(), Base) - Names.begin());
    if (At >= Aliases.size() || Aliases[At].empty()) return std::nullopt;
    // The separator is added only where the directory's path does not end in one: with the alias
    // A.LOG, "D:\" gives "D:\A.LOG" and "D:\LOGS" gives "D:\LOGS\A.LOG".
    return *DirDos + (DirDos->back() == '\\' ? "" : "\\") + Aliases[At];
}

// What the log records as its own name: the DOS path of the written file where a
// drive holds it, else the host path, in the code page the program shows.
std::string LogNameFor(const std::string& HostPath) {
    if (auto Dos = DosPathOf(HostPath)) return *Dos;
    std::string Name = Utf8ToCp437Lossy(HostPath);
    // The cut comes after the conversion: a character of code page 437 is one byte, so 79 bytes
    // are 79 characters and none is split, which a cut of the UTF-8 text could do. A DOS path is
    // returned above without this cut.
    if (Name.size() > 79) Name.resize(79);
    return Name;
}

std::string ExistsText(const std::string& File) { return File + ": file exists (use --force to replace it)"; }

// Checks the drive argument, the drive and the target in turn, then scans and saves in one of two
// ways and turns the outcome into an exit status: 2 for a bad drive argument, 1 for the other
// failures found here. The work is done on the resolved host path, while File, as the user typed
// it, serves for messages.
int Scan(std::string_view DriveArg, const std::string& File, bool Force, bool Quiet) {
    const bool HasColon = DriveArg.size() == 2 && DriveArg[1] == ':';
    // An empty argument is neither one character long nor a letter with a colon, so the test ends
    // before DriveArg[0] is read. "D" and "D:" pass, "DC" and "1:" do not. The cast is needed
    // because isalpha is undefined for negative char values.
    if ((DriveArg.size() != 1 && !HasColon) || !std::isalpha(static_cast<unsigned char>(DriveArg[0])))
        return Usage("not a drive letter: " + std::string(DriveArg));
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

    TScanReport Report(!Quiet);
    TScanSettings Settings;
    Settings.Observer = &Report;
    TCatalogSaveResult Saved;
    try {
        if (Force && LogHasNotes(Where.HostPath)) {
            // The notes of the log replaced go to the entries of the new catalogue: that
            // needs the catalogue whole in memory.
            TDiskLog Disk(Letter, Settings);
            // A catalogue that lost entries for want of memory is never saved as if it were whole.
            if (Report.LostForMemory)
                return Fail(std::string(1, Letter) + ": not enough memory for the whole catalogue, entries of " +
                            Cp437ToUtf8(Report.FirstLost) + " left out (nothing saved)");
            Disk.LogName.Assign(LogNameFor(Where.HostPath));
            // The notes are carried over while the old log still stands at this path, since the
            // save below replaces it. A status other than 0 ends the command before that save.
            if (const int Status = CarryNotesForScan(Disk, Where.HostPath)) return Status;
            Saved = SaveCatalog(Disk, Where.HostPath, Replace);
        } else {
            // Else the log is written while the drive is read, in the same memory for any drive.
            Saved =
                ScanDriveToLog(Letter, Where.HostPath, Replace, Settings, [&] { return LogNameFor(Where.HostPath); });
        }
    } catch (const TDriveUnreadable& Unreadable) {
        return Fail(Unreadable.what());
    } catch (const TScanFailure& F) {
        return Fail(Cp437ToUtf8(F.DosPath) + ": cannot open: " + std::strerror(F.Error) + " (nothing saved)");
    } catch (const std::bad_alloc&) {
        return Fail(std::string(1, Letter) + ": not enough memory for the catalogue (nothing saved)");
    }
    // The check before the scan found the target free or replaceable, so Exists at this point
    // means that a file arrived while the drive was read. It is tested before the general failure
    // to say so.
    if (Saved.Log.Code == TLogSaveResult::TCode::Exists)
        return Fail(File + ": a file of that name appeared during the scan and is kept (use --force to replace it)");
    if (!Saved) return Fail(Saved.Log.Reason);
    // The log itself is in place by now; only its companion failed, and the status is still 1.
    if (!Saved.NamesSaved) return Fail(File + ": " + NamesNotSavedText(Saved));
    return 0;
}

// The command Args name, run.
int RunCommand(const std::vector<std::string>& Args) {
    const std::string Command = Args[0];
    const std::span<const std::string> Rest(Args.begin() + 1, Args.end());
    if (Command == "list") return ListCommand(Rest);
    if (Command == "search") return SearchCommand(Rest);
    if (Command == "diff") return DiffCommand(Rest);
    if (Command == "dups") return DupsCommand(Rest);
    // The four commands above parse their own arguments; only scan, note and names that are no
    // command get here. Each option is accepted only with its own command, so "note --force" is an
    // unknown option. As options are read before the name is judged, "foo -x" reports the option
    // and not the command.
    bool Force = false, Quiet = false, Clear = false;
    std::vector<std::string> Operands;
    for (size_t I = 1; I < Args.size(); ++I) {
        if (Args[I] == "--force" && Command == "scan")
            Force = true;
        else if (Args[I] == "--quiet" && Command == "scan")
            Quiet = true;
        else if (Args[I] == "--clear" && Command == "note")
            Clear = true;
        else if (Args[I] == "--")
            Operands.insert(Operands.end(), Args.begin() + long(I) + 1, Args.end()), I = Args.size();
        else if (Args[I].size() > 1 && Args[I][0] == '-')
            return Usage("unknown option " + Args[I]);
        else
            Operands.push_back(Args[I]);
    }
    if (Command == "scan") {
        if (Operands.size() != 2) return Usage("scan takes a drive and a file name");
        return Scan(Operands[0], Operands[1], Force, Quiet);
    }
    if (Command == "note") return NoteCommand(Operands, Clear);
    return Usage("unknown command " + Command);
}

}  // namespace

int main(int Argc, char** Argv) {
    std::vector<std::string> Args(Argv + 1, Argv + Argc);
    // Help comes first, so it is printed with status 0 even when the rest of the command line is
    // wrong. An empty command line passes this test and the next and ends as wrong usage.
    if (AsksForHelp(Args)) {
        std::printf(HelpText, SearchHelpText, NoteHelpText, DiffHelpText, DupsHelpText, RecordOptionsHelpText);
        return 0;
    }
    for (const auto& A : Args)
        if (A == "--version") {
            std::printf("beltrix-log %s\n", std::string(ProgramVersion()).c_str());
            return 0;
        }
    if (Args.empty()) return Usage("no command given");
    RegisterObjects();
    RegisterCatalogTypes();
    // Catches a want of memory in any command. Scan has its own handler, with a fuller message,
    // around its scan and save; a failed allocation outside that block ends up here.
    try {
        return RunCommand(Args);
    } catch (const std::bad_alloc&) {
        std::fputs("beltrix-log: not enough memory\n", stderr);  // nothing allocated for it
        return 1;
    }
}
