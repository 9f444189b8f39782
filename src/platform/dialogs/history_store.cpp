/*
 * Keeps texts by id in a map of deques, reached through one shared object. Add is the one way in
 * and bars empty texts and duplicates, so the readers check only for an unknown id or a bad index.
 */
#include "platform/dialogs/history_store.h"

#include <algorithm>

void THistoryStore::Add(uint16_t Id, std::string_view Text) {
    if (Text.empty()) return;
    auto& List = Lists[Id];
    auto Same = std::find(List.begin(), List.end(), Text);
    if (Same != List.end()) List.erase(Same);
    List.emplace_front(Text);
    while (static_cast<int>(List.size()) > MaxEntriesPerList) List.pop_back();
}

int THistoryStore::Count(uint16_t Id) const {
    auto It = Lists.find(Id);
    return It == Lists.end() ? 0 : static_cast<int>(It->second.size());
}

// The returned view points into the stored string, so it must not be kept across an Add or Clear
// that may drop that text.
std::string_view THistoryStore::At(uint16_t Id, int Index) const {
    auto It = Lists.find(Id);
    if (It == Lists.end() || Index < 0 || Index >= static_cast<int>(It->second.size())) return {};
    return It->second[static_cast<size_t>(Index)];
}

int THistoryStore::MaxWidth(uint16_t Id) const {
    auto It = Lists.find(Id);
    if (It == Lists.end()) return 0;
    size_t Width = 0;
    for (const auto& Text : It->second) Width = std::max(Width, Text.size());
    return static_cast<int>(Width);
}

void THistoryStore::Clear() { Lists.clear(); }

THistoryStore& HistoryStore() {
    static THistoryStore Store;
    return Store;
}
