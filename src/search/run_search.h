// The Search command: the "Search Criteria" dialog, the search across the logs under a
// progress box, and a new "Search Results" window with its lines.
#pragma once

#include <memory>

#include "platform/dialogs/dialog.h"
#include "search/walk/search_criteria.h"

// The dialog's data record: the four input lines' texts, each a length byte and its
// characters (LogsMask, FilesMask, CommandText, NoteText, in this order).
#pragma pack(push, 1)
struct TSearchCriteriaRecord {
    uint8_t LogsMaskLen = 0;
    char LogsMask[TSearchCriteria::LogsMaskMax] = {};
    uint8_t FilesMaskLen = 0;
    char FilesMask[TSearchCriteria::FilesMaskMax] = {};
    uint8_t CommandTextLen = 0;
    char CommandText[TSearchCriteria::CommandTextMax] = {};
    uint8_t NoteTextLen = 0;
    char NoteText[TSearchCriteria::NoteTextMax] = {};

    explicit TSearchCriteriaRecord(const TSearchCriteria& C);
    TSearchCriteria Criteria() const;
};
#pragma pack(pop)

// History lists of the four input lines.
inline constexpr uint16_t hlLogsMask = 10;
inline constexpr uint16_t hlFilesMask = 11;
inline constexpr uint16_t hlCommandText = 255;
inline constexpr uint16_t hlNoteText = 12;

// The dialog, 55x12 and centred, with the first input line focused: the three lines of
// the search by name, a fourth for a text the notes must hold (empty: any entry), and
// the buttons under them.
std::unique_ptr<TDialog> NewSearchDialog();

// cmSearch: asks for the criteria (the defaults afresh each time); any end but OK
// shows "Search Aborted". Then searches and inserts the results window; a search that
// ran out of memory shows the out-of-memory box instead, and no window.
void RunSearch();
