#include "cli/dups_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/long_name_match.h"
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
    "         file when size, date and time and name agree (the real name and the size\n"
    "         in full where the log's companion, FILE.LNM, gives them, else the 8.3\n"
    "         name; letters in either case); --by-size: size, date and time alone.\n"
    "         --unique lists instead the files that lie in one log only, log by log.\n"
    "         Zero-byte files and directories are left out unless --all is given;\n"
    "         with filters a group is listed when one of its copies passes.\n";

namespace {

constexpr TField DupsFields[] = {{"group", TFieldKind::Number},
                                 {"log", TFieldKind::Text},
                                 {"label", TFieldKind::Text},
                                 {"log_name", TFieldKind::Text},
                                 {"", TFieldKind::Entry}};

struct TLoadedLog {
    std::unique_ptr<TDiskLog> Disk;
    TLogSource Source;
    // The directories of the catalogue: each one's parent (none for the root), name
    // (the drive for the root) and, where the log has real names, real name, so that
    // any entry's path can be found again.
    struct TDir {
        uint32_t Parent;
        std::string_view Name;
        std::string RealName;
    };
    std::vector<TDir> Dirs;
    bool Named() const { return !Disk->RealNames.Empty(); }
};

// A text of TCopies' pool.
struct TPooled {
    uint32_t At = 0, Length = 0;
};

// One copy of a file: its size (in full where known) and time (kept here for the
// sort), where it lies, its place in the catalogue's order, and, where some log has
// real names, the name it is compared by and its own real name.
struct TCopy {
    int64_t Size;
    uint32_t Time;
    uint32_t Log;
    const TLogEntry* Entry;
    uint32_t Dir;
    uint32_t Order;
    bool FullSize;  // Size is the companion's, beyond the log's 32 bits
    TPooled Key, RealName;
};

constexpr uint32_t NoParent = UINT32_MAX;

class TCopies {
public:
    // Named: some of the logs have real names. Copies are then compared by their real
    // names where known, else their 8.3 names, both without regard to case, as DOS
    // compares names (so README.TXT of an old log is readme.txt of a newer one).
    TCopies(const TCommandOptions& AOptions, bool ANamed) : Options(AOptions), Named(ANamed) {}

