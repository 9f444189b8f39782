#include "cli/list_command.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cli/command_options.h"
#include "cli/list_records.h"
#include "cli/log_input.h"
#include "cli/log_listing.h"
#include "cli/walked_companion.h"
#include "search/walk/log_file_walk.h"

namespace {

constexpr TField ListFields[] = {
    {"log", TFieldKind::Text}, {"label", TFieldKind::Text}, {"log_name", TFieldKind::Text}, {"", TFieldKind::Entry}};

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
    if (const std::string Problem = NotAFileToRead(File); !Problem.empty()) return Failure(Problem);

    // The log is walked twice, in the same open file: once to judge it (and, for
    // --long, its companion), since nothing is printed of a damaged log, and once to
    // print it. Neither walk builds the catalogue.
    TLogFileWalk Walk;
    if (!Walk.Open(File)) return Failure(File + ": cannot open: " + std::strerror(Walk.OpenError));
    std::optional<TWalkedCompanion> Companion;
    LogReadResult Judged;
    if (Long) {
        Companion.emplace(File);
        Judged = Companion->Judge(Walk);
    } else {
        TLogVisitor Nothing;
        Judged = Walk.Walk(Nothing);
    }
    if (Judged != LogReadResult::Ok) return Failure(LogProblem(File, Judged));
    if (Companion)
        if (const std::string Notice = Companion->Notice(); !Notice.empty())
            std::fprintf(stderr, "beltrix-log: %s\n", Notice.c_str());

    FailWritesInsteadOfSignals();
    TFdWriter Out(STDOUT_FILENO);
    std::optional<TCompanionPlaces> Places;
    if (Companion) Places = Companion->Places();
    std::unique_ptr<TRecordWriter> Writer;
    std::unique_ptr<TLogVisitor> Lister;
    if (O.Format.value_or(TOutputFormat::Tsv) == TOutputFormat::Tsv) {
        Lister = LogListing(Out, O.Filter.Empty() ? nullptr : &O.Filter, Long, Places ? &*Places : nullptr);
    } else {
        Writer = TRecordWriter::For(*O.Format, Out, ListFields);
        Lister = ListRecords(*Writer, File, O.Filter);
    }
    const LogReadResult Listed = Walk.Walk(*Lister);
    Walk.Close();
    Out.Flush();
    if (Out.Failed()) return Failure(std::string("cannot write the listing: ") + std::strerror(Out.Error()));
    // Only a file changed where it lies, between the two walks, comes to this.
    if (Listed != LogReadResult::Ok) return Failure(LogProblem(File, Listed));
    return 0;
}
