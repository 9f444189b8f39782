// The progress line of long work: not before the work has run half a second, then a
// few times a second, on the terminal's clock.
#include <gtest/gtest.h>

#include "common/work_progress.h"
#include "support/recording_backend.h"
#include "support/test_app.h"

namespace {

TEST(WorkProgress, ShowsOnlyOnceTheWorkTakesAWhile) {
    auto Backend = std::make_unique<TRecordingBackend>();
    TRecordingBackend* Term = Backend.get();
    TTestApp App(std::move(Backend));
    TWorkProgress P("Saving...");
    EXPECT_FALSE(P.Due());
    Term->AdvanceClock(TWorkProgress::ShowAfterMs - 1);
    EXPECT_FALSE(P.Due());
    Term->AdvanceClock(1);
    EXPECT_TRUE(P.Due());
    EXPECT_FALSE(P.Due());
    Term->AdvanceClock(TWorkProgress::RedrawMs);
    EXPECT_TRUE(P.Due());
    P.Show(TWorkProgress::OfBytes(1536, 10'000'000));
    EXPECT_TRUE(Term->EverShowed("2 of 9,766 KB"));
    EXPECT_EQ(TWorkProgress::OfCount(3, 1200, "logs"), "3 of 1,200 logs");
}

}  // namespace
