// The search short of memory: a sound log whose hits do not fit ends the search with
// an outcome that names it, never "Not Log File". Large allocations fail while a test
// arms it; the walk's buffer and the lines of a small log are smaller, a piece of the
// lines of thousands of hits is not.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "search/walk/search_fixture.h"
#include "support/replaced_new.h"

namespace {

std::atomic<bool> LargeAllocationsFail{false};
constexpr size_t Large = 64 * 1024 + 1;  // above the walk's buffer

}  // namespace

void* TestAllocate(size_t Size) noexcept {
    if (Size >= Large && LargeAllocationsFail.load(std::memory_order_relaxed)) return nullptr;
    return std::malloc(Size ? Size : 1);
}

namespace {

class SearchMemory : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        MakeDir("c");
        Map("C=c");
        WriteLog("c/a.log", *MakeDisk({File("A.TXT", 1)}, "A", "C:\\A.LOG"));
        std::vector<TEntryPlan> Many;
        for (int I = 0; I < 12000; ++I) Many.push_back(File("F" + std::to_string(I) + ".TXT", 1));
        WriteLog("c/big.log", *MakeDisk({Dir("MANY", Many)}, "BIG", "C:\\BIG.LOG"));
        WriteLog("c/z.log", *MakeDisk({File("Z.TXT", 1)}, "Z", "C:\\Z.LOG"));
    }
    TSearchCriteria Criteria() const { return {"C:\\*.LOG", "*.*", "ALLFILES"}; }
};

TEST_F(SearchMemory, ALogWhoseHitsDoNotFitEndsTheSearchAndIsNamed) {
    const std::vector<std::string> BeforeIt = {Header("A", "C:\\A.LOG"), "C:\\", Hit(File("A.TXT", 1))};
    for (int Workers : {1, 4}) {
        SCOPED_TRACE(Workers);
        TVectorSink Sink;
        LargeAllocationsFail = true;
        const TSearchOutcome Outcome = SearchLogs(Criteria(), Sink, Workers);
        LargeAllocationsFail = false;
        EXPECT_TRUE(Outcome.NoMemory);
        EXPECT_EQ(Outcome.Log, "BIG.LOG");
        EXPECT_EQ(Sink.Lines, BeforeIt);
    }
    LargeAllocationsFail = true;
    const auto Lines = SearchLogs(Criteria());
    LargeAllocationsFail = false;
    EXPECT_EQ(Lines, nullptr) << "no collection that looks like a whole search";

    // With the memory there, the same search runs to its end.
    TVectorSink Sink;
    EXPECT_FALSE(SearchLogs(Criteria(), Sink, 4).NoMemory);
    EXPECT_EQ(Sink.Lines.size(), 3u + 2 + 12000 + 3);
    EXPECT_EQ(Sink.Lines.back(), Hit(File("Z.TXT", 1)));
}

}  // namespace
