#include "common/work_progress.h"

#include "platform/program/program.h"

namespace {

std::string Grouped(uint64_t N) {
    std::string Digits = std::to_string(N);
    for (int I = int(Digits.size()) - 3; I > 0; I -= 3) Digits.insert(size_t(I), ",");
    return Digits;
}

}  // namespace

TWorkProgress::TWorkProgress(std::string_view Text) : Box(Text) {
    if (TProgram::Application) Next = TProgram::Application->Terminal().NowMs() + ShowAfterMs;
}

bool TWorkProgress::Due() {
    TProgram* App = TProgram::Application;
    if (!App) return false;
    const int64_t Now = App->Terminal().NowMs();
    if (Now < Next) return false;
    Next = Now + RedrawMs;
    return true;
}

std::string TWorkProgress::OfBytes(uint64_t Done, uint64_t Total) {
    return Grouped((Done + 1023) / 1024) + " of " + Grouped((Total + 1023) / 1024) + " KB";
}

std::string TWorkProgress::OfCount(uint64_t Done, uint64_t Total, std::string_view What) {
    return Grouped(Done) + " of " + Grouped(Total) + " " + std::string(What);
}
