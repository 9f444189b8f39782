#include "cli/search_command.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "catalog/log_file.h"
#include "cli/command_options.h"
#include "cli/log_input.h"
#include "host/code_page.h"
#include "search/walk/hit_rule.h"
#include "search/walk/search_criteria.h"
#include "search/walk/search_logs.h"

const char* const SearchHelpText =
    "  search Searches log files for entries by name, as the program's Search command\n"
    "         does, and prints the lines its results window would hold: a header line\n"
    "         per log, a path line before the hits of each directory, a line per hit\n"
    "         (with the default display settings), \"Not Log File: NAME\" for a file\n"
    "         that is not a sound log, \"No Files Found.\" when no file fits LOGSMASK.\n"
    "         LOGSMASK (default *.LOG) is a DOS path ending in a file mask, taken\n"
    "         against the current drive and directory, so *.LOG means the logs in the\n"
    "         working directory when it lies on a drive; FILESMASK (default *.*) is the\n"
    "         mask of the entry names; COMMAND (default ALLFILES) is the command text.\n"
    "         With --notes TEXT the hits are the entries whose name fits and whose note\n"
    "         holds TEXT (letters in either case), files, folders and disks alike.\n"
    "         Letters are taken in upper case; texts are code page 437 in the logs and\n"
    "         UTF-8 on the command line and in the output. The filters keep the hits\n"
    "         that pass them. With --format, a record per hit instead, in the order of\n"
    "         the lines: log (the DOS path it was read from), label, log_name and the\n"
    "         entry's fields; a file that is not a sound log is named on standard\n"
    "         error: one that is no log at all is left out, for a damaged or\n"
    "         unreadable log the status is then 1. A log that does not fit in memory\n"
    "         ends the search with a line on standard error and status 1.\n";

namespace {

// True when all eight bytes at P are printable ASCII (0x20 to 0x7E), which UTF-8 keeps.
bool PlainAscii(const char* P) {
    uint64_t W;
    std::memcpy(&W, P, 8);
    constexpr uint64_t Ones = 0x0101010101010101, High = 0x8080808080808080;
    const uint64_t Below20 = (W - 0x20 * Ones) & ~W;  // high bit where a byte < 0x20
    const uint64_t X = W ^ (0x7F * Ones);
    const uint64_t Is7F = (X - Ones) & ~X;  // high bit where a byte is 0x7F
    return ((W | Below20 | Is7F) & High) == 0;
}

// Writes the lines as UTF-8, in large pieces.
class TUtf8LineOut : public TSearchSink {
public:
    TUtf8LineOut() : Buf(Chunk + Slack) {
        for (int B = 0; B < 256; ++B) {
            std::string S;
            AppendUtf8(S, Cp437ToUnicode(uint8_t(B)));
            Utf8[B].Length = uint8_t(S.size());
            std::memcpy(Utf8[B].Bytes, S.data(), S.size());
        }
    }
    bool Add(std::string_view Line) override {
        // Room for each character as the longest UTF-8 form (3 bytes; 4 are copied at
        // once) and the line end.
        const size_t Room = Line.size() * 3 + 4;
        if (Buf.size() - Used < Room) {
            Flush();
            if (Buf.size() < Room) Buf.resize(Room);
        }
        char* Out = Buf.data() + Used;
        const char* P = Line.data();
        const char* const End = P + Line.size();
        // Runs of plain ASCII go as they stand, the other bytes by the table.
        for (; P + 8 <= End && PlainAscii(P); P += 8, Out += 8) std::memcpy(Out, P, 8);
        for (; P < End; ++P) {
            const uint8_t B = uint8_t(*P);
            if (B >= 0x20 && B < 0x7F) {
                *Out++ = char(B);
            } else {
                std::memcpy(Out, Utf8[B].Bytes, 4);
                Out += Utf8[B].Length;
            }
        }
        *Out++ = '\n';
        Used = size_t(Out - Buf.data());
        if (Used >= Chunk) Flush();
        return Good;
    }
    // False once a write failed.
    bool Flush() {
        if (Good && Used > 0 && std::fwrite(Buf.data(), 1, Used, stdout) != Used) Good = false;
        Used = 0;
        return Good;
    }

private:
    static constexpr size_t Chunk = 1 << 16;
    static constexpr size_t Slack = 1024;
    struct TUtf8Char {
        char Bytes[4];
        uint8_t Length;
    };
    TUtf8Char Utf8[256] = {};
    std::vector<char> Buf;
    size_t Used = 0;
    bool Good = true;
};

// A command-line text as the dialog would hold it: code page 437, at most Max characters.
std::optional<std::string> DialogText(const std::string& Arg, int Max, const char* What, int& Status) {
    auto Text = Utf8ToCp437(Arg);
    if (!Text) {
        Status = UsageError(std::string(What) + " holds characters that code page 437 does not have: " + Arg);
        return std::nullopt;
    }
    if (Text->size() > size_t(Max)) {
        Status = UsageError(std::string(What) + " is longer than " + std::to_string(Max) + " characters: " + Arg);
        return std::nullopt;
    }
    return Text;
}

constexpr TField HitFields[] = {
    {"log", TFieldKind::Text}, {"label", TFieldKind::Text}, {"log_name", TFieldKind::Text}, {"", TFieldKind::Entry}};

// The hits as records, in the order of the results window's lines: per log, a
// directory's own hits before those of its subdirectories. Each log is read whole,
// one at a time, by the log reader, whose rules the walk follows too.
class THitRecords {
public:
    THitRecords(const TSearchCriteria& Criteria, const TEntryFilter& AFilter, TRecordWriter& AWriter)
        : Names(Criteria.FilesMask), Notes(Criteria.NoteText), Filter(AFilter), Writer(AWriter) {}

