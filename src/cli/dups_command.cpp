#include "cli/dups_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cli/command_options.h"
#include "cli/log_input.h"
#include "host/code_page.h"
#include "host/dos_types.h"
#include "search/walk/search_logs.h"

const char* const DupsHelpText =
    "  dups   Lists the files that lie on more than one of LOGS (default: the logs\n"
    "         of the working directory, as search finds them with *.LOG; a file there\n"
    "         that is no log is left out with a line on standard error), one group per\n"
    "         file, largest total size first: a record per copy with the group's\n"
    "         number, log, label, log_name and the entry's fields. Copies are the same\n"
    "         file when size, date and time and name agree; --by-size: size, date and\n"
    "         time alone. --unique lists instead the files that lie in one log only,\n"
    "         log by log. Zero-byte files and directories are left out unless --all\n"
    "         is given; with filters a group is listed when one of its copies passes.\n";

namespace {

constexpr TField DupsFields[] = {{"group", TFieldKind::Number},
                                 {"log", TFieldKind::Text},
                                 {"label", TFieldKind::Text},
                                 {"log_name", TFieldKind::Text},
                                 {"", TFieldKind::Entry}};

struct TLoadedLog {
    std::unique_ptr<TDiskLog> Disk;
    TLogSource Source;
    // The directories of the catalogue: each one's parent (none for the root) and name
    // (the drive for the root), so that any entry's path can be found again.
    struct TDir {
        uint32_t Parent;
        std::string_view Name;
    };
    std::vector<TDir> Dirs;
};

// One copy of a file: its size and time (kept here for the sort), where it lies, and
// its place in the catalogue's order.
struct TCopy {
    int64_t Size;
    uint32_t Time;
    uint32_t Log;
    const TLogEntry* Entry;
    uint32_t Dir;
    uint32_t Order;
};

constexpr uint32_t NoParent = UINT32_MAX;

class TCopies {
public:
    explicit TCopies(const TCommandOptions& AOptions) : Options(AOptions) {}

    // The catalogue's files (and, with --all, its empty files and directories).
    void Collect(TLoadedLog& Log, uint32_t LogIndex) {
        Log.Dirs.push_back({NoParent, Log.Disk->Drive.Text()});
        Walk(Log, LogIndex, Log.Disk->Root, 0);
    }

    // The groups to list, each a run of Copies, in the order to list them.
    struct TGroup {
        size_t First, Count;
        int64_t Total;
    };
    std::vector<TGroup> Groups() {
        std::sort(Copies.begin(), Copies.end(), [this](const TCopy& A, const TCopy& B) {
            if (const int K = Compare(A, B); K != 0) return K < 0;
            return A.Log != B.Log ? A.Log < B.Log : A.Order < B.Order;
        });
        std::vector<TGroup> Listed;
        for (size_t First = 0, End; First < Copies.size(); First = End) {
            size_t Logs = 1;
            bool Passes = false;
            int64_t Total = 0;
            for (End = First; End < Copies.size() && Compare(Copies[First], Copies[End]) == 0; ++End) {
                if (End > First && Copies[End].Log != Copies[End - 1].Log) ++Logs;
                Passes = Passes || Options.Filter.Accepts(*Copies[End].Entry, Copies[End].Size);
                Total += Copies[End].Size;
            }
            if (Passes && (Options.Unique ? Logs == 1 : Logs > 1)) Listed.push_back({First, End - First, Total});
        }
        if (Options.Unique) {
            std::stable_sort(Listed.begin(), Listed.end(), [this](const TGroup& A, const TGroup& B) {
                const TCopy &X = Copies[A.First], &Y = Copies[B.First];
                return X.Log != Y.Log ? X.Log < Y.Log : X.Order < Y.Order;
            });
        } else {
            std::stable_sort(Listed.begin(), Listed.end(),
                             [](const TGroup& A, const TGroup& B) { return A.Total > B.Total; });
        }
        return Listed;
    }

