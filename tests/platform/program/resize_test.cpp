// Views while the terminal changes size: windows and dialogs squeezed by a small terminal
// get their places back when it grows, floating views stay in sight while they fit, and
// the views inside a squeezed window or dialog come back as they were.
#include <gtest/gtest.h>

#include <memory>

#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/static_text.h"
#include "platform/views/desktop.h"
#include "platform/views/scrollbar.h"
#include "platform/views/window.h"
#include "support/resize_script.h"
#include "support/test_app.h"

namespace {

class ViewsResize : public testing::Test {
protected:
    void SetUp() override {
        auto B = std::make_unique<TResizeScript>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
    }
    void ResizeTo(int W, int H) {
        Term->SetSize(W, H);
        App->ProcessEvents();
    }
    TResizeScript* Term = nullptr;
    std::unique_ptr<TTestApp> App;
};

TEST_F(ViewsResize, WindowsSqueezedByATinyTerminalGetTheirBoundsBack) {
    const TRect Places[] = {TRect(5, 2, 45, 14), TRect(0, 0, 80, 23), TRect(60, 15, 80, 23), TRect(33, 7, 51, 13)};
    std::vector<TWindow*> Windows;
    for (const TRect& R : Places) Windows.push_back(App->InsertWindow(std::make_unique<TWindow>(R, "W", wnNoNumber)));
    TWindow* Front = Windows.back();
    TScrollBar* Bar = Front->StandardScrollBar(sbVertical);
    const TRect BarPlace = Bar->GetBounds();
    for (TPoint Size : {TPoint{10, 3}, TPoint{1, 1}, TPoint{37, 11}, TPoint{80, 25}}) ResizeTo(Size.X, Size.Y);
    for (size_t I = 0; I < Windows.size(); ++I) EXPECT_EQ(Windows[I]->GetBounds(), Places[I]) << "window " << I;
    EXPECT_EQ(Bar->GetBounds(), BarPlace) << "views inside a squeezed window come back too";
    // A larger terminal still scales them with the desktop.
    ResizeTo(160, 48);
    EXPECT_EQ(Windows[0]->GetBounds(), TRect(10, 4, 90, 28));
    ResizeTo(80, 25);
    EXPECT_EQ(Windows[0]->GetBounds(), Places[0]);
}

TEST_F(ViewsResize, AWindowMovedWhileTheTerminalWasSmallKeepsItsNewPlace) {
    TWindow* W = App->InsertWindow(std::make_unique<TWindow>(TRect(10, 5, 50, 15), "W", wnNoNumber));
    ResizeTo(40, 12);
    W->Locate(TRect(0, 0, 20, 8));
    ResizeTo(80, 25);
    EXPECT_EQ(W->GetBounds(), TRect(0, 0, 40, 18)) << "scaled from where the user put it";
}

TEST_F(ViewsResize, ViewsPlacedOnATerminalThatStartedSmallFitOnceItGrows) {
    ResizeTo(30, 8);  // a desktop of 30 x 6
    // Opened at its usual size, past the desktop's edges, as windows are.
    TWindow* W = App->InsertWindow(std::make_unique<TWindow>(TRect(2, 1, 77, 17), "W", wnNoNumber));
    auto Box = std::make_unique<TDialog>(TRect(0, 0, 46, 11), "About");
    Box->Options |= ofCentered;
    TView* Centred = App->DeskTop->Insert(std::move(Box));
    ASSERT_EQ(Centred->Origin, TPoint(-8, -2));
    ResizeTo(50, 14);
    EXPECT_EQ(W->GetBounds(), TRect(0, 0, 50, 12)) << "squeezed to the desktop, inside it";
    ResizeTo(80, 25);
    EXPECT_EQ(W->GetBounds(), TRect(5, 4, 80, 20)) << "its own size, scaled in place, whole";
    EXPECT_EQ(Centred->GetBounds(), TRect(17, 6, 63, 17)) << "centred as it would have been";
}

TEST_F(ViewsResize, AnOpenDialogShowsWholeAgainAndStaysInSightWhileItFits) {
    auto D = std::make_unique<TDialog>(TRect(30, 4, 70, 16), "Question");
    D->Insert(std::make_unique<TStaticText>(TRect(2, 2, 38, 4), "A text long enough to need its room"));
    D->Insert(std::make_unique<TButton>(TRect(15, 8, 25, 10), "O~K~", cmOK, bfDefault));
    Term->PushSnapshot();
    Term->PushResize(60, 20);
    Term->PushSnapshot();
    Term->PushResize(10, 3);
    Term->PushResize(80, 25);
    Term->PushSnapshot();
    Term->PushKey(kbEnter);
    EXPECT_EQ(App->ExecuteDialog(std::move(D), nullptr), cmOK);
    ASSERT_EQ(Term->Snapshots.size(), 3u);
    for (size_t Y = 0; Y < 25; ++Y) EXPECT_EQ(Term->Snapshots[0][Y], Term->Snapshots[2][Y]) << "row " << Y;
    // At 60 columns the whole box moved left to fit; nothing of it was cut.
    const auto& Narrow = Term->Snapshots[1];
    ASSERT_EQ(Narrow.size(), 20u);
    EXPECT_EQ(Narrow[1 + 4].substr(20, 40), Term->Snapshots[0][1 + 4].substr(30, 40));
    EXPECT_EQ(Narrow[1 + 4 + 11].substr(20, 40), Term->Snapshots[0][1 + 4 + 11].substr(30, 40));
}

}  // namespace
