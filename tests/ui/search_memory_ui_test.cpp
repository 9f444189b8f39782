// The Search command short of memory, in the running program: a sound log whose hits
// do not fit gives the out-of-memory box and no results window, never "Not Log File".
// Large allocations fail while the test arms it; the screen's and the walk's buffer are
// smaller, a piece of the lines of thousands of hits is not.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "host/drives.h"
#include "platform/views/desktop.h"
#include "support/app_fixture.h"
#include "support/hand_catalog.h"
#include "support/replaced_new.h"
#include "support/temp_drive.h"

namespace {

std::atomic<bool> LargeAllocationsFail{false};
constexpr size_t Large = 64 * 1024 + 1;  // above the walk's buffer

}  // namespace

void* TestAllocate(size_t Size) noexcept {
    if (Size >= Large && LargeAllocationsFail.load(std::memory_order_relaxed)) return nullptr;
    return std::malloc(Size ? Size : 1);
}

namespace {

TEST_F(AppTest, ASearchThatRunsOutOfMemoryShowsTheMemoryBoxAndNoResults) {
    RegisterObjects();
    RegisterCatalogTypes();
    TTempTree Folder;
    std::vector<TEntryPlan> Many;
    for (int I = 0; I < 12000; ++I) Many.push_back(File("F" + std::to_string(I) + ".TXT", 1));
    const auto Bytes = StoreBytes(*MakeDisk({Dir("MANY", Many)}, "BASE", "C:\\BASE.LOG"));
    std::ofstream(Folder.Path("base.log"), std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    SetDriveTable("C=" + Folder.Root());
    TCatalogApp& App = Start();
    Term->Watched = &App.Screen();
    Term->PushKey(kbF7);
    Term->PushText("C:\\*.LOG");
    Term->PushKey(kbEnter);
    Term->KeysWhenWaiting = {kbEnter};  // closes the box
    LargeAllocationsFail = true;
    App.ProcessEvents();
    LargeAllocationsFail = false;
    EXPECT_TRUE(Term->SawText("There is not enough memory to"));
    EXPECT_FALSE(Term->EverShowed("Not Log File"));
    EXPECT_FALSE(Term->EverShowed("Search Results"));
    EXPECT_EQ(App.DeskTop->Count(), 1u) << "no window";

    // With the memory there, the same search opens its window.
    Term->PushKey(kbF7);
    Term->PushText("C:\\*.LOG");
    Term->PushKey(kbEnter);
    App.ProcessEvents();
    EXPECT_EQ(App.DeskTop->Count(), 2u);
    ResetDriveTable();
}

}  // namespace
