// The search holds a few pieces of lines at a time, whatever it finds: the heap in use
// while large logs are searched for every name stays below the size of the lines of
// any one of them, with one thread and with several.
#include <gtest/gtest.h>
#include <malloc.h>

#include "search/walk/search_fixture.h"

namespace {

size_t HeapInUse() {
    const struct mallinfo2 M = mallinfo2();
    return M.uordblks + M.hblkhd;
}

// Counts the lines and their bytes, and looks at the heap now and then.
class TMeasuringSink : public TSearchSink {
public:
    explicit TMeasuringSink(size_t ABase) : Base(ABase) {}
    bool Add(std::string_view Line) override {
        Bytes += Line.size() + 2;
        if (++Lines % 1000 == 0) Peak = std::max(Peak, HeapInUse() - std::min(Base, HeapInUse()));
        return true;
    }
    size_t Base, Lines = 0, Bytes = 0, Peak = 0;
};

using SearchBounded = SearchTest;

TEST_F(SearchBounded, TheLinesInFlightDoNotGrowWithTheOutput) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator keeps its own books";
#endif
    std::vector<TEntryPlan> Root;
    for (int D = 0; D < 200; ++D) {
        std::vector<TEntryPlan> In;
        for (int F = 0; F < 1000; ++F) In.push_back(File("F" + std::to_string(F) + ".TXT", F));
        Root.push_back(Dir("D" + std::to_string(D), In));
    }
    const auto Bytes = StoreBytes(*MakeDisk(Root, "BIG", "C:\\BIG.LOG"));
    for (int I = 0; I < 5; ++I) WriteFile("c/log" + std::to_string(I) + ".log", Bytes);
    Map("C=c");
    TSearchCriteria C{"C:\\*.LOG", "*.*", "ALLFILES"};
    for (int Workers : {1, 4}) {
        TMeasuringSink Sink(HeapInUse());
        SearchLogs(C, Sink, Workers);
        EXPECT_EQ(Sink.Lines, 5u * (1 + 200 * 1001));
        // Some 9 MB of lines a log; in flight at most a few dozen pieces of ~100 KB.
        EXPECT_GT(Sink.Bytes, size_t(40) << 20);
        EXPECT_LT(Sink.Peak, size_t(8) << 20) << Workers << " workers";
    }
}

}  // namespace
