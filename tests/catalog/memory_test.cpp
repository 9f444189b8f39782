// The catalogue and memory: the log reader makes room only for entries that the file
// can really hold (counted by the bytes asked of operator new while one file is read),
// and a scan short of memory (large allocations fail while a test arms it) says what
// it left out.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "catalog/drive_scan.h"
#include "catalog/scan_notes.h"
#include "host/fat12_builder.h"
#include "log_bytes.h"
#include "support/hand_catalog.h"
#include "support/replaced_new.h"
#include "support/temp_drive.h"

namespace {

std::atomic<bool> Counting{false};
std::atomic<size_t> Requested{0};
std::atomic<bool> LargeAllocationsFail{false};
constexpr size_t Large = 256 * 1024;

using ScanMemory = TempDrives;

// A folder of 6,000 entries does not fit: it is left out with what it holds, the rest is
// catalogued, and the observer hears where entries went missing, on a folder drive (the
// reader's records of the folder) as on an image drive (its directory's entries).
TEST_F(ScanMemory, EntriesLeftOutForWantOfMemoryAreTold) {
    MakeFile("d/EDIT.EXE", 1);
    for (int I = 0; I < 6000; ++I) MakeFile("d/BIG/F" + std::to_string(I));
    TFat12Builder Image;
    Image.Entry(0, "BIG", 0x10, 2);
    Image.Entry(0, "EDIT    EXE", 0x20, 0, 1);
    uint32_t Cluster = 2;
    for (int I = 0; I < 6000; ++I) {
        if (I > 0 && I % 16 == 0) Image.ContinueIn(Cluster, Cluster + 1), ++Cluster;
        Image.Entry(Cluster, "F" + std::to_string(I), 0x20, 0);
    }
    Image.Write((Top / "big.img").string());
    Map("A=big.img;D=d");
    for (const char Drive : {'D', 'A'}) {
        SCOPED_TRACE(Drive);
        TScanNotes Notes;
        TScanSettings Settings;
        Settings.Observer = &Notes;
        LargeAllocationsFail = true;
        TDiskLog D(Drive, Settings);
        LargeAllocationsFail = false;
        EXPECT_TRUE(Notes.LostForMemory);
        EXPECT_EQ(Notes.FirstLost, std::string(1, Drive) + ":\\");
        ASSERT_NE(D.Root, nullptr);
        ASSERT_EQ(D.Root->Count(), 1);
        EXPECT_EQ(D.Root->At(0)->Name.Text(), "EDIT.EXE");

        TScanNotes Whole;
        Settings.Observer = &Whole;
        TDiskLog Again(Drive, Settings);
        EXPECT_FALSE(Whole.LostForMemory);
        EXPECT_EQ(Again.Root->Count(), 2);
    }
}

}  // namespace

void* TestAllocate(size_t Size) noexcept {
    if (Counting.load(std::memory_order_relaxed)) Requested.fetch_add(Size, std::memory_order_relaxed);
    if (Size >= Large && LargeAllocationsFail.load(std::memory_order_relaxed)) return nullptr;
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
