/*
 * Collects the usable drive redirections from a source that is asked by index, and looks one up by
 * its letter. When a letter occurs twice both entries are kept, and Find gives the earlier one.
 */
#include "drives/detail/redir_list.h"

#include "host/drives.h"

namespace {

// Bounds the loop in GetRedirList even for a source that never refuses an index.
constexpr int MaxEntries = 100;
// The network name comes in a buffer of 128 bytes with its terminating zero, and loses
// its first two characters.
constexpr size_t MaxNetName = 125;

bool IsDriveName(const std::string& Local) {
    // The length is tested before the characters are read. "LPT1" passes the letter test with its
    // "L" and is refused for lacking the colon.
    return Local.size() >= 2 && Local[0] >= 'D' && Local[0] <= 'Z' && Local[1] == ':';
}

}  // namespace

const TRedirEntry* TRedirList::Find(char Letter) const {
    return static_cast<const TRedirEntry*>(
        FirstThat([Letter](const TObject* E) { return static_cast<const TRedirEntry*>(E)->Letter == Letter; }));
}

std::unique_ptr<TRedirList> GetRedirList(const TRedirSource& Source) {
    auto List = std::make_unique<TRedirList>();
    for (int Index = 0; Index < MaxEntries; ++Index) {
        const std::optional<TRedirection> Entry = Source(Index);
        if (!Entry) break;
        if (!IsDriveName(Entry->LocalName)) continue;
        const std::string& Net = Entry->NetworkName;
        // The length test also keeps substr from throwing, which it does when the start lies past
        // the end, as with an empty name.
        std::string Name = Net.size() > 2 ? Net.substr(2, MaxNetName) : std::string();
        List->Insert(std::make_unique<TRedirEntry>(Entry->LocalName[0], std::move(Name)));
    }
    if (List->Count() == 0) return nullptr;
    return List;
}

std::unique_ptr<TRedirList> GetRedirList() { return GetRedirList(GetRedirectionEntry); }
