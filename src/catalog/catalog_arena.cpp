/*
 * Hands out memory by moving Next towards End in the current block, and starts a new block when a
 * piece does not fit. Blocks records how each one was obtained, which the destructor needs to
 * release it and Holds needs to search.
 */
#include "catalog/catalog_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

TCatalogArena::~TCatalogArena() {
    for (const TBlock& B : Blocks) {
        if (B.Mapped)
            ::munmap(B.Start, B.Size);
        else
            ::operator delete(B.Start);
    }
}

std::byte* TCatalogArena::NewBlock(size_t Size, bool Huge) {
    // Reserved first, so that push_back cannot throw once the block is taken and leak it.
    Blocks.reserve(Blocks.size() + 1);
    std::byte* P = nullptr;
    bool Mapped = false;
    if (Huge) {
        // Map twice the size and keep the aligned middle, so the block lies on a
        // huge-page boundary.
        void* M = ::mmap(nullptr, 2 * Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (M != MAP_FAILED) {
            auto* Raw = static_cast<std::byte*>(M);
            // Rounds up to a multiple of Size, which must be a power of two. For 2 MB, a mapping
            // at 0x300000 gives a block at 0x400000, and the 1 MB before it and the 1 MB after it
            // are unmapped.
            const uintptr_t A = (reinterpret_cast<uintptr_t>(Raw) + Size - 1) & ~(uintptr_t(Size) - 1);
            P = reinterpret_cast<std::byte*>(A);
            if (P > Raw) ::munmap(Raw, size_t(P - Raw));
            if (Raw + 2 * Size > P + Size) ::munmap(P + Size, size_t(Raw + 2 * Size - (P + Size)));
#ifdef MADV_HUGEPAGE
            ::madvise(P, Size, MADV_HUGEPAGE);
#endif
            Mapped = true;
        }
    }
    // Also the way out when the mapping failed; Mapped then stays false, so the destructor uses
    // operator delete.
    if (P == nullptr) P = static_cast<std::byte*>(::operator new(Size));
    Blocks.push_back({P, Size, Mapped});
    Reserved += Size;
    return P;
}

void* TCatalogArena::Allocate(size_t Size, size_t Align) {
    auto Aligned = [Align](std::byte* P) {
        const auto A = reinterpret_cast<uintptr_t>(P);
        return reinterpret_cast<std::byte*>((A + Align - 1) & ~(uintptr_t(Align) - 1));
    };
    if (Next != nullptr) {
        std::byte* P = Aligned(Next);
        // Rounding up can carry P past End; tested first, since the negative difference would
        // become a huge size_t.
        if (P <= End && size_t(End - P) >= Size) {
            Next = P + Size;
            return P;
        }
    }
    // A request larger than a quarter block gets a block of its own, so the current
    // block keeps its free space for the small pieces that follow.
    if (Size > NextBlockSize / 4) return NewBlock(Size, false);
    // The rest of the old block is given up. Sizes double from 4096, so the tenth such block is
    // the first of 2 MB and the first to be mapped.
    Next = NewBlock(NextBlockSize, NextBlockSize == LargestBlock);
    End = Next + NextBlockSize;
    NextBlockSize = std::min(NextBlockSize * 2, LargestBlock);
    std::byte* P = Aligned(Next);
    Next = P + Size;
    return P;
}

bool TCatalogArena::Holds(const void* P) const {
    const auto A = reinterpret_cast<uintptr_t>(P);
    return std::any_of(Blocks.begin(), Blocks.end(), [A](const TBlock& B) {
        const auto Start = reinterpret_cast<uintptr_t>(B.Start);
        // Subtracting avoids an overflow of Start + Size.
        return A >= Start && A - Start < B.Size;
    });
}
