#include "catalog/catalog_arena.h"

#include <algorithm>
#include <cstdint>

void* TCatalogArena::Allocate(size_t Size, size_t Align) {
    auto Aligned = [Align](std::byte* P) {
        const auto A = reinterpret_cast<uintptr_t>(P);
        return reinterpret_cast<std::byte*>((A + Align - 1) & ~(uintptr_t(Align) - 1));
    };
    if (Next != nullptr) {
        std::byte* P = Aligned(Next);
        if (P <= End && size_t(End - P) >= Size) {
            Used += size_t(P + Size - Next);
            Next = P + Size;
            return P;
        }
    }
    // A request larger than a quarter block gets a block of its own, so the current
    // block keeps its free space for the small pieces that follow.
    if (Size > NextBlockSize / 4) {
        Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(Size));
        Reserved += Size;
        Used += Size;
        return Blocks.back().get();
    }
    Blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(NextBlockSize));
    Reserved += NextBlockSize;
    Next = Blocks.back().get();
    End = Next + NextBlockSize;
    NextBlockSize = std::min(NextBlockSize * 2, LargestBlock);
    std::byte* P = Aligned(Next);
    Used += size_t(P + Size - Next);
    Next = P + Size;
    return P;
}
