#include "cli/diff_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/entry_places.h"
#include "cli/command_options.h"
#include "cli/log_input.h"
#include "host/dos_types.h"

const char* const DiffHelpText =
    "  diff   Compares two logs: a record per entry added (+), removed (-) or changed\n"
    "         (~: attributes, date and time, size or note), matched by their paths\n"
    "         below the drive: their real paths where both logs have companions\n"
    "         (FILE.LNM), else their DOS paths, sizes compared in full where both\n"
    "         know them; in TSV the mark, then the fields of list (the new entry; the\n"
    "         removed one for -); csv and json also name what changed (changed) and\n"
    "         give the old fields (old_...). An added or removed directory is one\n"
    "         record unless --all is given (or the filters leave the directory out):\n"
    "         then every entry below it is one. Within a directory the entries come\n"
    "         in name order, a directory's entries after its own. A directory that\n"
    "         became a file, or the other way, is removed and added.\n";

namespace {

constexpr TField DiffFields[] = {{"change", TFieldKind::Text},
                                 {"changed", TFieldKind::Words},
                                 {"", TFieldKind::Entry},
                                 {"old_", TFieldKind::OldEntry}};

bool IsDirectory(const TLogEntry& E) { return (E.Attr & faDirectory) != 0; }

// One side of the comparison: a catalogue, and where it has real names, their places.
struct TDiffSide {
    explicit TDiffSide(const TDiskLog& ADisk) : Disk(ADisk) {
        if (!Disk.RealNames.Empty()) Places = std::make_unique<TEntryPlaces>(Disk);
    }
    bool Named() const { return Places != nullptr; }
    const TDiskLog& Disk;
    std::unique_ptr<TEntryPlaces> Places;
};

// An entry as the comparison takes it: with its real name and size in full where its
// catalogue has real names.
struct TDiffItem {
    const TLogEntry* Entry;
    std::string RealName;
    std::optional<uint64_t> FullSize;
};

class TCatalogDiff {
public:
    TCatalogDiff(const TCommandOptions& AOptions, TRecordWriter& AWriter) : Options(AOptions), Writer(AWriter) {}

    // True when a record was written.
    bool Compare(const TDiskLog& OldDisk, const TDiskLog& NewDisk) {
        const TDiffSide OldSide(OldDisk), NewSide(NewDisk);
        Sides[0] = &OldSide;
        Sides[1] = &NewSide;
        // Real paths where both catalogues have them: an 8.3 alias may differ between
        // two scans of one file (another name took its "~1"), its real name does not.
        ByRealName = OldSide.Named() && NewSide.Named();
        for (int Side = 0; Side < 2; ++Side) {
            Paths[Side].assign(1, Sides[Side]->Disk.Drive.Text());
            RealPaths[Side].clear();
            if (Sides[Side]->Named()) RealPaths[Side].push_back(Paths[Side][0]);
        }
        Directories(OldDisk.Root, NewDisk.Root, 0);
        return Differs;
    }

private:
    enum TSide { Old = 0, New = 1 };

    // The name an entry is matched by.
    std::string_view MatchName(const TDiffItem& I) const {
        return ByRealName ? std::string_view(I.RealName) : I.Entry->Name.Text();
    }

    // The entries of C by name; entries of one name keep their order.
    std::vector<TDiffItem>& Sorted(const TEntryCollection* C, size_t Slot, TSide Side) {
        if (Scratch.size() <= Slot) Scratch.resize(Slot + 1);
        std::vector<TDiffItem>& V = Scratch[Slot];
        V.clear();
        if (C == nullptr) return V;
        const TDiffSide& S = *Sides[Side];
        if (S.Named()) {
            TDirectoryNames Names(S.Disk, *S.Places, C);
            for (const TLogEntry& E : *C) {
                const TRealNames::TFacts F = Names.Next(E);
                V.push_back({&E, TRealNames::Apply(F.Form, E.Name.Text(), F.Text), F.FullSize});
            }
        } else {
            for (const TLogEntry& E : *C) V.push_back({&E, {}, {}});
        }
        const auto ByName = [this](const TDiffItem& A, const TDiffItem& B) { return MatchName(A) < MatchName(B); };
        // Most catalogues hold their directories in name order already.
        if (!std::is_sorted(V.begin(), V.end(), ByName)) std::stable_sort(V.begin(), V.end(), ByName);
        return V;
    }

    void Directories(const TEntryCollection* OldC, const TEntryCollection* NewC, size_t Depth) {
        // Two lists per level; the deeper levels take the slots after them.
        const std::vector<TDiffItem>& O = Sorted(OldC, 2 * Depth, Old);
        const std::vector<TDiffItem>& N = Sorted(NewC, 2 * Depth + 1, New);
        size_t I = 0, J = 0;
        while (I < O.size() || J < N.size()) {
            const int Order = I == O.size() ? 1 : J == N.size() ? -1 : MatchName(O[I]).compare(MatchName(N[J]));
            if (Order < 0)
                OneSide(O[I++], Old, Depth);
            else if (Order > 0)
                OneSide(N[J++], New, Depth);
            else
                BothSides(O[I++], N[J++], Depth);
        }
    }

