// Load Log of a sound log that does not fit in memory: the program's out-of-memory box,
// not "Log File Corrupt", and no window. Large allocations fail while the test arms it;
// the reader's blocks and the screen's are smaller, a directory of thousands of entries is
// not.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "catalog/log_bytes.h"
#include "log_commands/load_log.h"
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

}  // namespace
