// The progress box on the desktop of the real application: the mouse neither drags
// nor closes it.
#include <gtest/gtest.h>

#include "common/working_box.h"
#include "platform/views/desktop.h"
#include "support/app_fixture.h"

namespace {

TEST_F(AppTest, ProgressBoxStaysPutUnderTheMouse) {
    TCatalogApp& App = Start();
    auto* Box = App.DeskTop->Insert(NewWorkingBox("Saving..."));
    App.ProcessEvents();
    const TRect Where = Box->GetBounds();
    EXPECT_EQ(Where.Width(), 40);
    // Centred on the desktop, which starts on the second line of the screen.
    EXPECT_EQ(Where.A.X, (80 - 40) / 2);
    EXPECT_EQ(Where.A.Y, (23 - 7) / 2);
    const TPoint TopLeft = Box->MakeGlobal({0, 0});
    EXPECT_NE(Term->CodePageRow(TopLeft.Y + 3).find("Saving..."), std::string::npos);
    EXPECT_EQ(Term->CodePageRow(TopLeft.Y + 3).find("Saving..."), static_cast<size_t>(TopLeft.X + 15));

    Term->Drag({TopLeft.X + 10, TopLeft.Y}, {TopLeft.X + 2, TopLeft.Y + 6});
    Term->Click({TopLeft.X + 3, TopLeft.Y});  // where a close icon would be
    App.ProcessEvents();
    EXPECT_EQ(Box->GetBounds(), Where);
    EXPECT_EQ(Box->Owner, App.DeskTop);
    App.DeskTop->Remove(Box);
}

}  // namespace
