// The log commands short of memory. Large allocations fail while a test arms it; the
// reader's blocks and the screen's are smaller, a directory of thousands of entries is
// not.
//  - Load Log of a sound log that does not fit: the program's out-of-memory box, not
//    "Log File Corrupt", and no window.
//  - Log Disk of a drive with a folder that does not fit: the out-of-memory box in place
//    of the save offer, nothing written, the catalogue browsed without that folder.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "browser/log_window.h"
#include "catalog/log_bytes.h"
#include "common/commands.h"
#include "host/drives.h"
#include "log_commands/load_log.h"
#include "log_commands/log_disk.h"
#include "platform/views/desktop.h"
#include "support/app_fixture.h"
#include "support/replaced_new.h"
#include "support/temp_drive.h"

namespace {

std::atomic<bool> LargeAllocationsFail{false};
constexpr size_t Large = 256 * 1024;

}  // namespace

// Large requests fail while the test arms it.
void* TestAllocate(size_t Size) noexcept {
    if (Size >= Large && LargeAllocationsFail.load(std::memory_order_relaxed)) return nullptr;
    return std::malloc(Size ? Size : 1);
}

namespace {

TEST_F(AppTest, ASoundLogThatDoesNotFitShowsTheMemoryBoxAndOpensNothing) {
    TLogBytes L;
    constexpr int Files = 16000;  // one collection of them is a single large allocation
    L.Head("D:\\BIG.LOG", "BIG", "D:").Collection(Files);
    for (int I = 0; I < Files; ++I) L.Item("F" + std::to_string(I) + ".DAT", 0x20, 0, 1).None();
    TTempTree Dir;
    const std::string Path = Dir.Path("BIG.LOG");
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(L.B.data()), std::streamsize(L.B.size()));

    Start();
    Term->Watched = &Application->Screen();
    Term->KeysWhenWaiting = {kbEnter};
    LargeAllocationsFail = true;
    LoadLogFile(Path);
    LargeAllocationsFail = false;
    Application->ProcessEvents();
    EXPECT_TRUE(Term->SawText("There is not enough memory to"));
    EXPECT_FALSE(Term->EverShowed("Log File Corrupt"));
    EXPECT_EQ(Application->DeskTop->Count(), 1u) << "no browser window";

    // With the memory there, the same file opens.
    LoadLogFile(Path);
    Application->ProcessEvents();
    EXPECT_EQ(Application->DeskTop->Count(), 2u);
}

// A catalogue that lost entries for want of memory is never offered for saving as if
// it were whole.
TEST_F(AppTest, ACatalogueThatLostEntriesForWantOfMemoryIsNotOffered) {
    TTempTree Dir;
    Dir.Dir("c");
    Dir.Dir("d/BIG");
    Dir.File("d/EDIT.EXE", "edit");
    for (int I = 0; I < 6000; ++I) Dir.File("d/BIG/F" + std::to_string(I) + ".DAT", "x");
    SetDriveTable("C=" + Dir.Path("c") + ";D=" + Dir.Path("d"));
    Start();
    Term->Watched = &Application->Screen();
    for (uint16_t Key : {kbDown, kbEnter, kbEnter}) Term->PushKey(Key);  // D:, then the box
    LargeAllocationsFail = true;
    LogDisk();
    LargeAllocationsFail = false;
    Application->ProcessEvents();
    EXPECT_TRUE(Term->SawText("There is not enough memory to"));
    EXPECT_FALSE(Term->EverShowed("Save Disk To Log"));
    EXPECT_TRUE(std::filesystem::is_empty(Dir.Path("c")));
    EXPECT_EQ(Term->Pending(), 0u);
    auto* W = dynamic_cast<TLogWindow*>(Message(Application->DeskTop, evBroadcast, cmQueryLogWindow, nullptr));
    ASSERT_NE(W, nullptr) << "the catalogue is browsed";
    ASSERT_NE(W->DiskLog->Root, nullptr);
    EXPECT_EQ(W->DiskLog->Root->Count(), 1);  // EDIT.EXE; BIG went with what it holds

    // With the memory there, the whole drive is offered.
    for (uint16_t Key : {kbDown, kbEnter, kbEsc}) Term->PushKey(Key);
    LogDisk();
    EXPECT_TRUE(Term->SawText("Save Disk To Log"));
    ResetDriveTable();
}

}  // namespace