    void Log(const TDiskLog& Disk, TLogSource ASource) {
        Source = std::move(ASource);
        Path.assign(1, Disk.Drive.Text());
        Directory(Disk.Root);
    }

private:
    void Directory(const TEntryCollection* C) {
        if (C == nullptr) return;
        for (const TLogEntry& E : *C) {
            if (!HitCandidate(E.Attr, E.Name.Text(), E.Note(), Names, Notes) || !HitAccepted(E, &Filter)) continue;
            Path.push_back(E.Name.Text());
            const TEntryView View{&E, Path, {}, {}};
            Writer.Text(Source.Log);
            Writer.Text(Source.Label);
            Writer.Text(Source.LogName);
            Writer.Entry(&View);
            Writer.End();
            Path.pop_back();
        }
        for (const TLogEntry& E : *C) {
            if (E.SubDir == nullptr) continue;
            Path.push_back(E.Name.Text());
            Directory(E.SubDir);
            Path.pop_back();
        }
    }

    const TNameFilter Names;
    const TNoteFilter Notes;
    const TEntryFilter& Filter;
    TRecordWriter& Writer;
    TLogSource Source;
    std::vector<std::string_view> Path;
};

// A file that is not a sound log is named on standard error, and the search goes on;
// for a log that cannot be read or is damaged the status is then 1, what is no log at
// all is left out.
int SearchRecords(const TSearchCriteria& Criteria, const TCommandOptions& O) {
    CommandStart(Criteria.CommandText);
    const std::vector<TSearchedFile> Files = FindSearchedFiles(Criteria.LogsMask);
    FailWritesInsteadOfSignals();
    TFdWriter Out(STDOUT_FILENO);
    const auto Writer = TRecordWriter::For(*O.Format, Out, HitFields);
    THitRecords Hits(Criteria, O.Filter, *Writer);
    int Status = 0;
    for (const TSearchedFile& F : Files) {
        const TNamedLog L = ReadFoundLog(F);
        if (!L.Disk) {
            Failure(L.Problem);
            if (L.Why != LogReadResult::NotLog) Status = 1;
            continue;
        }
        Hits.Log(*L.Disk, SourceOf(Cp437ToUtf8(F.Path), *L.Disk));
        if (Out.Failed()) break;
    }
    if (Files.empty()) Failure(NoFilesFoundLine, 0);
    if (!Out.Flush()) return Failure(std::string("cannot write the results: ") + std::strerror(Out.Error()));
    return Status;
}

}  // namespace

