// The log reader makes room only for entries that the file can really hold: counted
// here by the bytes asked of operator new while one file is read.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "log_bytes.h"
#include "support/hand_catalog.h"
#include "support/replaced_new.h"

namespace {

std::atomic<bool> Counting{false};
std::atomic<size_t> Requested{0};

}  // namespace

void* TestAllocate(size_t Size) noexcept {
    if (Counting.load(std::memory_order_relaxed)) Requested.fetch_add(Size, std::memory_order_relaxed);
    return std::malloc(Size ? Size : 1);
}

namespace {

size_t BytesAskedToRead(const std::vector<uint8_t>& File, LogReadResult& Why) {
    Requested = 0;
    Counting = true;
    const bool Read = ReadBytes(File, &Why) != nullptr;
    Counting = false;
    EXPECT_FALSE(Read);
    return Requested;
}

// Nested directories, each collection claiming as many items as the rest of the file
// could hold on its own; the file then ends.
TEST(LogReadMemory, NestedCountsCannotEachClaimTheRestOfTheFile) {
    constexpr size_t Padding = 256 * 1024;
    auto B = TLogBytes().Head("C:\\A.LOG", "A", "C:");
    constexpr int Levels = 100;
    const size_t Whole = 137 + Levels * (8 + 25) + Padding;
    for (int I = 0; I < Levels; ++I) B.Collection(int16_t((Whole - B.B.size() - 8) / 27)).Item("D", 0x10, 0, 0);
    B.B.resize(Whole, 0);
    LogReadResult Why;
    const size_t Asked = BytesAskedToRead(B.B, Why);
    EXPECT_EQ(Why, LogReadResult::Damaged);
    // The memory stream's copy of the file, entries of under twice their least bytes
    // on disk, and the reader's buffer.
    EXPECT_LT(Asked, 3 * Whole + 256 * 1024) << Asked;
}

}  // namespace
