// The global allocation functions of a test program, replaced so that its tests can see
// or refuse what is asked of them. Include this in one file of the program and define
// TestAllocate there: it gets every request and returns memory from std::malloc, or
// null to refuse it (the throwing forms then throw std::bad_alloc). Every unaligned
// form is replaced, so each allocation meets the matching release (also where a
// sanitizer brings forms of its own).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

void* TestAllocate(std::size_t Size) noexcept;

inline void* TestAllocateOrThrow(std::size_t Size) {
    if (void* P = TestAllocate(Size)) return P;
    throw std::bad_alloc();
}

void* operator new(std::size_t Size) { return TestAllocateOrThrow(Size); }
void* operator new[](std::size_t Size) { return TestAllocateOrThrow(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept { return TestAllocate(Size); }
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept { return TestAllocate(Size); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { std::free(P); }
