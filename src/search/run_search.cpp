#include "search/run_search.h"

#include <algorithm>
#include <cstring>

#include "common/work_progress.h"
#include "host/code_page.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/program/application.h"
#include "platform/program/message_box.h"
#include "platform/views/desktop.h"
#include "search/detail/results_window.h"
#include "search/walk/search_logs.h"

namespace {

// N must stay within 255 so that the length fits its byte. With N = 12, a 15-character text is cut
// to 12, while a 3-character one is followed by nine zeros; a full field has no terminator.
template <size_t N>
void PutText(uint8_t& Len, char (&Chars)[N], const std::string& Text) {
    const size_t L = std::min(Text.size(), N);
    Len = uint8_t(L);
    std::memset(Chars, 0, N);
    std::memcpy(Chars, Text.data(), L);
}

// Goes by Len, not by a terminating zero, which a full field lacks; a Len above N is held to N.
template <size_t N>
std::string GetText(uint8_t Len, const char (&Chars)[N]) {
    return std::string(Chars, std::min<size_t>(Len, N));
}

// One input line with its history and its label, at row Y.
void AddField(TDialog& D, int Y, int MaxLen, uint16_t HistoryId, std::string_view Label) {
    auto* Line = D.Insert(std::make_unique<TInputLine>(TRect(20, Y, 50, Y + 1), MaxLen));
    D.Insert(std::make_unique<THistory>(TRect(50, Y, 53, Y + 1), Line, HistoryId));
    D.Insert(std::make_unique<TLabel>(TRect(1, Y, 20, Y + 1), Label, Line));
}

}  // namespace

TSearchCriteriaRecord::TSearchCriteriaRecord(const TSearchCriteria& C) {
    PutText(LogsMaskLen, LogsMask, C.LogsMask);
    PutText(FilesMaskLen, FilesMask, C.FilesMask);
    PutText(CommandTextLen, CommandText, C.CommandText);
    PutText(NoteTextLen, NoteText, C.NoteText);
}

TSearchCriteria TSearchCriteriaRecord::Criteria() const {
    TSearchCriteria C;
    C.LogsMask = GetText(LogsMaskLen, LogsMask);
    C.FilesMask = GetText(FilesMaskLen, FilesMask);
    C.CommandText = GetText(CommandTextLen, CommandText);
    C.NoteText = GetText(NoteTextLen, NoteText);
    return C;
}

std::unique_ptr<TDialog> NewSearchDialog() {
    auto D = std::make_unique<TDialog>(TRect(0, 0, 55, 12), "Search Criteria");
    D->Options |= ofCentered;
    AddField(*D, 1, TSearchCriteria::LogsMaskMax, hlLogsMask, "~L~ogs to Search: ");
    AddField(*D, 3, TSearchCriteria::FilesMaskMax, hlFilesMask, "~F~ile Mask: ");
    AddField(*D, 5, TSearchCriteria::CommandTextMax, hlCommandText, "Co~m~mand: ");
    AddField(*D, 7, TSearchCriteria::NoteTextMax, hlNoteText, "~N~ote Contains: ");
    D->Insert(std::make_unique<TButton>(TRect(5, 9, 15, 11), "~O~k", cmOK, bfDefault));
    D->Insert(std::make_unique<TButton>(TRect(20, 9, 30, 11), "~C~ancel", cmCancel, bfNormal));
    D->Insert(std::make_unique<TButton>(TRect(35, 9, 45, 11), "~H~elp", cmHelp, bfNormal));
    D->SelectNext(false);
    return D;
}

void RunSearch() {
    TProgram* App = TProgram::Application;
    TSearchCriteriaRecord Record{TSearchCriteria()};
    if (App->ExecuteDialog(NewSearchDialog(), &Record) != cmOK) {
        MessageBox("Search Aborted", mfInformation | mfOKButton);
        return;
    }
    TSearchCriteria Criteria = Record.Criteria();

    // The search runs to its end without handling events; the box shows meanwhile.
    TWorkProgress Box("Searching...");
    Criteria.Upcase();
    auto Details = std::make_unique<TLineDetails>();
    std::vector<std::string> Notices;
    // Worker threads read the logs ahead; they have ended when SearchLogs returns, and
    // the box is told of each log from this thread.
    std::unique_ptr<TLineCollection> Lines = SearchLogs(
        Criteria, *Details, Notices,
        [&](size_t Done, size_t Total) {
            if (Box.Due()) Box.Show(TWorkProgress::OfCount(Done, Total, Total == 1 ? "log" : "logs"));
        },
        DefaultSearchWorkers());
    Box.Close();
    // Short of memory the search is not done: no window shows it as if it were.
    if (!Lines) {
        App->OutOfMemory();
        return;
    }
    App->InsertWindow(NewResultsWindow(std::move(Lines), std::move(Details)));
    // Companions that were not taken, told once for the whole search.
    if (!Notices.empty()) {
        std::string Text = Utf8ToCp437Lossy(Notices.front());
        if (Notices.size() > 1) Text += " (and " + std::to_string(Notices.size() - 1) + " more)";
        MessageBox(Text, mfWarning | mfOKButton);
    }
}
