/*
 * Turns the arguments of a command into a TCommandOptions, and holds the error and signal helpers
 * that the commands share. ParseOptions splits each option from its value, looks up the set the
 * option belongs to, checks that set against what the command accepts, and only then hands the
 * pair to Apply, which stores it. Problems travel back as text, with an empty string for success,
 * and the first one ends the parse. AsksForHelp uses the same list of options with values, so both
 * agree on which arguments are values.
 */
#include "cli/command_options.h"

#include <csignal>
#include <cstdio>

namespace {

// An option listed here takes a value, for ParseOptions and AsksForHelp alike. It also needs a
// branch of its own in Apply, which treats whatever it does not recognise as a flag.
constexpr std::string_view ValueOptions[] = {"--min-size", "--max-size", "--newer", "--older", "--attr", "--format"};

bool TakesValue(std::string_view Option) {
    for (const std::string_view V : ValueOptions)
        if (Option == V) return true;
    return false;
}

std::optional<TOutputFormat> FormatNamed(std::string_view Name) {
    if (Name == "tsv") return TOutputFormat::Tsv;
    if (Name == "csv") return TOutputFormat::Csv;
    if (Name == "json") return TOutputFormat::Json;
    return std::nullopt;
}

// The option set an option belongs to; 0 for none.
unsigned SetOf(std::string_view Option) {
    // --format takes a value too, so it must be matched before the TakesValue test below, which
    // would class it as a filter.
    if (Option == "--format") return opFormat;
    if (Option == "--all") return opAll;
    if (Option == "--by-size") return opBySize;
    if (Option == "--unique") return opUnique;
    if (TakesValue(Option)) return opFilters;
    return 0;
}

std::string Apply(std::string_view Option, std::string_view Value, TCommandOptions& O) {
    TEntryFilter& F = O.Filter;
    if (Option == "--min-size") return F.SetMinSize(Value);
    if (Option == "--max-size") return F.SetMaxSize(Value);
    if (Option == "--newer") return F.SetNewer(Value);
    if (Option == "--older") return F.SetOlder(Value);
    if (Option == "--attr") return F.AddAttr(Value);
    if (Option == "--format") {
        if (O.Format) return "--format given twice";
        O.Format = FormatNamed(Value);
        if (!O.Format) return "--format takes tsv, csv or json: " + std::string(Value);
        return {};
    }
    // Only the three flags may get this far: what is neither --all nor --by-size is taken as
    // --unique. ParseOptions has turned away unknown names before the call. The reference lets one
    // test and one assignment serve whichever flag was chosen.
    bool& Flag = Option == "--all" ? O.All : Option == "--by-size" ? O.BySize : O.Unique;
    if (Flag) return std::string(Option) + " given twice";
    Flag = true;
    return {};
}

}  // namespace

std::string ParseOptions(std::string_view Command, std::span<const std::string> Args, unsigned Accepted,
                         TCommandOptions& Options) {
    for (size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        if (A == "--") {
            Options.Operands.insert(Options.Operands.end(), Args.begin() + long(I) + 1, Args.end());
            break;
        }
        if (A.size() < 2 || A[0] != '-') {
            Options.Operands.push_back(A);
            continue;
        }
        // Only the first "=" splits: "--min-size=10K" gives "--min-size" and "10K". Without one,
        // find gives npos and the whole argument is the option.
        const size_t Equals = A.find('=');
        const std::string_view Option = std::string_view(A).substr(0, Equals);
        const unsigned Set = SetOf(Option);
        if (Set == 0) return "unknown option " + A;
        // A known option that this command does not take gets its own message: diff accepts 1 + 2
        // + 4 = 7 and --unique is 16, so 7 & 16 is 0 and the text is "diff takes no --unique".
        if ((Accepted & Set) == 0) return std::string(Command) + " takes no " + std::string(Option);
        std::string_view Value;
        if (TakesValue(Option)) {
            // A value after "=" may be empty and is left to Apply to judge. Otherwise the next
            // argument is taken whatever it looks like, even "--", and the index moves past it.
            if (Equals != std::string::npos)
                Value = std::string_view(A).substr(Equals + 1);
            else if (I + 1 < Args.size())
                Value = Args[++I];
            else
                return std::string(Option) + " needs a value";
        } else if (Equals != std::string::npos) {
            return std::string(Option) + " takes no value";
        }
        if (std::string Problem = Apply(Option, Value, Options); !Problem.empty()) return Problem;
    }
    return {};
}

