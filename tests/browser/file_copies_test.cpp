// The file list's copies live in blocks of the collection's own store: they stay where
// they are while more come, the order holds across blocks, and letting go of them all
// leaves the collection ready for the next listing.
#include "browser/file_order.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

std::unique_ptr<TFileItem> Copy(int I) {
    char Name[16];
    std::snprintf(Name, sizeof Name, "F%05d.DAT", I);
    return std::make_unique<TFileItem>(0x20, 0, I, Name);
}

TEST(FileCopyStore, SlotsStayPutAndAreKnownAsItsOwn) {
    TFileCopyStore Store;
    const TFileItem* First = Store.Add(*Copy(1));
    std::set<const TFileItem*> Slots{First};
    for (int I = 2; I <= 1000; ++I) Slots.insert(Store.Add(*Copy(I)));
    EXPECT_EQ(Slots.size(), 1000u);
    EXPECT_EQ(First->Name.Text(), "F00001.DAT");
    EXPECT_EQ(First->Size, 1);
    for (const TFileItem* S : Slots) EXPECT_TRUE(Store.Holds(S));
    const auto Elsewhere = Copy(7);
    EXPECT_FALSE(Store.Holds(Elsewhere.get()));
    Store.Clear();
    EXPECT_TRUE(Store.Empty());
}

TEST(FileItemCollectionCopies, OrderAcrossBlocksAndAFreshStartAfterFreeAll) {
    TFileItemCollection C;
    for (int Round = 0; Round < 2; ++Round) {
        // Reversed arrival, more than one block: sorted insertion places each copy.
        for (int I = 3000; I >= 1; --I) EXPECT_GE(C.Insert(Copy(I)), 0);
        EXPECT_EQ(C.Insert(Copy(5)), -1) << "a tie is refused";
        ASSERT_EQ(C.Count(), 3000);
        for (int I = 0; I < C.Count(); ++I) ASSERT_EQ(C.ItemAt(I)->Size, I + 1);
        // An item put in from elsewhere is released as any other (the sanitizers watch).
        C.AtPut(0, Copy(0));
        EXPECT_EQ(C.ItemAt(0)->Size, 0);
        C.FreeAll();
        EXPECT_EQ(C.Count(), 0);
    }
}

}  // namespace
