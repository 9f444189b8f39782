#include "cli/list_records.h"

#include <string_view>
#include <vector>

#include "catalog/catalog_arena.h"
#include "catalog/catalog_builder.h"
#include "cli/entry_filter.h"
#include "cli/log_input.h"
#include "cli/record_writer.h"

namespace {

// An entry carries its note only inside a catalogue: an entry with a note is built in
// a catalogue of its own, which is made anew once it has grown (notes are rare).
class TNotedEntries {
public:
    const TLogEntry& With(const TLogEntry& Entry, std::string_view Note) {
        if (!Scratch || Scratch->Arena.BytesReserved() > 64 * 1024) Scratch = std::make_unique<TScratch>();
        TCatalogBuilder& B = Scratch->Builder;
        B.BeginDirectory();
        B.Add(Entry, Note);
        return *B.EndDirectory()->At(0);
    }

private:
    struct TScratch {
        TCatalogArena Arena;
        TCatalogBuilder Builder{Arena};
    };
    std::unique_ptr<TScratch> Scratch;
};

class TListRecords final : public TLogVisitor {
public:
    TListRecords(TRecordWriter& AWriter, std::string ALog, const TEntryFilter& AFilter)
        : Writer(AWriter), Log(std::move(ALog)), Filter(AFilter) {}

    void Head(std::string_view Label, std::string_view Drive, std::string_view LogName) override {
        Source = SourceOf(Log, Label, LogName);
        Names.assign(1, std::string(Drive));
        Path.assign(1, Names[0]);
        Depth = 0;
        Enter();  // the root
    }

    void Entry(const TWalkedEntry& E) override {
        Names[Depth] = E.Name;
        Path[Depth] = Names[Depth];
        const TLogEntry Walked(E.Attr, E.Time, E.Size, E.Name);
        const TLogEntry& Entry = E.Note.empty() ? Walked : Noted.With(Walked, E.Note);
        const TEntryView View{&Entry, std::span<const std::string_view>(Path.data(), Depth + 1), {}, {}};
        if (!Filter.Accepts(View)) return;
        Writer.Text(Source.Log);
        Writer.Text(Source.Label);
        Writer.Text(Source.LogName);
        Writer.Entry(&View);
        Writer.End();
    }

    void Enter() override {
        if (++Depth < Names.size()) return;
        // Growing may move the names that Path views.
        Names.emplace_back();
        Path.assign(Names.begin(), Names.end());
    }
    void Leave() override { --Depth; }
    bool WantsMore() const override { return !Writer.Failed(); }

private:
    TRecordWriter& Writer;
    const std::string Log;
    const TEntryFilter& Filter;
    TLogSource Source;
    TNotedEntries Noted;
    // By depth, from the drive: the names down to the entry last walked.
    std::vector<std::string> Names;
    std::vector<std::string_view> Path;
    size_t Depth = 0;  // of the entry last walked: its name is Names[Depth]
};

}  // namespace

std::unique_ptr<TLogVisitor> ListRecords(TRecordWriter& Writer, std::string Log, const TEntryFilter& Filter) {
    return std::make_unique<TListRecords>(Writer, std::move(Log), Filter);
}
