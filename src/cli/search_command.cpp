#include "cli/search_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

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
    "         UTF-8 on the command line and in the output.\n";

namespace {

int Usage(const std::string& Problem) {
    std::fprintf(stderr, "beltrix-log: %s\nTry 'beltrix-log --help'.\n", Problem.c_str());
    return 2;
}

// Writes the lines as UTF-8, in large pieces.
class TUtf8LineOut : public TSearchSink {
public:
    TUtf8LineOut() {
        for (int B = 0; B < 256; ++B) {
            std::string S;
            AppendUtf8(S, Cp437ToUnicode(uint8_t(B)));
            Utf8[B] = S;
        }
        Buf.reserve(Chunk + 1024);
    }
    bool Add(std::string_view Line) override {
        for (const char C : Line) {
            const uint8_t B = uint8_t(C);
            if (B >= 0x20 && B < 0x7F)
                Buf.push_back(C);
            else
                Buf += Utf8[B];
        }
        Buf.push_back('\n');
        if (Buf.size() >= Chunk) Flush();
        return Good;
    }
    // False once a write failed.
    bool Flush() {
        if (Good && !Buf.empty() && std::fwrite(Buf.data(), 1, Buf.size(), stdout) != Buf.size()) Good = false;
        Buf.clear();
        return Good;
    }

private:
    static constexpr size_t Chunk = 1 << 16;
    std::string Utf8[256];
    std::string Buf;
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

int SearchCommand(const std::vector<std::string>& Operands) {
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

    TUtf8LineOut Out;
    SearchLogs(Criteria, Out);
    if (!Out.Flush() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "beltrix-log: cannot write the results: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
