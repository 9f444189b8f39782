#include "cli/search_command.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

#include "cli/name_escape.h"
#include "host/code_page.h"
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
    "         Letters are taken in upper case; texts are code page 437 in the logs and\n"
    "         UTF-8 on the command line and in the output. An entry whose real name\n"
    "         (from the log's companion, FILE.LNM) differs from its 8.3 name is a hit\n"
    "         also when that name fits FILESMASK as a long-name pattern: * any run of\n"
    "         characters, periods included, ? one character, letters in either case.\n"
    "         With --long, path lines are real paths and each hit line is followed\n"
    "         by a tab, the real path and a tab and the size in full, escaped as for\n"
    "         list --long.\n";

namespace {

int Usage(const std::string& Problem) {
    std::fprintf(stderr, "beltrix-log: %s\nTry 'beltrix-log --help'.\n", Problem.c_str());
    return 2;
}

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
        if (Buf.size() - Used < Text.size() + 1) {
            Flush();
            if (Buf.size() < Text.size() + 1) Buf.resize(Text.size() + 1);
        }
        std::memcpy(Buf.data() + Used, Text.data(), Text.size());
        Used += Text.size();
        Buf[Used++] = '\n';
        if (Used >= Chunk) Flush();
        return Good;
    }
    // The line in code page 437 converted, then Tail as it stands.
    bool Add(std::string_view Line, std::string_view Tail) {
        // Room for each character as the longest UTF-8 form (3 bytes; 4 are copied at
        // once) and the line end.
        const size_t Room = Line.size() * 3 + 4 + Tail.size();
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
        if (!Tail.empty()) std::memcpy(Out, Tail.data(), Tail.size());
        Out += Tail.size();
        *Out++ = '\n';
        Used = size_t(Out - Buf.data());
        if (Used >= Chunk) Flush();
        return Good;
    }
    bool Long = false;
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
        Status = Usage(std::string(What) + " holds characters that code page 437 does not have: " + Arg);
        return std::nullopt;
    }
    if (Text->size() > size_t(Max)) {
        Status = Usage(std::string(What) + " is longer than " + std::to_string(Max) + " characters: " + Arg);
        return std::nullopt;
    }
    return Text;
}

}  // namespace

int SearchCommand(const std::vector<std::string>& Operands, bool Long) {
    if (Operands.size() > 3) return Usage("search takes at most a logs mask, a files mask and a command");
    TSearchCriteria Criteria;
    struct TField {
        std::string* Text;
        int Max;
        const char* What;
    };
    const TField Fields[] = {{&Criteria.LogsMask, TSearchCriteria::LogsMaskMax, "LOGSMASK"},
                             {&Criteria.FilesMask, TSearchCriteria::FilesMaskMax, "FILESMASK"},
                             {&Criteria.CommandText, TSearchCriteria::CommandTextMax, "COMMAND"}};
    for (size_t I = 0; I < Operands.size(); ++I) {
        int Status = 0;
        auto Text = DialogText(Operands[I], Fields[I].Max, Fields[I].What, Status);
        if (!Text) return Status;
        *Fields[I].Text = *Text;
    }
    Criteria.Upcase();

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
    Out.Long = Long;
    SearchLogs(Criteria, Out, Workers, Long ? TLogWalk::TDetails::All : TLogWalk::TDetails::None);
    if (!Out.Flush() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "beltrix-log: cannot write the results: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
