/*
 * Paces the progress line of a working box by the terminal's clock and words the amounts it shows.
 */
#include "common/work_progress.h"

#include "platform/core/format_str.h"
#include "platform/program/program.h"

TWorkProgress::TWorkProgress(std::string_view Text) : Box(Text) {
    if (TProgram::Application) Next = TProgram::Application->Terminal().NowMs() + ShowAfterMs;
}

bool TWorkProgress::Due() {
    TProgram* App = TProgram::Application;
    if (!App) return false;
    const int64_t Now = App->Terminal().NowMs();
    if (Now < Next) return false;
    // Counted from now, not from the time that was due, so a long gap between calls brings one
    // redraw and no burst.
    Next = Now + RedrawMs;
    return true;
}

std::string TWorkProgress::OfBytes(uint64_t Done, uint64_t Total) {
    // Kilobytes are rounded up: 1 byte shows as 1 KB, 1025 bytes as 2 KB, and only 0 as 0 KB.
    return GroupedDigits((Done + 1023) / 1024) + " of " + GroupedDigits((Total + 1023) / 1024) + " KB";
}

std::string TWorkProgress::OfCount(uint64_t Done, uint64_t Total, std::string_view What) {
    return GroupedDigits(Done) + " of " + GroupedDigits(Total) + " " + std::string(What);
}