bool AsksForHelp(std::span<const std::string> Args) {
    for (size_t I = 0; I < Args.size(); ++I) {
        if (Args[I] == "--") return false;
        if (Args[I] == "--help" || Args[I] == "-h") return true;
        // Skips the value, so that "--attr -h" (not hidden) is not taken for a call for help. In
        // "--attr=-h" the value is in the same argument, which matches no listed option, and
        // nothing is skipped.
        if (TakesValue(Args[I])) ++I;
    }
    return false;
}

int UsageError(std::string_view Problem) {
    std::fprintf(stderr, "beltrix-log: %.*s (see beltrix-log --help)\n", int(Problem.size()), Problem.data());
    return 2;
}

// Status 0 makes this a notice: DiffCommand prints a companion's problem that way and goes on.
int Failure(std::string_view Message, int Status) {
    std::fprintf(stderr, "beltrix-log: %.*s\n", int(Message.size()), Message.data());
    return Status;
}

void FailWritesInsteadOfSignals() {
    // Once ignored, the signals stay so for the whole process, and a write fails with EPIPE or
    // EFBIG instead. DiffCommand calls this before it sets up its output.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

const char* const RecordOptionsHelpText =
    "Options of list, search, diff and dups (a value follows as the next argument or\n"
    "after \"=\"; they combine, with each other and with the masks of search):\n"
    "  --min-size N   entries of at least N bytes; N a whole number, with K, M or G\n"
    "                 after it for units of 1024, 1024^2 and 1024^3 (--min-size 10M)\n"
    "  --max-size N   entries of at most N bytes. Sizes over 2 GB are taken in full\n"
    "                 where the log's companion (FILE.LNM) gives them.\n"
    "  --newer DATE   entries dated DATE or later: YYYY-MM-DD, with an optional time\n"
    "                 after T or a space, HH:MM or HH:MM:SS (--newer 2024-03-01T12:00)\n"
    "  --older DATE   entries dated before DATE. An entry whose date is not a real\n"
    "                 date (month 0, hour 31) passes neither.\n"
    "  --attr LETTERS entries with these attributes set: r read-only, h hidden,\n"
    "                 s system, v volume label, d directory, a archive; \"-\" before a\n"
    "                 letter for not set (--attr h, --attr -a, --attr h-d)\n"
    "  --format F     tsv (the default), csv or json:\n"
    "                 tsv   one line per record, tab-separated, in the fields of\n"
    "                       list (list itself prints its lines as above; search\n"
    "                       prints the lines of its results window unless --format\n"
    "                       is given). In the records of search, diff and dups a\n"
    "                       byte below 0x20, 0x7F, a byte that is not UTF-8, and a\n"
    "                       \"%\" followed by two hex digits are written %HH (the\n"
    "                       byte in hex), so a field never holds a tab or a line\n"
    "                       end. Where an entry's real path or true size is known,\n"
    "                       its line ends with the note (maybe empty), the real\n"
    "                       path and the true size.\n"
    "                 csv   RFC 4180: a head line of the column names, CRLF line ends,\n"
    "                       a field with a comma, quote or line end in double quotes\n"
    "                       (a quote doubled); all other bytes as they are\n"
    "                 json  JSON Lines: one object a line, fields by name (log, label,\n"
    "                       log_name, path, real_path where known, attributes as\n"
    "                       letters, attribute_byte, datetime, size, true_size where\n"
    "                       known, note); a byte that is not UTF-8 as \\uDCHH\n"
    "                 The entries of a log with a sound companion have their real\n"
    "                 path, and those over 2 GB their true size, the size in full.\n"
    "                 In every format a \"\\\" or \"%HH\" inside a name of a path is\n"
    "                 written %HH, so each \"\\\" of a path stands between two names.\n"
    "                 A date and time that is not a real one is written as \"0x\" and\n"
    "                 the hex digits of the packed value (date word first).\n";