    const TCopy& operator[](size_t I) const { return Copies[I]; }

private:
    void Walk(TLoadedLog& Log, uint32_t LogIndex, const TEntryCollection* C, uint32_t Dir) {
        if (C == nullptr) return;
        for (const TLogEntry& E : *C) {
            const bool Directory = (E.Attr & faDirectory) != 0;
            if (Options.All || (!Directory && E.Size != 0))
                Copies.push_back({E.Size, E.Time, LogIndex, &E, Dir, uint32_t(Copies.size())});
            if (E.SubDir == nullptr) continue;
            Log.Dirs.push_back({Dir, E.Name.Text()});
            Walk(Log, LogIndex, E.SubDir, uint32_t(Log.Dirs.size() - 1));
        }
    }

    // Size, then date and time, then (unless --by-size) the name.
    int Compare(const TCopy& A, const TCopy& B) const {
        if (A.Size != B.Size) return A.Size < B.Size ? -1 : 1;
        if (A.Time != B.Time) return A.Time < B.Time ? -1 : 1;
        if (Options.BySize) return 0;
        return A.Entry->Name.Text().compare(B.Entry->Name.Text());
    }

    const TCommandOptions& Options;
    std::vector<TCopy> Copies;
};

// The path of a copy: its directory's names from the drive down, then its own.
void PathOf(const TLoadedLog& Log, const TCopy& C, std::vector<std::string_view>& Path) {
    Path.clear();
    for (uint32_t D = C.Dir; D != NoParent; D = Log.Dirs[D].Parent) Path.push_back(Log.Dirs[D].Name);
    std::reverse(Path.begin(), Path.end());
    Path.push_back(C.Entry->Name.Text());
}

// The logs to compare, read whole; none (the problems said) when one cannot be read.
std::optional<std::vector<TLoadedLog>> LoadLogs(const std::vector<std::string>& Named) {
    std::vector<TLoadedLog> Logs;
    bool Sound = true;
    if (!Named.empty()) {
        for (const std::string& File : Named) {
            TNamedLog L = ReadNamedLog(File);
            if (!L.Disk) {
                Failure(L.Problem);
                Sound = false;
                continue;
            }
            TLogSource Source = SourceOf(File, *L.Disk);
            Logs.push_back({std::move(L.Disk), std::move(Source), {}});
        }
    } else {
        // As the search takes them: what is no log at all is none of them.
        for (const TSearchedFile& F : FindSearchedFiles("*.LOG")) {
            TNamedLog L = ReadFoundLog(F);
            if (!L.Disk) {
                Failure(L.Problem);
                Sound = Sound && L.Why == LogReadResult::NotLog;
                continue;
            }
            TLogSource Source = SourceOf(Cp437ToUtf8(F.Path), *L.Disk);
            Logs.push_back({std::move(L.Disk), std::move(Source), {}});
        }
    }
    if (!Sound) return std::nullopt;
    return Logs;
}

}  // namespace

int DupsCommand(std::span<const std::string> Args) {
    TCommandOptions O;
    if (const std::string Problem = ParseOptions("dups", Args, opFilters | opFormat | opAll | opBySize | opUnique, O);
        !Problem.empty())
        return UsageError(Problem);
    auto Logs = LoadLogs(O.Operands);
    if (!Logs) return 2;
    if (O.Operands.empty() && Logs->empty()) Failure(NoFilesFoundLine, 0);

    TCopies Copies(O);
    for (uint32_t I = 0; I < Logs->size(); ++I) Copies.Collect((*Logs)[I], I);
    const auto Groups = Copies.Groups();

    FailWritesInsteadOfSignals();
    TFdWriter Out(STDOUT_FILENO);
    const auto Writer = TRecordWriter::For(O.Format.value_or(TOutputFormat::Tsv), Out, DupsFields);
    std::vector<std::string_view> Path;
    for (size_t G = 0; G < Groups.size() && !Out.Failed(); ++G) {
        for (size_t I = Groups[G].First; I < Groups[G].First + Groups[G].Count; ++I) {
            const TCopy& C = Copies[I];
            const TLoadedLog& Log = (*Logs)[C.Log];
            PathOf(Log, C, Path);
            const TEntryView View{C.Entry, Path, {}, {}};
            Writer->Number(int64_t(G + 1));
            Writer->Text(Log.Source.Log);
            Writer->Text(Log.Source.Label);
            Writer->Text(Log.Source.LogName);
            Writer->Entry(&View);
            Writer->End();
        }
    }
    if (!Out.Flush()) return Failure(std::string("cannot write the list: ") + std::strerror(Out.Error()), 2);
    return Groups.empty() ? 0 : 1;
}
