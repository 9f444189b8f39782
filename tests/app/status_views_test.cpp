// The clock and the free-memory view: what they show and when they redraw.
#include <gtest/gtest.h>

#include <string>

#include "app/memory_view.h"
#include "app/time_view.h"
#include "platform/views/group.h"
#include "support/screen_text.h"

namespace {

// A root group over an in-memory screen, so views draw for real.
struct Root {
    // Declared before Group, so it is destroyed after the group that was given its address.
    TScreenBuffer Screen{20, 1};
    TGroup Group{TRect(0, 0, 20, 1)};
    Root() { Group.SetScreen(&Screen); }
    std::string Text(int X, int W) const { return ScreenCodePageRow(Screen, 0, X, W); }
};

struct CountingClock : TTimeView {
    TTimeOfDay* Now;
    int Draws = 0;
    // The lambda captures the parameter because the member Now is not yet set while the base is
    // constructed. It reads through the pointer at each call, so a test moves the time by
    // assigning its own variable.
    explicit CountingClock(TTimeOfDay* ANow) : TTimeView(TRect(0, 0, 9, 1), [ANow] { return *ANow; }), Now(ANow) {}
    void Draw() override {
        ++Draws;
        TTimeView::Draw();
    }
};

TEST(TimeView, FormatsTwoDigitsEach) {
    TTimeOfDay Now{};
    CountingClock Clock(&Now);
    EXPECT_EQ(Clock.FormatClockText(9, 5, 3), "09:05:03");
    EXPECT_EQ(Clock.FormatClockText(23, 59, 59), "23:59:59");
    EXPECT_EQ(Clock.FormatClockText(0, 0, 0), "00:00:00");
}

TEST(TimeView, RedrawsOnlyWhenTheSecondChanges) {
    Root R;
    TTimeOfDay Now{23, 59, 59, 0};
    auto* Clock = R.Group.Insert(std::make_unique<CountingClock>(&Now));
    // Inserting may draw by itself, so the counts below are relative to this one.
    const int AfterInsert = Clock->Draws;

    Clock->Update();  // the first update always draws
    EXPECT_EQ(Clock->Draws, AfterInsert + 1);
    EXPECT_EQ(R.Text(0, 9), "23:59:59 ");

    Now.Hundredths = 50;
    Clock->Update();  // same second
    EXPECT_EQ(Clock->Draws, AfterInsert + 1);

    Now = {0, 0, 0, 0};  // midnight
    Clock->Update();
    // The second went from 59 down to 0: a redraw needs a different second, not a later one.
    EXPECT_EQ(Clock->Draws, AfterInsert + 2);
    EXPECT_EQ(R.Text(0, 9), "00:00:00 ");
    EXPECT_EQ(Clock->ShownTime.Hour, 0);
}

// Only the seconds are compared: 10:00:05 and 10:03:05 both have 5, so the old text stays until
// the second becomes 6.
TEST(TimeView, SameSecondAWholeMinuteLaterDoesNotRedraw) {
    Root R;
    TTimeOfDay Now{10, 0, 5, 0};
    auto* Clock = R.Group.Insert(std::make_unique<CountingClock>(&Now));
    Clock->Update();
    const int Draws = Clock->Draws;

    Now = {10, 3, 5, 0};
    Clock->Update();
    EXPECT_EQ(Clock->Draws, Draws);
    EXPECT_EQ(Clock->ShownText, "10:00:05");

    Now = {10, 3, 6, 0};
    Clock->Update();
    EXPECT_EQ(Clock->Draws, Draws + 1);
    EXPECT_EQ(R.Text(0, 9), "10:03:06 ");
}

// No real second equals 0xFFFF, so the first Update finds a difference even when the clock stands
// at second 0.
TEST(TimeView, StartsWithEveryBitSetAndNothingShown) {
    TTimeOfDay Now{};
    CountingClock Clock(&Now);
    EXPECT_EQ(Clock.ShownTime.Hour, 0xFFFF);
    EXPECT_EQ(Clock.ShownTime.Minute, 0xFFFF);
    EXPECT_EQ(Clock.ShownTime.Second, 0xFFFF);
    EXPECT_EQ(Clock.IntervalSecs, 1);
    EXPECT_TRUE(Clock.ShownText.empty());
    EXPECT_FALSE(Clock.Options & ofSelectable);
}

struct CountingMemory : TMemoryView {
    int Draws = 0;
    explicit CountingMemory(int64_t* Free) : TMemoryView(TRect(0, 0, 9, 1), [Free] { return *Free; }) {}
    void Draw() override {
        ++Draws;
        TMemoryView::Draw();
    }
};

TEST(MemoryView, RightAlignsAndRedrawsOnlyOnChange) {
    Root R;
    int64_t Free = 654321;
    auto* View = R.Group.Insert(std::make_unique<CountingMemory>(&Free));
    View->Update();
    EXPECT_EQ(R.Text(0, 9), "   654321");
    EXPECT_EQ(View->ShownFree, 654321);
    const int Draws = View->Draws;

    View->Update();
    EXPECT_EQ(View->Draws, Draws);

    Free = 1234;
    View->Update();
    EXPECT_EQ(View->Draws, Draws + 1);
    // The leading blanks also overwrite the digits left from the longer 654321.
    EXPECT_EQ(R.Text(0, 9), "     1234");
}

// A number that fits the width stays in bytes; otherwise it is divided by 1024, rounding down,
// until digits and unit letter fit. 1'000'000'000 has ten digits, so it becomes 976562K.
// 1'000'000'000'000 would give 976562500K, ten characters, so it is divided once more to 953674M.
TEST(MemoryView, LargeAmountsAreScaledNeverCut) {
    struct Case {
        int64_t Bytes;
        const char* Text;
    };
    const Case Cases[] = {
        {0, "        0"},
        {999'999'999, "999999999"},
        {1'000'000'000, "  976562K"},
        {8LL * 1024 * 1024 * 1024, " 8388608K"},
        {1'000'000'000'000LL, "  953674M"},
        {300'000'000'000'000LL, "  279396G"},
    };
    for (const auto& C : Cases) EXPECT_EQ(FreeMemoryText(C.Bytes, 9), C.Text) << C.Bytes;
}

}  // namespace
