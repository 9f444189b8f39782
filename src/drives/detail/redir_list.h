// The redirection list: which drives D: to Z: stand for a network name (on this host,
// every mapped drive names its host path).
//
// GetRedirList asks for entries 0, 1, 2... until the source refuses one, at most 100
// of them, and keeps only those whose local name is a drive D: to Z:; printers and
// redirections of A:, B: and C: are left out. The network name loses its first two
// characters ("\\SRV\DATA" is held as "SRV\DATA").
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/drives.h"
#include "platform/core/collections.h"

// One usable entry. The TObject base is only what lets a collection hold it.
struct TRedirEntry : TObject {
    TRedirEntry(char ALetter, std::string ANetName) : Letter(ALetter), NetName(std::move(ANetName)) {}
    char Letter;          // 'D'..'Z'
    std::string NetName;  // at most 125 characters; empty when there is none
};

// The entries in the order the source gave them; room for 10, growing by 10.
class TRedirList : public TCollection {
public:
    TRedirList() : TCollection(10, 10) {}
    const TRedirEntry* EntryAt(int Index) const { return static_cast<const TRedirEntry*>(At(Index)); }
    // The first entry for Letter, or none.
    const TRedirEntry* Find(char Letter) const;
};

// Entry Index of a redirection list: the local and the network name, none past its end
// (or when there is no list at all).
using TRedirSource = std::function<std::optional<TRedirection>(int Index)>;

// The host's list (GetRedirectionEntry); none when no entry is usable.
std::unique_ptr<TRedirList> GetRedirList();
std::unique_ptr<TRedirList> GetRedirList(const TRedirSource& Source);
