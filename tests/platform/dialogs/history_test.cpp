// History lists: the one store of the run, and THistory recording and offering texts.
#include <gtest/gtest.h>

#include "platform/dialogs/button.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/history_store.h"
#include "platform/dialogs/input_line.h"
#include "support/dialog_harness.h"

namespace {

class HistoryTest : public testing::Test {
protected:
    void SetUp() override { ClearHistory(); }
    void TearDown() override { ClearHistory(); }
};

using HistoryStoreTest = HistoryTest;

TEST_F(HistoryStoreTest, NewestFirstWithoutDuplicatesOrEmptyTexts) {
    HistoryAdd(2, "A.LOG");
    HistoryAdd(2, "B.LOG");
    HistoryAdd(2, "");
    HistoryAdd(2, "A.LOG");
    HistoryAdd(3, "OTHER");
    ASSERT_EQ(HistoryCount(2), 2);
    EXPECT_EQ(HistoryStr(2, 0), "A.LOG");
    EXPECT_EQ(HistoryStr(2, 1), "B.LOG");
    EXPECT_EQ(HistoryStr(2, 2), "");
    EXPECT_EQ(HistoryStr(2, -1), "");
    EXPECT_EQ(HistoryCount(3), 1);
    EXPECT_EQ(HistoryCount(4), 0);
    EXPECT_EQ(HistoryStore().MaxWidth(2), 5);
}

TEST_F(HistoryStoreTest, AFullListForgetsItsOldestText) {
    for (int I = 0; I < THistoryStore::MaxEntriesPerList + 3; ++I) HistoryAdd(1, std::to_string(I));
    EXPECT_EQ(HistoryCount(1), THistoryStore::MaxEntriesPerList);
    EXPECT_EQ(HistoryStr(1, 0), std::to_string(THistoryStore::MaxEntriesPerList + 2));
    EXPECT_EQ(HistoryStr(1, THistoryStore::MaxEntriesPerList - 1), "3");
}

// A dialog with one input line, its history arrow and an OK button.
struct HistoryDialog : TDialogHarness {
    TInputLine* Line;
    THistory* Arrow;
    explicit HistoryDialog(uint16_t Id) : TDialogHarness(TRect(0, 0, 40, 12), "Log") {
        Line = Add(std::make_unique<TInputLine>(TRect(2, 2, 30, 3), 79));
        Arrow = Add(std::make_unique<THistory>(TRect(30, 2, 33, 3), Line, Id));
        Add(std::make_unique<TButton>(TRect(2, 9, 12, 11), "O~K~", cmOK, bfDefault));
        Add(std::make_unique<TButton>(TRect(14, 9, 24, 11), "Cancel", cmCancel, bfNormal));
    }
    bool ScreenShows(std::string_view Text) const {
        for (int Y = 0; Y < 25; ++Y)
            if (CodePageRow(Y).find(Text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(HistoryTest, ArrowIsDrawnBesideTheLine) {
    HistoryDialog H(2);
    H.Show();
    EXPECT_EQ(H.Text(30, 2, 3), "\xDE\x19\xDD");
    EXPECT_EQ(H.Attr(31, 2), 0x35);  // history arrow, grey dialog entry 22
    EXPECT_EQ(H.Attr(30, 2), 0x36);  // sides, entry 23
}

TEST_F(HistoryTest, PressingAButtonRecordsTheText) {
    HistoryDialog H(2);
    H.Type("C:\\LOGS\\WORK.LOG");
    H.Key(kbEnter);
    ASSERT_EQ(H.Run(), cmOK);
    ASSERT_EQ(HistoryCount(2), 1);
    EXPECT_EQ(HistoryStr(2, 0), "C:\\LOGS\\WORK.LOG");
}

TEST_F(HistoryTest, LeavingTheLineRecordsTheText) {
    HistoryDialog H(7);
    H.Show();
    H.Type("*.TXT");
    H.Key(kbTab);
    H.Step();
    EXPECT_EQ(HistoryStr(7, 0), "*.TXT");
}

TEST_F(HistoryTest, ListsAreSharedByIdAcrossDialogs) {
    {
        HistoryDialog First(2);
        First.Type("FIRST.LOG");
        First.Key(kbEnter);
        ASSERT_EQ(First.Run(), cmOK);
    }
    // Another dialog on the same list: Down opens the list, which shows the earlier
    // text below the current one and focuses it; Enter takes it.
    HistoryDialog Second(2);
    Second.Type("SECOND.LOG");
    Second.Key(kbDown);
    Second.Root.Probe([&] {
        EXPECT_TRUE(Second.ScreenShows("SECOND.LOG"));
        EXPECT_TRUE(Second.ScreenShows("FIRST.LOG"));
    });
    Second.Key(kbEnter);  // takes the focused entry
    Second.Root.Probe([&] { EXPECT_EQ(Second.Line->Text(), "FIRST.LOG"); });
    Second.Key(kbEsc);
    EXPECT_EQ(Second.Run(), cmCancel);
    // The text the line held last is the newest entry.
    EXPECT_EQ(HistoryStr(2, 0), "FIRST.LOG");
    EXPECT_EQ(HistoryStr(2, 1), "SECOND.LOG");

    // A different id does not see them.
    HistoryDialog Other(3);
    Other.Key(kbDown);
    Other.Root.Probe([&] { EXPECT_FALSE(Other.ScreenShows("FIRST.LOG")); });
    Other.Key(kbEsc);  // closes the list
    Other.Key(kbEsc);  // cancels the dialog
    EXPECT_EQ(Other.Run(), cmCancel);
    EXPECT_EQ(Other.Line->Text(), "");
}

TEST_F(HistoryTest, EscInTheListLeavesTheLineUnchanged) {
    HistoryAdd(5, "OLD");
    HistoryDialog H(5);
    H.Show();
    H.Line->SetText("NEW");
    H.Root.Click(31, 2);  // the arrow
    H.Root.Probe([&] { EXPECT_TRUE(H.ScreenShows("OLD")); });
    H.Key(kbEsc);
    H.Step();
    EXPECT_EQ(H.Line->Text(), "NEW");
    EXPECT_TRUE(H.Line->GetState(sfFocused));
    // The list window is gone from the screen.
    EXPECT_FALSE(H.ScreenShows("OLD"));
}

TEST_F(HistoryTest, DoubleClickTakesAnEntry) {
    HistoryAdd(6, "B");
    HistoryAdd(6, "A");
    HistoryDialog H(6);
    H.Show();
    H.Root.Click(31, 2);
    // The list opens below the line: entries from row 2 of the dialog, inside a frame.
    H.Root.Feed(TEvent::MouseAt(evMouseDown, {3, 3}, mbLeftButton, true));
    H.Root.Feed(TEvent::MouseAt(evMouseUp, {3, 3}, 0));
    H.Step();
    EXPECT_EQ(H.Line->Text(), "B");
    EXPECT_EQ(H.Line->SelStart, 0);
    EXPECT_EQ(H.Line->SelEnd, 1);
}

}  // namespace
