/*
 * Shares standard error between lasting warnings and one progress line redrawn in place. Shown
 * tells whether that line stands there: a warning wipes it first, to start on an empty line, and a
 * later DirectoryRead draws it again.
 */
#include "cli/scan_report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/code_page.h"

namespace {

int TerminalColumns() {
    struct winsize W {};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &W) == 0 && W.ws_col > 0 ? W.ws_col : 80;
}

// Characters of a UTF-8 text (its code points).
size_t Characters(std::string_view Text) {
    size_t N = 0;
    // Bytes of the form 10xxxxxx continue a character and aren't counted: C3 A9 counts as one.
    for (const char C : Text) N += (uint8_t(C) & 0xC0) != 0x80;
    return N;
}

}  // namespace

TScanReport::TScanReport(bool ShowProgress) : Progress(ShowProgress && isatty(STDERR_FILENO)) {}

void TScanReport::DirectoryCut(std::string_view DosPath, size_t Entries, size_t Kept) {
    TScanNotes::DirectoryCut(DosPath, Entries, Kept);
    Clear();
    std::fprintf(stderr, "%s: %zu entries, the first %zu catalogued\n", Cp437ToUtf8(DosPath).c_str(), Entries, Kept);
}

void TScanReport::TooDeep(std::string_view DosPath) {
    TScanNotes::TooDeep(DosPath);
    Clear();
    std::fprintf(stderr, "%s: too deep for a DOS path, its contents not catalogued\n", Cp437ToUtf8(DosPath).c_str());
}

void TScanReport::DirectoryRead(std::string_view DosPath, const TScanCounts& Counts) {
    if (!Progress) return;
    const auto Now = std::chrono::steady_clock::now();
    if (Now < Next) return;
    Next = Now + std::chrono::milliseconds(RedrawMs);
    // One line short of the terminal's width, so that it never wraps; a long path
    // keeps its end, where the folder being read is.
    const std::string Count = ScanCountsText(Counts) + "  ";
    const size_t Room = size_t(std::max(TerminalColumns() - 1, 0));
    std::string Path(DosPath);
    if (Count.size() + Path.size() > Room) {
        // The 3 is for the dots. With Room 79 and a count of 30, Keep is 46: 30 + 3 + 46 = 79. The
        // path is cut while still in code page 437, one byte a character, so no UTF-8 sequence is
        // split.
        const size_t Keep = Room > Count.size() + 3 ? Room - Count.size() - 3 : 0;
        Path = Keep ? "..." + Path.substr(Path.size() - std::min(Keep, Path.size())) : "";
    }
    std::string Line = Count + Cp437ToUtf8(Path);
    // Reached when the count alone is wider than the terminal.
    if (Characters(Line) > Room) Line = Count.substr(0, Room);
    std::fprintf(stderr, "\r\033[K%s", Line.c_str());
    std::fflush(stderr);
    Shown = true;
}

void TScanReport::Clear() {
    if (!Shown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    Shown = false;
}
