// The progress box: its size, where its text stands, its title and what it allows.
#include <gtest/gtest.h>

#include <string>

#include "common/resources.h"
#include "common/working_box.h"
#include "platform/dialogs/static_text.h"

namespace {

// Each length is checked against the whole box: its bounds, its two subviews, and the place and
// content of the text.
TEST(WorkingBox, GeometryFollowsTheTextLength) {
    struct Case {
        int Length;
        int Width;
        int TextColumn;
    };
    // The widths equal the larger of 40 and Length + 4, so 36 is the last length that fits the
    // smallest box and 37 the first to widen it. The column is (Width - Length - 1) / 2 rounded
    // down: length 9 gives 30 / 2 = 15, length 0 gives 39 / 2 = 19.
    const Case Cases[] = {
        {9, 40, 15},  // "Saving..."
        {0, 40, 19}, {36, 40, 1}, {37, 41, 1}, {50, 54, 1}, {255, 259, 1},
    };
    for (const auto& C : Cases) {
        const std::string Text(static_cast<size_t>(C.Length), 'x');
        auto Box = NewWorkingBox(Text);
        EXPECT_EQ(Box->GetBounds(), TRect(0, 0, C.Width, 7)) << C.Length;
        ASSERT_EQ(Box->Count(), 2u);  // the frame and the text
        auto* Static = dynamic_cast<TStaticText*>(Box->First());
        ASSERT_NE(Static, nullptr);
        EXPECT_EQ(Static->GetBounds(), TRect(C.TextColumn, 3, C.TextColumn + C.Length + 1, 4)) << C.Length;
        EXPECT_EQ(Static->Text, Text);
    }
}

TEST(WorkingBox, CentredNeitherMovableNorClosable) {
    auto Box = NewWorkingBox("Saving...");
    EXPECT_EQ(Box->Options & ofCentered, ofCentered);
    EXPECT_FALSE(Box->Flags & wfMove);
    EXPECT_FALSE(Box->Flags & wfClose);
}

TEST(WorkingBox, TitleIsString10001OrEmpty) {
    // Strings is shared by the whole program, so it is emptied first to get the case without a
    // title, and again at the end so that no later test inherits this one.
    Strings.reset();
    EXPECT_EQ(NewWorkingBox("Searching...")->Title, "");

    RegisterType(TStringList::RStringList);
    TStrListMaker Maker;
    Maker.Put(sWorkingTitle, "Please wait");
    TMemoryStream S;
    S.Put(&Maker);
    // Writing left the position behind the stored list; reading must start at its first byte.
    S.Seek(0);
    Strings = S.GetAs<TStringList>();
    ASSERT_NE(Strings, nullptr);
    EXPECT_EQ(NewWorkingBox("Searching...")->Title, "Please wait");
    Strings.reset();
}

}  // namespace
