#include "cli/list_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/command_options.h"
#include "cli/log_input.h"
#include "cli/log_listing.h"

namespace {

constexpr TField ListFields[] = {
    {"log", TFieldKind::Text}, {"label", TFieldKind::Text}, {"log_name", TFieldKind::Text}, {"", TFieldKind::Entry}};

class TListRecords {
public:
    TListRecords(TRecordWriter& AWriter, const TLogSource& ASource, const TEntryFilter& AFilter)
        : Writer(AWriter), Source(ASource), Filter(AFilter) {}

    void List(const TDiskLog& Disk) {
        Path.assign(1, Disk.Drive.Text());
        Directory(Disk.Root);
    }

private:
    void Directory(const TEntryCollection* C) {
        if (C == nullptr) return;
        for (const TLogEntry& E : *C) {
            if (Writer.Failed()) return;
            Path.push_back(E.Name.Text());
            if (const TEntryView View{&E, Path, {}, {}}; Filter.Accepts(View)) {
                Writer.Text(Source.Log);
                Writer.Text(Source.Label);
                Writer.Text(Source.LogName);
                Writer.Entry(&View);
                Writer.End();
            }
            Directory(E.SubDir);
            Path.pop_back();
        }
    }

    TRecordWriter& Writer;
    const TLogSource& Source;
    const TEntryFilter& Filter;
    std::vector<std::string_view> Path;
};

}  // namespace

int ListCommand(std::span<const std::string> Args) {
    // --long is list's own option; the rest are those of the record commands.
    std::vector<std::string> Rest;
    bool Long = false;
    for (size_t I = 0; I < Args.size(); ++I) {
        if (Args[I] == "--") {
            Rest.insert(Rest.end(), Args.begin() + long(I), Args.end());
            break;
        }
        if (Args[I] == "--long")
            Long = true;
        else
            Rest.push_back(Args[I]);
    }
    TCommandOptions O;
    if (const std::string Problem = ParseOptions("list", Rest, opFilters | opFormat, O); !Problem.empty())
        return UsageError(Problem);
    if (O.Operands.size() != 1) return UsageError("list takes one file name");
    const std::string& File = O.Operands[0];
    const TNamedLog Log = ReadNamedLog(File, Long);
    if (!Log.Disk) return Failure(Log.Problem);
    if (!Log.NamesNotice.empty()) std::fprintf(stderr, "beltrix-log: %s\n", Log.NamesNotice.c_str());

    FailWritesInsteadOfSignals();
    int Error;
    if (O.Format.value_or(TOutputFormat::Tsv) == TOutputFormat::Tsv) {
        Error = WriteLogListing(*Log.Disk, STDOUT_FILENO, O.Filter.Empty() ? nullptr : &O.Filter, Long);
    } else {
        TFdWriter Out(STDOUT_FILENO);
        const auto Writer = TRecordWriter::For(*O.Format, Out, ListFields);
        const TLogSource Source = SourceOf(File, *Log.Disk);
        TListRecords(*Writer, Source, O.Filter).List(*Log.Disk);
        Out.Flush();
        Error = Out.Error();
    }
    if (Error != 0) return Failure(std::string("cannot write the listing: ") + std::strerror(Error));
    return 0;
}