int SearchCommand(std::span<const std::string> Args) {
    // --notes TEXT is the search's own option; the rest are those of the record commands.
    std::vector<std::string> Rest;
    std::optional<std::string> NoteText;
    for (size_t I = 0; I < Args.size(); ++I) {
        if (Args[I] == "--") {
            Rest.insert(Rest.end(), Args.begin() + long(I), Args.end());
            break;
        }
        if (Args[I] != "--notes") {
            Rest.push_back(Args[I]);
        } else if (I + 1 < Args.size()) {
            NoteText = Args[++I];
        } else {
            return UsageError("--notes needs a text");
        }
    }
    TCommandOptions O;
    if (const std::string Problem = ParseOptions("search", Rest, opFilters | opFormat, O); !Problem.empty())
        return UsageError(Problem);
    const std::vector<std::string>& Operands = O.Operands;
    if (Operands.size() > 3) return UsageError("search takes at most a logs mask, a files mask and a command");
    TSearchCriteria Criteria;
    if (NoteText) {
        int Status = 0;
        auto Text = DialogText(*NoteText, TSearchCriteria::NoteTextMax, "the --notes text", Status);
        if (!Text) return Status;
        Criteria.NoteText = *Text;
    }
    struct TCriteriaText {
        std::string* Text;
        int Max;
        const char* What;
    };
    const TCriteriaText Fields[] = {{&Criteria.LogsMask, TSearchCriteria::LogsMaskMax, "LOGSMASK"},
                                    {&Criteria.FilesMask, TSearchCriteria::FilesMaskMax, "FILESMASK"},
                                    {&Criteria.CommandText, TSearchCriteria::CommandTextMax, "COMMAND"}};
    for (size_t I = 0; I < Operands.size(); ++I) {
        int Status = 0;
        auto Text = DialogText(Operands[I], Fields[I].Max, Fields[I].What, Status);
        if (!Text) return Status;
        *Fields[I].Text = *Text;
    }
    Criteria.Upcase();
    if (O.Format) return SearchRecords(Criteria, O);

    // Logs are read and walked several at a time; the lines come out in the program's
    // order all the same.
    // One per processor the process may run on (so a search pinned to one core runs
    // in one thread), at most 4.
    cpu_set_t Cpus;
    CPU_ZERO(&Cpus);
    int Processors = sched_getaffinity(0, sizeof Cpus, &Cpus) == 0 ? CPU_COUNT(&Cpus) : 0;
    if (Processors <= 0) Processors = int(std::thread::hardware_concurrency());
    const int Workers = std::clamp(Processors, 1, 4);
    TUtf8LineOut Out;
    TSearchOutcome Outcome;
    try {
        Outcome = SearchLogs(Criteria, Out, Workers, O.Filter.Empty() ? nullptr : &O.Filter);
    } catch (const std::bad_alloc&) {
        Outcome.NoMemory = true;
    }
    if (!Out.Flush() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "beltrix-log: cannot write the results: %s\n", std::strerror(errno));
        return 1;
    }
    if (Outcome.NoMemory) {
        // A sound log that does not fit is not "Not Log File": the search was not done.
        if (Outcome.Log.empty())
            std::fprintf(stderr, "beltrix-log: not enough memory for the search\n");
        else
            std::fprintf(stderr, "beltrix-log: %s: not enough memory to search it, the search ends there\n",
                         Cp437ToUtf8(Outcome.Log).c_str());
        return 1;
    }
    return 0;
}
