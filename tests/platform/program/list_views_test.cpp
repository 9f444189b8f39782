// Scroll bars, list viewers and the stored form of the framework's views.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/program/application.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/background.h"
#include "platform/views/desktop.h"
#include "platform/views/frame.h"
#include "platform/views/list_viewer.h"
#include "platform/views/scrollbar.h"
#include "platform/views/scroller.h"
#include "platform/views/window.h"
#include "support/test_app.h"

namespace {

// Exercises scroll bars, list viewers and scrollers on an in-memory 80 by 25 terminal, and then
// the stored form of windows and desktops. Input is pushed to the terminal, the application
// processes it and redraws, and the checks compare the views' fields with the characters on
// screen. A list or scroller and its bar change each other, so tests often look at both. The list
// class here makes up its texts from the item number and remembers the last item selected. The
// stream tests need no application, just registered types.
class TTextList : public TListViewer {
public:
    using TListViewer::TListViewer;
    // Inside a window: the window's scroller colours.
    TPalette GetPalette() const override { return "\x06\x06\x07\x06\x06"; }
    std::string GetText(int Item, int) override { return "item " + std::to_string(Item); }
    // Records the item and then lets the base class do its usual work.
    void SelectItem(int Item) override {
        Selected = Item;
        TListViewer::SelectItem(Item);
    }
    // -1 means that nothing has been selected yet, since 0 is a valid item.
    int Selected = -1;
};

class ViewsLists : public testing::Test {
protected:
    // Window, bar and list are built first and then handed to the application. The raw pointers
    // stay valid because only ownership moves. The list shows five rows of its 12 items.
    void SetUp() override {
        auto B = std::make_unique<TMemoryBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
        auto W = std::make_unique<TWindow>(TRect(0, 0, 30, 7), "List", 0);
        Bar = W->Insert(std::make_unique<TScrollBar>(TRect(29, 1, 30, 6)));
        Bar->Options |= ofPostProcess;
        List = W->Insert(std::make_unique<TTextList>(TRect(1, 1, 29, 6), 1, nullptr, Bar));
        List->SetRange(12);
        Win = App->InsertWindow(std::move(W));
        App->RedrawAll();
    }
    // The redraw brings the screen up to date with what the events changed, before a test reads
    // it.
    void Run() {
        App->ProcessEvents();
        App->RedrawAll();
    }
    TMemoryBackend* Term = nullptr;
    std::unique_ptr<TTestApp> App;
    TWindow* Win = nullptr;
    TScrollBar* Bar = nullptr;
    TTextList* List = nullptr;
};

TEST_F(ViewsLists, DrawsItemsWithTheFocusedOneHighlighted) {
    // Screen row 2 is the list's first row: one row for the top of the desktop and one for the
    // window's frame.
    EXPECT_EQ(Term->CodePageRow(2).substr(1, 10), " item 0   ");
    EXPECT_EQ(Term->CodePageRow(6).substr(1, 10), " item 4   ");
    EXPECT_NE(Term->AttrAt(5, 2), Term->AttrAt(5, 3));
    // Scroll bar: arrow, indicator at the top, page, arrow.
    EXPECT_EQ(Term->CharAt(29, 2), 0x1E);
    EXPECT_EQ(Term->CharAt(29, 3), 0xFE);
    EXPECT_EQ(Term->CharAt(29, 4), 0xB1);
    EXPECT_EQ(Term->CharAt(29, 6), 0x1F);
}

TEST_F(ViewsLists, KeysMoveTheFocusAndTheScrollBarFollows) {
    struct Case {
        uint16_t Key;
        int Focused, Top;
    };
    // The cases run on from each other. With five rows, PgDn takes the focus from 1 to 6 and the
    // top to 2, so that item 6 is the last one visible; the end of the list is item 11 under top
    // 7. Home goes to the top of the page and not of the list, and Up at item 0 stays there.
    const Case Cases[] = {{kbDown, 1, 0}, {kbPgDn, 6, 2},     {kbCtrlPgDn, 11, 7}, {kbUp, 10, 7},
                          {kbHome, 7, 7}, {kbCtrlPgUp, 0, 0}, {kbUp, 0, 0}};
    for (const Case& C : Cases) {
        Term->PushKey(C.Key);
        Run();
        EXPECT_EQ(List->Focused, C.Focused) << C.Key;
        EXPECT_EQ(List->TopItem, C.Top) << C.Key;
        EXPECT_EQ(Bar->Value, C.Focused);
    }
}

TEST_F(ViewsLists, ClicksFocusAndDoubleClickOrSpaceSelects) {
    // Screen row 4 is the third list row, item 2. One click moves the focus but selects nothing.
    Term->Click({5, 4});
    Run();
    EXPECT_EQ(List->Focused, 2);
    EXPECT_EQ(List->Selected, -1);
    Term->DoubleClick({5, 5});
    Run();
    EXPECT_EQ(List->Selected, 3);
    Term->PushKey(kbDown);
    Term->PushKey(kbSpace);
    Run();
    EXPECT_EQ(List->Selected, 4);
    Term->Click({29, 6});  // the down arrow of the bar
    Run();
    EXPECT_EQ(List->Focused, 5);
    // A turn of the wheel moves the focus by three, from 5 to 8.
    Term->Wheel({5, 4}, mwDown);
    Run();
    EXPECT_EQ(List->Focused, 8);
}

TEST_F(ViewsLists, AnEmptyListSaysSoAndShrinkingKeepsTheFocusInRange) {
    List->FocusItemNum(9);
    List->SetRange(4);
    // Item 9 no longer exists, so the focus falls back to the last one left.
    EXPECT_EQ(List->Focused, 3);
    List->SetRange(0);
    App->RedrawAll();
    EXPECT_EQ(Term->CodePageRow(2).substr(2, 7), "<empty>");
}

// A list of no height (a stored one may have it) in one or more columns: every key
// moves the focus within the range and the page arithmetic keeps it on the page, as
// if each column had one row.
TEST(ViewsListWithoutHeight, KeysKeepTheFocusOnThePage) {
    for (int Columns : {1, 2, 3}) {
        // No window and no scroll bars: the keys go straight to HandleEvent and the list keeps its
        // own position.
        TTextList List(TRect(0, 0, 30, 0), Columns, nullptr, nullptr);
        List.SetRange(10);
        for (uint16_t Key :
             {kbDown, kbRight, kbRight, kbPgDn, kbEnd, kbLeft, kbUp, kbPgUp, kbCtrlPgDn, kbHome, kbCtrlPgUp}) {
            TEvent E = TEvent::Key(Key);
            List.HandleEvent(E);
            EXPECT_GE(List.Focused, 0) << Columns << " columns, key " << Key;
            EXPECT_LT(List.Focused, 10) << Columns << " columns, key " << Key;
            EXPECT_LE(List.TopItem, List.Focused) << Columns << " columns, key " << Key;
            // With one row per column, a page of three columns shows TopItem to TopItem + 2.
            EXPECT_LT(List.Focused, List.TopItem + Columns) << Columns << " columns, key " << Key;
        }
    }
}

// A scroller that shows the number of each row of its area.
class TRowScroller : public TScroller {
public:
    using TScroller::TScroller;
    TPalette GetPalette() const override { return "\x06\x07"; }
    // The number drawn is the scroll offset plus the row, so the screen tells how far the area has
    // moved.
    void Draw() override {
        TDrawBuffer B;
        for (int Y = 0; Y < Size.Y; ++Y) {
            // Blanks the whole width first, because the text covers just its start.
            B.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(1)), Size.X);
            B.MoveStr(0, "row " + std::to_string(Delta.Y + Y), static_cast<uint8_t>(GetColor(1)), Size.X);
            WriteLine(0, Y, Size.X, 1, B);
        }
    }
};

