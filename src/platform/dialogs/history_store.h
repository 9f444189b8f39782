// The history lists of input lines: texts the user confirmed, kept by list id for the
// whole run, so every dialog that names the same id offers the same earlier entries.
//
// One store for the program (the lists outlive the dialogs that fill them). Each list
// holds its texts newest first; adding a text already present moves it to the front,
// and a list that is full forgets its oldest text. Empty texts are not recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

class THistoryStore {
public:
    static constexpr int MaxEntriesPerList = 32;

    void Add(uint16_t Id, std::string_view Text);
    // Number of texts in the list Id (0 for a list never used).
    int Count(uint16_t Id) const;
    // The Index-th text of list Id, 0 the newest; empty when out of range.
    std::string_view At(uint16_t Id, int Index) const;
    // Length of the longest text of list Id.
    int MaxWidth(uint16_t Id) const;
    void Clear();

private:
    std::map<uint16_t, std::deque<std::string>> Lists;
};

// The program's one store.
THistoryStore& HistoryStore();

// Shorthands over HistoryStore(), in the framework's usual names.
inline void HistoryAdd(uint16_t Id, std::string_view Text) { HistoryStore().Add(Id, Text); }
inline int HistoryCount(uint16_t Id) { return HistoryStore().Count(Id); }
inline std::string_view HistoryStr(uint16_t Id, int Index) { return HistoryStore().At(Id, Index); }
inline void ClearHistory() { HistoryStore().Clear(); }
