// The memory of one catalogue: its entries, collections and notes are placed here one
// after the other and released together when the catalogue goes. A catalogue never
// changes once built, so nothing is freed piecemeal, and an entry costs its own bytes
// and nothing for the allocator's bookkeeping.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

class TCatalogArena {
public:
    TCatalogArena() = default;
    ~TCatalogArena();
    TCatalogArena(const TCatalogArena&) = delete;
    TCatalogArena& operator=(const TCatalogArena&) = delete;

    // Room for Size bytes aligned to Align (a power of two, at most that of max_align_t).
    // Throws std::bad_alloc when memory runs out.
    void* Allocate(size_t Size, size_t Align);

    // Builds a T in the arena. Its destructor never runs: only types whose destructor
    // releases nothing belong here.
    template <class T, class... Args>
    T* New(Args&&... A) {
        return ::new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(A)...);
    }

    // True when P lies in one of the arena's blocks.
    bool Holds(const void* P) const;

    // Bytes taken from the system for this arena, used or not.
    size_t BytesReserved() const { return Reserved; }

private:
    static constexpr size_t FirstBlock = 4096;
    // Blocks grow to the size of a huge page, and blocks of that size are asked to be
    // backed by huge pages: a large catalogue then costs few page faults.
    static constexpr size_t LargestBlock = size_t(2) << 20;

    struct TBlock {
        std::byte* Start;
        size_t Size;
        bool Mapped;  // a huge-page block mapped on its own, else from operator new
    };
    std::byte* NewBlock(size_t Size, bool Huge);

    std::vector<TBlock> Blocks;
    std::byte* Next = nullptr;
    std::byte* End = nullptr;
    size_t NextBlockSize = FirstBlock;
    size_t Reserved = 0;
};