TEST(ViewsScroller, FollowsItsBarThroughPageClicksThumbDragsAndTheWheel) {
    auto Backend = std::make_unique<TMemoryBackend>(80, 25);
    TMemoryBackend* Term = Backend.get();
    TTestApp App(std::move(Backend));
    auto W = std::make_unique<TWindow>(TRect(0, 0, 30, 12), "Rows", 0);
    auto* Bar = W->Insert(std::make_unique<TScrollBar>(TRect(29, 1, 30, 11)));
    auto* Area = W->Insert(std::make_unique<TRowScroller>(TRect(1, 1, 29, 11), nullptr, Bar));
    // 50 rows in an area of 10 leave 40 as the largest offset, and a page step of 9 keeps one row
    // in view.
    Area->SetLimit(28, 50);
    TWindow* Win = App.InsertWindow(std::move(W));
    App.RedrawAll();
    // The bar is at screen column 29, rows 2 (up arrow) to 11 (down arrow).
    EXPECT_EQ(Bar->MaxVal, 40);
    EXPECT_EQ(Bar->PgStep, 9);
    auto Step = [&] {
        App.ProcessEvents();
        App.RedrawAll();
    };
    // Looks for the indicator between the two arrows and gives -1 if it is not there.
    auto ThumbRow = [&] {
        for (int Y = 3; Y < 11; ++Y)
            if (Term->CharAt(29, Y) == 0xFE) return Y;
        return -1;
    };
    EXPECT_EQ(Term->CodePageRow(2).substr(1, 6), "row 0 ");
    EXPECT_EQ(ThumbRow(), 3);

    // The indicator is on row 3, so a click on row 9 moves one page down, from 0 to 9.
    Term->Click({29, 9});  // the page area below the thumb
    Step();
    EXPECT_EQ(Bar->Value, 9);
    EXPECT_EQ(Area->Delta.Y, 9);
    EXPECT_EQ(Term->CodePageRow(2).substr(1, 6), "row 9 ");

    // Row 10 is the last place before the down arrow and stands for the largest value. The area
    // then shows rows 40 to 49.
    Term->Drag({29, ThumbRow()}, {29, 10});
    Step();
    EXPECT_EQ(Bar->Value, 40);
    EXPECT_EQ(Term->CodePageRow(11).substr(1, 7), "row 49 ");
    EXPECT_EQ(ThumbRow(), 10);

    Term->Wheel({10, 5}, mwUp);
    Step();
    // The wheel moves three rows, from 40 to 37.
    EXPECT_EQ(Area->Delta.Y, 37);

    // Scrolling from code has to move the bar as well, not just the area.
    Area->ScrollTo(0, 5);
    App.RedrawAll();
    EXPECT_EQ(Bar->Value, 5);
    EXPECT_EQ(Term->CodePageRow(2).substr(1, 6), "row 5 ");

    // The bar shows only while its scroller is selected in the active window.
    App.InsertWindow(std::make_unique<TWindow>(TRect(40, 0, 60, 5), "Other", 0));
    EXPECT_FALSE(Bar->GetState(sfVisible));
    Win->Select();
    EXPECT_TRUE(Bar->GetState(sfVisible));
}