    // The catalogue's files (and, with --all, its empty files and directories).
    void Collect(TLoadedLog& Log, uint32_t LogIndex) {
        Log.Dirs.push_back({NoParent, Log.Disk->Drive.Text(), Cp437ToUtf8(Log.Disk->Drive.Text())});
        std::optional<TRealNames::TCursor> Cursor;
        if (Log.Named()) Cursor.emplace(Log.Disk->RealNames);
        Walk(Log, LogIndex, Log.Disk->Root, 0, Cursor ? &*Cursor : nullptr);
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
    std::string_view Text(TPooled P) const { return std::string_view(Pool).substr(P.At, P.Length); }

private:
    TPooled Keep(std::string_view Text) {
        const TPooled P{uint32_t(Pool.size()), uint32_t(Text.size())};
        Pool += Text;
        return P;
    }

    void Walk(TLoadedLog& Log, uint32_t LogIndex, const TEntryCollection* C, uint32_t Dir,
              TRealNames::TCursor* Cursor) {
        if (C == nullptr) return;
        for (const TLogEntry& E : *C) {
            // Every entry takes its place, listed or not.
            const TRealNames::TFacts F = Cursor ? Cursor->Next() : TRealNames::TFacts{};
            const bool Directory = (E.Attr & faDirectory) != 0;
            if (Options.All || (!Directory && E.Size != 0)) {
                TCopy Copy{F.FullSize ? int64_t(*F.FullSize) : E.Size,
                           E.Time,
                           LogIndex,
                           &E,
                           Dir,
                           uint32_t(Copies.size()),
                           F.FullSize.has_value(),
                           {},
                           {}};
                if (Cursor) {
                    const std::string Real = TRealNames::Apply(F.Form, E.Name.Text(), F.Text);
                    Copy.RealName = Keep(Real);
                    Copy.Key = Keep(FoldedName(Real));
                } else if (Named) {
                    Copy.Key = Keep(FoldedName(Cp437ToUtf8(E.Name.Text())));
                }
                Copies.push_back(Copy);
            }
            if (E.SubDir == nullptr) continue;
            Log.Dirs.push_back(
                {Dir, E.Name.Text(), Cursor ? TRealNames::Apply(F.Form, E.Name.Text(), F.Text) : std::string()});
            Walk(Log, LogIndex, E.SubDir, uint32_t(Log.Dirs.size() - 1), Cursor);
        }
    }

    // Size, then date and time, then (unless --by-size) the name.
    int Compare(const TCopy& A, const TCopy& B) const {
        if (A.Size != B.Size) return A.Size < B.Size ? -1 : 1;
        if (A.Time != B.Time) return A.Time < B.Time ? -1 : 1;
        if (Options.BySize) return 0;
        if (Named) return Text(A.Key).compare(Text(B.Key));
        return A.Entry->Name.Text().compare(B.Entry->Name.Text());
    }

    const TCommandOptions& Options;
    const bool Named;
    std::vector<TCopy> Copies;
    std::string Pool;  // the copies' keys and real names
};

// The path of a copy: its directory's names from the drive down, then its own; Real:
// the real names (where its log has them).
void PathOf(const TLoadedLog& Log, const TCopies& Copies, const TCopy& C, std::vector<std::string_view>& Path,
            bool Real) {
    Path.clear();
    for (uint32_t D = C.Dir; D != NoParent; D = Log.Dirs[D].Parent)
        Path.push_back(Real ? std::string_view(Log.Dirs[D].RealName) : Log.Dirs[D].Name);
    std::reverse(Path.begin(), Path.end());
    Path.push_back(Real ? Copies.Text(C.RealName) : C.Entry->Name.Text());
}

// The logs to compare, read whole; none (the problems said) when one cannot be read.
std::optional<std::vector<TLoadedLog>> LoadLogs(const std::vector<std::string>& Named) {
    std::vector<TLoadedLog> Logs;
    bool Sound = true;
    if (!Named.empty()) {
        for (const std::string& File : Named) {
            TNamedLog L = ReadNamedLog(File, /*WithNames*/ true);
            if (!L.Disk) {
                Failure(L.Problem);
                Sound = false;
                continue;
            }
            if (!L.NamesNotice.empty()) Failure(L.NamesNotice, 0);
            TLogSource Source = SourceOf(File, *L.Disk);
            Logs.push_back({std::move(L.Disk), std::move(Source), {}});
        }
    } else {
        // As the search takes them: what is no log at all is none of them.
        for (const TSearchedFile& F : FindSearchedFiles("*.LOG")) {
            TNamedLog L = ReadFoundLog(F, /*WithNames*/ true);
            if (!L.Disk) {
                Failure(L.Problem);
                Sound = Sound && L.Why == LogReadResult::NotLog;
                continue;
            }
            if (!L.NamesNotice.empty()) Failure(L.NamesNotice, 0);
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

    TCopies Copies(O, std::any_of(Logs->begin(), Logs->end(), [](const TLoadedLog& L) { return L.Named(); }));
    for (uint32_t I = 0; I < Logs->size(); ++I) Copies.Collect((*Logs)[I], I);
    const auto Groups = Copies.Groups();

    FailWritesInsteadOfSignals();
    TFdWriter Out(STDOUT_FILENO);
    const auto Writer = TRecordWriter::For(O.Format.value_or(TOutputFormat::Tsv), Out, DupsFields);
    std::vector<std::string_view> Path, RealPath;
    for (size_t G = 0; G < Groups.size() && !Out.Failed(); ++G) {
        for (size_t I = Groups[G].First; I < Groups[G].First + Groups[G].Count; ++I) {
            const TCopy& C = Copies[I];
            const TLoadedLog& Log = (*Logs)[C.Log];
            PathOf(Log, Copies, C, Path, false);
            RealPath.clear();
            if (Log.Named()) PathOf(Log, Copies, C, RealPath, true);
            TEntryView View{C.Entry, Path, RealPath, {}};
            if (C.FullSize) View.TrueSize = C.Size;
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
