#include "cli/search_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "catalog/entry_places.h"
#include "catalog/log_file.h"
#include "cli/command_options.h"
#include "cli/fd_writer.h"
#include "cli/log_input.h"
#include "cli/name_escape.h"
#include "host/code_page.h"
#include "host/dos_file.h"
#include "host/dos_path.h"
#include "host/drives.h"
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
    "         working directory when it lies on a drive (from a working directory on\n"
    "         no drive, the first drive's root, and a line on standard error says\n"
    "         so); FILESMASK (default *.*) is the mask of the entry names; COMMAND\n"
    "         (default ALLFILES) is the command text.\n"
    "         With --notes TEXT the hits are the entries whose name fits and whose note\n"
    "         holds TEXT (letters in either case), files, folders and disks alike.\n"
    "         Letters are taken in upper case; texts are code page 437 in the logs and\n"
    "         UTF-8 on the command line and in the output. The filters keep the hits\n"
    "         that pass them. With --format, a record per hit instead, in the order of\n"
    "         the lines: log (the DOS path it was read from), label, log_name and the\n"
    "         entry's fields; a file that is not a sound log is named on standard\n"
    "         error: one that is no log at all is left out, for a damaged or\n"
    "         unreadable log the status is then 1. A log that does not fit in memory\n"
    "         ends the search with a line on standard error and status 1. An entry\n"
    "         whose real name (from the log's companion, FILE.LNM) differs from its 8.3\n"
    "         name is a hit also when that name fits FILESMASK as a long-name pattern:\n"
    "         * any run of characters, periods included, ? one character, letters in\n"
    "         either case. With --long, path lines are real paths and each hit line is\n"
    "         followed by a tab, the real path and a tab and the size in full, escaped\n"
    "         as for list --long.\n";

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

// Writes the lines as UTF-8 to standard output, in large pieces.
class TUtf8LineOut : public TSearchSink {
public:
    TUtf8LineOut() : Out(STDOUT_FILENO) {
        for (int B = 0; B < 256; ++B) {
            std::string S;
            AppendUtf8(S, Cp437ToUnicode(uint8_t(B)));
            Utf8[B].Length = uint8_t(S.size());
            std::memcpy(Utf8[B].Bytes, S.data(), S.size());
        }
    }
    bool AddDetailed(std::string_view Line, const TLineDetail& Detail) override {
        if (!Long) return Add(Line);
        if (!Detail.Hit && !Detail.RealPath.empty()) return AddText(Escaped(Detail.RealPath));
        if (!Detail.Hit) return Add(Line);
        std::string Tail = "\t";
        AppendEscaped(Tail, Detail.RealPath);
        Tail += "\t" + std::to_string(Detail.FullSize);
        return Add(Line, Tail);
    }
    void Notice(std::string_view Text) override {
        std::fprintf(stderr, "beltrix-log: %s\n", std::string(Text).c_str());
    }
    bool Add(std::string_view Line) override { return Add(Line, {}); }
    // A line already in UTF-8.
    bool AddText(std::string_view Text) {
        char* P = Out.Room(Text.size() + 1);
        std::memcpy(P, Text.data(), Text.size());
        P += Text.size();
        *P++ = '\n';
        Out.Commit(P);
        return !Out.Failed();
    }
    // The line in code page 437 converted, then Tail as it stands.
    bool Add(std::string_view Line, std::string_view Tail) {
        // Room for each character as the longest UTF-8 form (3 bytes; 4 are copied at
        // once) and the line end.
        char* P = Out.Room(Line.size() * 3 + 4 + Tail.size());
        const char* In = Line.data();
        const char* const End = In + Line.size();
        // Runs of plain ASCII go as they stand, the other bytes by the table.
        for (; In + 8 <= End && PlainAscii(In); In += 8, P += 8) std::memcpy(P, In, 8);
        for (; In < End; ++In) {
            const uint8_t B = uint8_t(*In);
            if (B >= 0x20 && B < 0x7F) {
                *P++ = char(B);
            } else {
                std::memcpy(P, Utf8[B].Bytes, 4);
                P += Utf8[B].Length;
            }
        }
        if (!Tail.empty()) std::memcpy(P, Tail.data(), Tail.size());
        P += Tail.size();
        *P++ = '\n';
        Out.Commit(P);
        return !Out.Failed();
    }
    // 0 once everything is written, else the errno of the write that failed.
    int Finish() {
        Out.Flush();
        return Out.Error();
    }
    bool Long = false;

private:
    struct TUtf8Char {
        char Bytes[4];
        uint8_t Length;
    };
    TUtf8Char Utf8[256] = {};
    TFdWriter Out;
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

// A logs mask without a drive letter is taken against the current drive, which is the
// first drive when the working directory lies on none: the user, who meant the folder
// they are in, is told which folder is searched instead.
void TellTheFolderWhenOffTheDrives(const std::string& LogsMask) {
    if (IsDosPath(LogsMask) || GetCurrentDrive() == 0) return;
    std::error_code Ec;
    const std::string Cwd = std::filesystem::current_path(Ec).string();
    if (!Ec && HostToDosPath(Cwd)) return;
    const std::string Dir = FSplit(FExpand(LogsMask)).Dir;
    std::string Where = Cp437ToUtf8(Dir);
    if (auto Host = DosToHostPath(Dir)) Where += " (" + *Host + ")";
    std::fprintf(stderr, "beltrix-log: the working directory %s lies on no drive: searching %s\n",
                 Ec ? "(none)" : Cwd.c_str(), Where.c_str());
}

constexpr TField HitFields[] = {
    {"log", TFieldKind::Text}, {"label", TFieldKind::Text}, {"log_name", TFieldKind::Text}, {"", TFieldKind::Entry}};

// The hits as records, in the order of the results window's lines: per log, a
// directory's own hits before those of its subdirectories. Each log is read whole,
// one at a time, by the log reader, whose rules the walk follows too, with its
// companion: the real names take part in the hit test as in the walk over a log file,
// and the records carry the real paths and sizes in full.
class THitRecords {
public:
    THitRecords(const TSearchCriteria& Criteria, const TEntryFilter& AFilter, TRecordWriter& AWriter)
        : Masks(Criteria.FilesMask), Notes(Criteria.NoteText), Filter(AFilter), Writer(AWriter) {}