TEST(ViewsStreams, WindowWithFrameScrollBarAndListRoundTrips) {
    RegisterViews();
    TWindow W(TRect(3, 4, 40, 14), "Stored", 7);
    W.Flags = wfMove | wfClose;
    W.Palette = wpCyanWindow;
    auto* Bar = W.Insert(std::make_unique<TScrollBar>(TRect(36, 1, 37, 9)));
    // These values do not last: the list set up next puts its own range into the bar.
    Bar->SetParams(3, 0, 20, 5, 1);
    auto* List = W.Insert(std::make_unique<TListViewer>(TRect(1, 1, 36, 9), 2, nullptr, Bar));
    List->SetRange(15);
    W.Insert(std::make_unique<TScroller>(TRect(1, 9, 10, 10), nullptr, Bar));
    // Makes the list the window's current view, which the end of the test expects to find again
    // after loading.
    List->Select();
    TMemoryStream S;
    S.Put(&W);
    ASSERT_EQ(S.Status, stOk);
    S.Seek(0);
    auto Back = S.GetAs<TWindow>();
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(Back->Title, "Stored");
    EXPECT_EQ(Back->Number, 7);
    EXPECT_EQ(Back->Flags, wfMove | wfClose);
    EXPECT_EQ(Back->Palette, wpCyanWindow);
    EXPECT_EQ(Back->GetBounds(), TRect(3, 4, 40, 14));
    // The window's own frame comes first, ahead of the three views inserted above.
    ASSERT_EQ(Back->Count(), 4u);
    EXPECT_EQ(Back->Frame, Back->At(0));
    EXPECT_NE(dynamic_cast<TFrame*>(Back->Frame), nullptr);
    auto* BackBar = dynamic_cast<TScrollBar*>(Back->At(1));
    auto* BackList = dynamic_cast<TListViewer*>(Back->At(2));
    auto* BackScroller = dynamic_cast<TScroller*>(Back->At(3));
    ASSERT_TRUE(BackBar && BackList && BackScroller);
    EXPECT_EQ(BackBar->Value, 0);  // the list took the bar over
    EXPECT_EQ(BackBar->MaxVal, 14);
    // Two columns of eight rows make a page of 16; the largest value is 14 for 15 items.
    EXPECT_EQ(BackBar->PgStep, 16);
    // The link must lead to the bar inside the loaded window, not to the one in the window that
    // was stored.
    EXPECT_EQ(BackList->VScrollBar, BackBar) << "links to peers are resolved";
    EXPECT_EQ(BackList->HScrollBar, nullptr);
    EXPECT_EQ(BackList->NumCols, 2);
    EXPECT_EQ(BackList->Range, 15);
    EXPECT_EQ(BackScroller->VScrollBar, BackBar);
    EXPECT_EQ(Back->Current, BackList);
    EXPECT_TRUE(BackList->GetState(sfSelected));
}

TEST(ViewsStreams, DeskTopKeepsItsBackgroundAndDamageIsRefused) {
    RegisterViews();
    TDeskTop D(TRect(0, 1, 80, 24));
    // Changed before storing, so that a background made afresh on loading would not pass for the
    // stored one.
    D.Background->Pattern = '#';
    TMemoryStream S;
    S.Put(&D);
    S.Seek(0);
    auto Back = S.GetAs<TDeskTop>();
    ASSERT_NE(Back, nullptr);
    // The desktop's own pointer to its background has to be set again, not just the view loaded.
    ASSERT_NE(Back->Background, nullptr);
    EXPECT_EQ(Back->Background->Pattern, '#');
    // Cut anywhere: no object, an error, no crash.
    const auto& Bytes = S.Bytes();
    // Stops short of the full length, which would load without an error. Steps of three put the
    // cuts at different places within the fields.
    for (size_t Cut = 1; Cut < Bytes.size(); Cut += 3) {
        TMemoryStream Short(std::span<const uint8_t>(Bytes.data(), Cut));
        auto P = Short.Get();
        EXPECT_NE(Short.Status, stOk) << Cut;
    }
}

}  // namespace
