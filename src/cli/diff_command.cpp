#include "cli/diff_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "cli/command_options.h"
#include "cli/log_input.h"
#include "host/dos_types.h"

const char* const DiffHelpText =
    "  diff   Compares two logs: a record per entry added (+), removed (-) or changed\n"
    "         (~: attributes, date and time, size or note), matched by their paths\n"
    "         below the drive; in TSV the mark, then the fields of list (the new\n"
    "         entry; the removed one for -); csv and json also name what changed\n"
    "         (changed) and give the old fields (old_...). An added or removed\n"
    "         directory is one record unless --all is given (or the filters leave the\n"
    "         directory out): then every entry below it is one. Within a directory\n"
    "         the entries come in name order, a directory's entries after its own.\n"
    "         A directory that became a file, or the other way, is removed and added.\n";

namespace {

constexpr TField DiffFields[] = {{"change", TFieldKind::Text},
                                 {"changed", TFieldKind::Words},
                                 {"", TFieldKind::Entry},
                                 {"old_", TFieldKind::OldEntry}};

// The name an entry is matched by.
std::string_view MatchName(const TLogEntry& E) { return E.Name.Text(); }

bool IsDirectory(const TLogEntry& E) { return (E.Attr & faDirectory) != 0; }

class TCatalogDiff {
public:
    TCatalogDiff(const TCommandOptions& AOptions, TRecordWriter& AWriter) : Options(AOptions), Writer(AWriter) {}

    // True when a record was written.
    bool Compare(const TDiskLog& Old, const TDiskLog& New) {
        OldPath.assign(1, Old.Drive.Text());
        NewPath.assign(1, New.Drive.Text());
        Directories(Old.Root, New.Root, 0);
        return Differs;
    }

private:
    enum class TSide { Old, New };

    // The entries of C by name; entries of one name keep their order.
    std::vector<const TLogEntry*>& Sorted(const TEntryCollection* C, size_t Slot) {
        if (Scratch.size() <= Slot) Scratch.resize(Slot + 1);
        std::vector<const TLogEntry*>& V = Scratch[Slot];
        V.clear();
        if (C == nullptr) return V;
        for (const TLogEntry& E : *C) V.push_back(&E);
        const auto ByName = [](const TLogEntry* A, const TLogEntry* B) { return MatchName(*A) < MatchName(*B); };
        // Most catalogues hold their directories in name order already.
        if (!std::is_sorted(V.begin(), V.end(), ByName)) std::stable_sort(V.begin(), V.end(), ByName);
        return V;
    }

    void Directories(const TEntryCollection* OldC, const TEntryCollection* NewC, size_t Depth) {
        // Two lists per level; the deeper levels take the slots after them.
        const std::vector<const TLogEntry*>& O = Sorted(OldC, 2 * Depth);
        const std::vector<const TLogEntry*>& N = Sorted(NewC, 2 * Depth + 1);
        size_t I = 0, J = 0;
        while (I < O.size() || J < N.size()) {
            const int Order = I == O.size() ? 1 : J == N.size() ? -1 : MatchName(*O[I]).compare(MatchName(*N[J]));
            if (Order < 0)
                OneSide(*O[I++], TSide::Old, Depth);
            else if (Order > 0)
                OneSide(*N[J++], TSide::New, Depth);
            else
                BothSides(*O[I++], *N[J++], Depth);
        }
    }

    // An entry of one catalogue only, with what lies below it.
    void OneSide(const TLogEntry& E, TSide Side, size_t Depth) {
        std::vector<std::string_view>& Path = Side == TSide::Old ? OldPath : NewPath;
        Path.push_back(E.Name.Text());
        const TEntryView View{&E, Path, {}, {}};
        const bool Shown = Options.Filter.Accepts(View);
        if (Shown) {
            Write(Side == TSide::Old ? "-" : "+", {}, &View, nullptr);
        }
        if (E.SubDir != nullptr && (Options.All || !Shown)) {
            for (const TLogEntry* Child : Sorted(E.SubDir, 2 * (Depth + 1) + (Side == TSide::Old ? 0 : 1)))
                OneSide(*Child, Side, Depth + 1);
        }
        Path.pop_back();
    }

    void BothSides(const TLogEntry& O, const TLogEntry& N, size_t Depth) {
        if (IsDirectory(O) != IsDirectory(N)) {
            OneSide(O, TSide::Old, Depth);
            OneSide(N, TSide::New, Depth);
            return;
        }
        OldPath.push_back(O.Name.Text());
        NewPath.push_back(N.Name.Text());
        std::string_view Changed[4];
        size_t Count = 0;
        if (O.Attr != N.Attr) Changed[Count++] = "attributes";
        if (O.Time != N.Time) Changed[Count++] = "datetime";
        if (O.Size != N.Size) Changed[Count++] = "size";
        if (O.Note() != N.Note()) Changed[Count++] = "note";
        const TEntryView Old{&O, OldPath, {}, {}}, New{&N, NewPath, {}, {}};
        if (Count > 0 && (Options.Filter.Accepts(Old) || Options.Filter.Accepts(New)))
            Write("~", {Changed, Count}, &New, &Old);
        if (O.SubDir != nullptr || N.SubDir != nullptr) Directories(O.SubDir, N.SubDir, Depth + 1);
        OldPath.pop_back();
        NewPath.pop_back();
    }

    void Write(std::string_view Mark, std::span<const std::string_view> Changed, const TEntryView* Entry,
               const TEntryView* Old) {
        Writer.Text(Mark);
        Writer.Words(Changed);
        Writer.Entry(Entry);
        Writer.Entry(Old);
        Writer.End();
        Differs = true;
    }

    const TCommandOptions& Options;
    TRecordWriter& Writer;
    std::vector<std::string_view> OldPath, NewPath;
    // A deque: a deeper level's list is added while the lists above it are in use.
    std::deque<std::vector<const TLogEntry*>> Scratch;
    bool Differs = false;
};

}  // namespace

int DiffCommand(std::span<const std::string> Args) {
    TCommandOptions O;
    if (const std::string Problem = ParseOptions("diff", Args, opFilters | opFormat | opAll, O); !Problem.empty())
        return UsageError(Problem);
    if (O.Operands.size() != 2) return UsageError("diff takes two file names, the old log and the new one");
    const TNamedLog Old = ReadNamedLog(O.Operands[0]);
    if (!Old.Disk) return Failure(Old.Problem, 2);
    const TNamedLog New = ReadNamedLog(O.Operands[1]);
    if (!New.Disk) return Failure(New.Problem, 2);

    FailWritesInsteadOfSignals();
    TFdWriter Out(STDOUT_FILENO);
    const auto Writer = TRecordWriter::For(O.Format.value_or(TOutputFormat::Tsv), Out, DiffFields);
    const bool Differs = TCatalogDiff(O, *Writer).Compare(*Old.Disk, *New.Disk);
    if (!Out.Flush()) return Failure(std::string("cannot write the differences: ") + std::strerror(Out.Error()), 2);
    return Differs ? 1 : 0;
}