    void Push(const TDiffItem& I, TSide Side) {
        Paths[Side].push_back(I.Entry->Name.Text());
        if (Sides[Side]->Named()) RealPaths[Side].push_back(I.RealName);
    }
    void Pop(TSide Side) {
        Paths[Side].pop_back();
        if (Sides[Side]->Named()) RealPaths[Side].pop_back();
    }
    // The view of an entry just pushed.
    TEntryView View(const TDiffItem& I, TSide Side) const {
        TEntryView V{I.Entry, Paths[Side], RealPaths[Side], {}};
        if (I.FullSize) V.TrueSize = int64_t(*I.FullSize);
        return V;
    }

    // An entry of one catalogue only, with what lies below it.
    void OneSide(const TDiffItem& I, TSide Side, size_t Depth) {
        Push(I, Side);
        const TEntryView V = View(I, Side);
        const bool Shown = Options.Filter.Accepts(V);
        if (Shown) Write(Side == Old ? "-" : "+", {}, &V, nullptr);
        if (I.Entry->SubDir != nullptr && (Options.All || !Shown)) {
            for (const TDiffItem& Child : Sorted(I.Entry->SubDir, 2 * (Depth + 1) + size_t(Side), Side))
                OneSide(Child, Side, Depth + 1);
        }
        Pop(Side);
    }

    void BothSides(const TDiffItem& OI, const TDiffItem& NI, size_t Depth) {
        const TLogEntry &O = *OI.Entry, &N = *NI.Entry;
        if (IsDirectory(O) != IsDirectory(N)) {
            OneSide(OI, Old, Depth);
            OneSide(NI, New, Depth);
            return;
        }
        Push(OI, Old);
        Push(NI, New);
        const TEntryView OldView = View(OI, Old), NewView = View(NI, New);
        std::string_view Changed[4];
        size_t Count = 0;
        if (O.Attr != N.Attr) Changed[Count++] = "attributes";
        if (O.Time != N.Time) Changed[Count++] = "datetime";
        // Sizes in full where both catalogues know them; where one does not, a size cut
        // to 32 bits says nothing more than the log's.
        const bool Full = Sides[Old]->Named() && Sides[New]->Named();
        if (Full ? OldView.Size() != NewView.Size() : O.Size != N.Size) Changed[Count++] = "size";
        if (O.Note() != N.Note()) Changed[Count++] = "note";
        if (Count > 0 && (Options.Filter.Accepts(OldView) || Options.Filter.Accepts(NewView)))
            Write("~", {Changed, Count}, &NewView, &OldView);
        if (O.SubDir != nullptr || N.SubDir != nullptr) Directories(O.SubDir, N.SubDir, Depth + 1);
        Pop(Old);
        Pop(New);
    }

    void Write(std::string_view Mark, std::span<const std::string_view> Changed, const TEntryView* Entry,
               const TEntryView* OldEntry) {
        Writer.Text(Mark);
        Writer.Words(Changed);
        Writer.Entry(Entry);
        Writer.Entry(OldEntry);
        Writer.End();
        Differs = true;
    }

    const TCommandOptions& Options;
    TRecordWriter& Writer;
    const TDiffSide* Sides[2] = {};
    bool ByRealName = false;
    // By side: the names down to the entry, and its real names where the side has them
    // (views of the lists in Scratch, which stay while their level is walked).
    std::vector<std::string_view> Paths[2], RealPaths[2];
    // A deque: a deeper level's list is added while the lists above it are in use.
    std::deque<std::vector<TDiffItem>> Scratch;
    bool Differs = false;
};

}  // namespace

int DiffCommand(std::span<const std::string> Args) {
    TCommandOptions O;
    if (const std::string Problem = ParseOptions("diff", Args, opFilters | opFormat | opAll, O); !Problem.empty())
        return UsageError(Problem);
    if (O.Operands.size() != 2) return UsageError("diff takes two file names, the old log and the new one");
    const TNamedLog Old = ReadNamedLog(O.Operands[0], /*WithNames*/ true);
    if (!Old.Disk) return Failure(Old.Problem, 2);
    const TNamedLog New = ReadNamedLog(O.Operands[1], /*WithNames*/ true);
    if (!New.Disk) return Failure(New.Problem, 2);
    for (const TNamedLog* L : {&Old, &New})
        if (!L->NamesNotice.empty()) Failure(L->NamesNotice, 0);

    FailWritesInsteadOfSignals();
    TFdWriter Out(STDOUT_FILENO);
    const auto Writer = TRecordWriter::For(O.Format.value_or(TOutputFormat::Tsv), Out, DiffFields);
    const bool Differs = TCatalogDiff(O, *Writer).Compare(*Old.Disk, *New.Disk);
    if (!Out.Flush()) return Failure(std::string("cannot write the differences: ") + std::strerror(Out.Error()), 2);
    return Differs ? 1 : 0;
}
