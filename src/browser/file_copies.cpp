/*
 * Gives out slots in turn from the last block, adding one when it is full; a slot keeps its
 * address until Clear, because a growing vector moves only the pointers to the arrays.
 */
#include "browser/file_copies.h"

#include <algorithm>
#include <functional>

TFileItem* TFileCopyStore::Add(const TFileItem& Copy) {
    if (Blocks.empty() || Blocks.back().Used == Blocks.back().Size) {
        const int Size = Blocks.empty() ? FirstBlockSize : std::min(Blocks.back().Size * 2, MaxBlockSize);
        Blocks.reserve(Blocks.size() + 1);  // the push below cannot fail once the block exists
        Blocks.push_back({std::make_unique<TFileItem[]>(static_cast<size_t>(Size)), Size, 0});
    }
    TBlock& B = Blocks.back();
    TFileItem* Slot = &B.Slots[static_cast<size_t>(B.Used)];
    *Slot = Copy;
    ++B.Used;
    return Slot;
}

bool TFileCopyStore::Holds(const TObject* Item) const {
    // std::less orders pointers into different arrays, which the built-in < need not do.
    const std::less<const TObject*> Before;
    // The newest block first: it holds most of the slots.
    for (auto It = Blocks.rbegin(); It != Blocks.rend(); ++It) {
        const TObject* First = &It->Slots[0];
        const TObject* Last = &It->Slots[static_cast<size_t>(It->Size - 1)];
        if (!Before(Item, First) && !Before(Last, Item)) return true;
    }
    return false;
}