    void Log(const TDiskLog& ADisk, TLogSource ASource) {
        Disk = &ADisk;
        Source = std::move(ASource);
        Path.assign(1, Disk->Drive.Text());
        Held.clear();
        RealPath.clear();
        Places.reset();
        if (!Disk->RealNames.Empty()) {
            Places = std::make_unique<TEntryPlaces>(*Disk);
            PushReal(Cp437ToUtf8(Disk->Drive.Text()));
        }
        Directory(Disk->Root);
    }

private:
    TRealNames::TFacts NextFacts(std::optional<TDirectoryNames>& Names, const TLogEntry& E) {
        return Names ? Names->Next(E) : TRealNames::TFacts{};
    }
    std::optional<TDirectoryNames> NamesOf(const TEntryCollection* C) {
        if (!Places) return std::nullopt;
        return std::optional<TDirectoryNames>(std::in_place, *Disk, *Places, C);
    }
    void PushReal(std::string Name) {
        Held.push_back(std::move(Name));
        RealPath.push_back(Held.back());
    }
    void PopReal() {
        RealPath.pop_back();
        Held.pop_back();
    }

    void Directory(const TEntryCollection* C) {
        if (C == nullptr) return;
        std::optional<TDirectoryNames> Names = NamesOf(C);
        for (const TLogEntry& E : *C) {
            const TRealNames::TFacts F = NextFacts(Names, E);
            const int64_t Size = F.FullSize ? int64_t(*F.FullSize) : E.Size;
            if (!HitCandidate(E.Attr, E.Name.Text(), E.Note(), F, Masks, Notes) || !HitAccepted(E, Size, &Filter))
                continue;
            Path.push_back(E.Name.Text());
            if (Places) PushReal(TRealNames::Apply(F.Form, E.Name.Text(), F.Text));
            TEntryView View{&E, Path, RealPath, {}};
            if (F.FullSize) View.TrueSize = Size;
            Writer.Text(Source.Log);
            Writer.Text(Source.Label);
            Writer.Text(Source.LogName);
            Writer.Entry(&View);
            Writer.End();
            Path.pop_back();
            if (Places) PopReal();
        }
        std::optional<TDirectoryNames> Again = NamesOf(C);
        for (const TLogEntry& E : *C) {
            const TRealNames::TFacts F = NextFacts(Again, E);
            if (E.SubDir == nullptr) continue;
            Path.push_back(E.Name.Text());
            if (Places) PushReal(TRealNames::Apply(F.Form, E.Name.Text(), F.Text));
            Directory(E.SubDir);
            Path.pop_back();
            if (Places) PopReal();
        }
    }

    const TNameMasks Masks;
    const TNoteFilter Notes;
    const TEntryFilter& Filter;
    TRecordWriter& Writer;
    const TDiskLog* Disk = nullptr;
    std::unique_ptr<TEntryPlaces> Places;  // where the log has real names
    TLogSource Source;
    std::vector<std::string_view> Path;
    // The real names down to the entry, and the texts they stand in (a deque: a name
    // added never moves the others).
    std::deque<std::string> Held;
    std::vector<std::string_view> RealPath;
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
        const TNamedLog L = ReadFoundLog(F, /*WithNames*/ true);
        if (!L.Disk) {
            Failure(L.Problem);
            if (L.Why != LogReadResult::NotLog) Status = 1;
            continue;
        }
        if (!L.NamesNotice.empty()) Failure(L.NamesNotice, 0);
        Hits.Log(*L.Disk, SourceOf(Cp437ToUtf8(F.Path), *L.Disk));
        if (Out.Failed()) break;
    }
    if (Files.empty()) Failure(NoFilesFoundLine, 0);
    if (!Out.Flush()) return Failure(std::string("cannot write the results: ") + std::strerror(Out.Error()));
    return Status;
}

}  // namespace

int SearchCommand(std::span<const std::string> Args) {
    // --notes TEXT and --long are the search's own options; the rest are those of the
    // record commands.
    std::vector<std::string> Rest;
    std::optional<std::string> NoteText;
    bool Long = false;
    for (size_t I = 0; I < Args.size(); ++I) {
        if (Args[I] == "--") {
            Rest.insert(Rest.end(), Args.begin() + long(I), Args.end());
            break;
        }
        if (Args[I] == "--long") {
            Long = true;
        } else if (Args[I] != "--notes") {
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
    TellTheFolderWhenOffTheDrives(Criteria.LogsMask);
    if (O.Format) return SearchRecords(Criteria, O);

    // Logs are read and walked several at a time; the lines come out in the program's
    // order all the same.
    const int Workers = DefaultSearchWorkers();
    FailWritesInsteadOfSignals();
    TUtf8LineOut Out;
    TSearchOutcome Outcome;
    Out.Long = Long;
    try {
        Outcome = SearchLogs(Criteria, Out, Workers, O.Filter.Empty() ? nullptr : &O.Filter,
                             Long ? TLogWalk::TDetails::All : TLogWalk::TDetails::None);
    } catch (const std::bad_alloc&) {
        Outcome.NoMemory = true;
    }
    if (const int Error = Out.Finish()) {
        std::fprintf(stderr, "beltrix-log: cannot write the results: %s\n", std::strerror(Error));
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
