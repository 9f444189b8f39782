// The memory of a file list's copies: blocks of TFileItem, each twice the size of the
// one before, handed out slot by slot and released all at once. A directory of 16,380
// entries is a dozen blocks, so dropping a finished listing costs a dozen releases
// instead of one per copy.
#pragma once

#include <memory>
#include <vector>

#include "catalog/log_entry.h"

class TFileCopyStore {
public:
    // A slot holding a copy of Copy; may throw std::bad_alloc, and then nothing changed.
    TFileItem* Add(const TFileItem& Copy);
    // True when Item is one of the slots of this store.
    bool Holds(const TObject* Item) const;
    // Releases every block; every slot handed out is gone.
    void Clear() { Blocks.clear(); }
    bool Empty() const { return Blocks.empty(); }

private:
    static constexpr int FirstBlockSize = 64;
    static constexpr int MaxBlockSize = 16384;
    struct TBlock {
        std::unique_ptr<TFileItem[]> Slots;
        int Size = 0;
        int Used = 0;
    };
    std::vector<TBlock> Blocks;
};
