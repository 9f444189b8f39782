/*
 * Turns the tallies of a scan into sentences and shows them in a centred information box. The text
 * is made first, and an empty one means no box. The box's height then follows from how many lines
 * the text wraps to.
 */
#include "log_commands/scan_notice.h"

#include <algorithm>

#include "platform/core/collections.h"
#include "platform/dialogs/static_text.h"
#include "platform/program/message_box.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"

namespace {

// The box: wide enough for a path of some length, each part in a paragraph of its own.
constexpr int NoticeWidth = 64;
// The message box's frame, margins and button row around its text.
constexpr int TextMarginX = 5, TextMarginY = 5;

// A count of 0 gives an empty text, by which ScanNoticeText drops that part. Many must begin with
// a space, as the number goes straight before it: "3" and " folders hold".
std::string Sentence(const TScanNotes::TCuts& Cuts, const std::string& One, const std::string& Many) {
    if (Cuts.Count == 0) return {};
    if (Cuts.Count == 1) return One + ": " + Cuts.First;
    return std::to_string(Cuts.Count) + Many + " The first: " + Cuts.First;
}

}  // namespace

std::string ScanNoticeText(const TScanNotes& Notes) {
    const std::string Most = std::to_string(MaxCollectionSize);
    const std::string Crowded = Sentence(
        Notes.Crowded, "A folder holds more than " + Most + " entries; only its first " + Most + " are catalogued",
        " folders hold more than " + Most + " entries; only the first " + Most + " of each are catalogued.");
    const std::string Deep =
        Sentence(Notes.TooDeepDirs, "A folder lies too deep for a DOS path; its contents are not catalogued",
                 " folders lie too deep for a DOS path; their contents are not catalogued.");
    if (Crowded.empty()) return Deep;
    if (Deep.empty()) return Crowded;
    return Crowded + "\n\n" + Deep;
}

void ShowScanNotice(const TScanNotes& Notes) {
    const std::string Text = ScanNoticeText(Notes);
    TProgram* App = TProgram::Application;
    if (Text.empty() || !App || !App->DeskTop) return;
    const TPoint Room = App->DeskTop->Size;
    const int W = std::min(NoticeWidth, Room.X);
    // Needs W settled first: a desktop 80 wide gives W = 64, so the text wraps at 59.
    const int Lines = int(TStaticText::Layout(Text, W - TextMarginX, Room.Y).size());
    // 3 lines make 8, raised to 9. The inner max keeps the bounds in order, without which
    // std::clamp is undefined.
    const int H = std::clamp(Lines + TextMarginY, 9, std::max(Room.Y, 9));
    TRect R(0, 0, W, H);
    R.Move((Room.X - W) / 2, (Room.Y - H) / 2);
    MessageBoxRect(R, Text, mfInformation | mfOKButton);
}
