// The Search command of the real application, headless: the "Search Criteria" dialog,
// its endings, and the "Search Results" window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/commands.h"
#include "host/drives.h"
#include "listing/file_line.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/views/desktop.h"
#include "platform/views/scrollbar.h"
#include "search/detail/results_window.h"
#include "search/run_search.h"
#include "search/walk/search_logs.h"
#include "support/app_fixture.h"
#include "support/hand_catalog.h"
#include "support/temp_drive.h"

namespace {

// Index 0 is the frame, so a dialog's own views start at 1. The cast gives null when the view at
// that place has another type, so callers check the pointer before they use it.
template <class T>
T* Child(const TGroup& G, int InsertionIndex) {
    return dynamic_cast<T*>(G.At(InsertionIndex));
}

TEST(SearchDialog, LayoutAsDescribed) {
    auto D = NewSearchDialog();
    EXPECT_EQ(D->GetBounds(), TRect(0, 0, 55, 12));
    EXPECT_EQ(D->Title, "Search Criteria");
    EXPECT_EQ(D->Options & ofCentered, ofCentered);
    ASSERT_EQ(D->Count(), 16u);  // the frame, four lines with history and label, three buttons

    struct TField {
        int Y, MaxLen;
        uint16_t HistoryId;
        const char* Label;
    };
    // The rows stand in insertion order, since the loop below works out each view's index from its
    // row number. A field added or moved in the dialog needs the same change here.
    const TField Fields[] = {{1, 79, 10, "~L~ogs to Search: "},
                             {3, 12, 11, "~F~ile Mask: "},
                             {5, 255, 255, "Co~m~mand: "},
                             {7, 255, 12, "~N~ote Contains: "}};
    // Each field takes three places after the frame: line, history, label. Field 0 is at 1, 2 and
    // 3; field 3, the note, is at 10, 11 and 12.
    for (int I = 0; I < 4; ++I) {
        const TField& F = Fields[I];
        auto* Line = Child<TInputLine>(*D, 1 + 3 * I);
        auto* History = Child<THistory>(*D, 2 + 3 * I);
        auto* Label = Child<TLabel>(*D, 3 + 3 * I);
        ASSERT_TRUE(Line && History && Label) << I;
        EXPECT_EQ(Line->GetBounds(), TRect(20, F.Y, 50, F.Y + 1));
        EXPECT_EQ(Line->MaxLen, F.MaxLen);
        EXPECT_EQ(History->GetBounds(), TRect(50, F.Y, 53, F.Y + 1));
        EXPECT_EQ(History->HistoryId, F.HistoryId);
        EXPECT_EQ(History->Link, Line);
        EXPECT_EQ(Label->GetBounds(), TRect(1, F.Y, 20, F.Y + 1));
        EXPECT_EQ(Label->Text, F.Label);
        EXPECT_EQ(Label->Link, Line);
    }
    struct TButtonCase {
        TRect Bounds;
        const char* Title;
        uint16_t Command;
        uint8_t Flags;
    };
    // Ok is the default button, which the tests further down lean on: they press Enter from an
    // input line to start the search.
    const TButtonCase Buttons[] = {{TRect(5, 9, 15, 11), "~O~k", cmOK, bfDefault},
                                   {TRect(20, 9, 30, 11), "~C~ancel", cmCancel, bfNormal},
                                   {TRect(35, 9, 45, 11), "~H~elp", cmHelp, bfNormal}};
    // The buttons follow the frame and four fields of three views, 1 + 4 * 3 = 13, so they stand
    // at 13 to 15 and make the count of 16 above.
    for (int I = 0; I < 3; ++I) {
        auto* B = Child<TButton>(*D, 13 + I);
        ASSERT_NE(B, nullptr) << I;
        EXPECT_EQ(B->GetBounds(), Buttons[I].Bounds);
        EXPECT_EQ(B->Title, Buttons[I].Title);
        EXPECT_EQ(B->Command, Buttons[I].Command);
        EXPECT_EQ(B->Flags, Buttons[I].Flags);
    }
    EXPECT_EQ(D->Current, D->At(1));  // the first input line has the focus

    // The data record: the four texts with their lengths, the defaults when fresh.
    EXPECT_EQ(D->DataSize(), sizeof(TSearchCriteriaRecord));
    // The braces matter: with round brackets outside, this line would declare a function instead
    // of a record.
    TSearchCriteriaRecord Record{TSearchCriteria()};
    D->SetData(&Record);
    EXPECT_EQ(Child<TInputLine>(*D, 1)->Text(), "*.LOG");
    EXPECT_EQ(Child<TInputLine>(*D, 4)->Text(), "*.*");
    EXPECT_EQ(Child<TInputLine>(*D, 7)->Text(), "ALLFILES");
    EXPECT_EQ(Child<TInputLine>(*D, 10)->Text(), "");
    // One line is changed and the record read back. The command text must return as it was, which
    // shows that the two texts keep to their own places in the record.
    Child<TInputLine>(*D, 10)->SetText("box 3");
    D->GetData(&Record);
    EXPECT_EQ(Record.Criteria().NoteText, "box 3");
    EXPECT_EQ(Record.Criteria().CommandText, "ALLFILES");
}

// The application over a drive C: that holds two logs in its root (the current
// directory, since the test runs outside every drive).
class SearchUi : public AppTest {
protected:
    void SetUp() override {
        RegisterObjects();
        RegisterCatalogTypes();
        Write("work.log", *MakeDisk({File("README.TXT", 512), Dir("DOCS", {File("NOTES.TXT", 20), File("A.DOC")})},
                                    "WORK", "C:\\WORK.LOG"));
        Write("zzz.log", *MakeDisk({File("GAME.EXE", 9)}, "GAMES", "C:\\ZZZ.LOG"));
        SetDriveTable("C=" + Folder.Root());
    }
    // The application ends first, while drive C: still leads to the folder; the drive table is
    // reset after that.
    void TearDown() override {
        AppTest::TearDown();
        ResetDriveTable();
    }
    // Binary mode keeps the stored bytes as they are. The stream is a temporary, so the file is
    // flushed and closed before the function returns and a search can read it whole.
    void Write(const std::string& Name, const TDiskLog& D) {
        const auto Bytes = StoreBytes(D);
        std::ofstream(Folder.Path(Name), std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    // Null when the view in front is not a window, so tests assert on the result before they use
    // it.
    TWindow* FrontWindow(TCatalogApp& App) { return dynamic_cast<TWindow*>(App.DeskTop->First()); }
    static std::vector<std::string> LinesOf(TResultsListBox& L) {
        std::vector<std::string> Out;
        for (int I = 0; I < L.List()->Count(); ++I) Out.push_back(L.GetText(I, 255));
        return Out;
    }

    // As a member, the folder outlives TearDown: its files are there until the application has
    // ended and the drive table is reset.
    TTempTree Folder;
};

// Keys are queued before ProcessEvents runs, and the dialog takes them from the queue once F7 has
// opened it. Tab goes from the logs line to the file mask, so the logs line keeps its default
// *.LOG and both logs are searched.
TEST_F(SearchUi, SearchShowsItsResultsWindow) {
    TCatalogApp& App = Start();
    Term->Watched = &App.Screen();
    Term->PushKey(kbF7);
    Term->PushKey(kbTab);
    Term->PushText("*.txt");
    Term->PushKey(kbEnter);
    App.ProcessEvents();
    EXPECT_TRUE(Term->SawText("Search Criteria"));
    EXPECT_TRUE(Term->EverShowed("Searching..."));

    TWindow* W = FrontWindow(App);
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->Title, "Search Results");
    EXPECT_EQ(W->Number, wnNoNumber);
    EXPECT_EQ(W->Options & ofTileable, ofTileable);
    // 50 x 20, centred on the 80 x 23 desktop.
    EXPECT_EQ(W->GetBounds(), TRect(15, 1, 65, 21));
    ASSERT_EQ(W->Count(), 3u);  // frame, scroll bar, list
    auto* Bar = Child<TScrollBar>(*W, 1);
    auto* List = Child<TResultsListBox>(*W, 2);
    ASSERT_TRUE(Bar && List);
    // The window is 50 columns wide, so column 49 is its right frame line and the bar stands on
    // it. The list fills the inside, columns 1 to 48 and rows 1 to 18.
    EXPECT_EQ(Bar->GetBounds(), TRect(49, 1, 50, 19));
    EXPECT_EQ(Bar->Options & ofPostProcess, ofPostProcess);
    // Both sides of the bar follow the window's right edge, so it moves without widening; the
    // list's left side stays and its right side stretches.
    EXPECT_EQ(Bar->GrowMode, gfGrowLoX | gfGrowHiX | gfGrowHiY);
    EXPECT_EQ(List->GetBounds(), TRect(1, 1, 49, 19));
    EXPECT_EQ(List->Options & ofPostProcess, ofPostProcess);
    EXPECT_EQ(List->GrowMode, gfGrowHiX | gfGrowHiY);
    EXPECT_EQ(List->NumCols, 1);
    EXPECT_EQ(List->VScrollBar, Bar);
    EXPECT_EQ(List->HScrollBar, nullptr);
    EXPECT_EQ(List->GetPalette(), std::string_view("\x06\x06\x07\x06\x01", 5));
    EXPECT_EQ(List->Focused, 0);

    // A path line comes only before a directory with a hit, and A.DOC fails the mask. The GAMES
    // log has no hit at all, yet its header is still listed.
    const std::vector<std::string> Expected = {LogHeaderLine("WORK", "C:\\WORK.LOG"),
                                               "C:\\",
                                               FormatFileLine(TLogEntry(0x20, 0, 512, "README.TXT")),
                                               "C:\\DOCS\\",
                                               FormatFileLine(TLogEntry(0x20, 0, 20, "NOTES.TXT")),
                                               LogHeaderLine("GAMES", "C:\\ZZZ.LOG")};
    EXPECT_EQ(LinesOf(*List), Expected);
    // The lines stand in the window (its frame on screen row 2, column 15), each
    // after the list's one-column margin.
    EXPECT_EQ(CodePageRow(3).substr(17, Expected[0].size()), Expected[0]);
    EXPECT_EQ(CodePageRow(5).substr(17, Expected[2].size()), Expected[2]);

    // Lines are fixed at search time; selecting one does nothing; close-all and the
    // query for a log window leave the window alone.
    DisplaySettings.UpperCase = 1;
    Term->PushKey(kbSpace);
    Term->PushCommand(cmCloseAll);
    App.ProcessEvents();
    EXPECT_EQ(FrontWindow(App), W);
    EXPECT_EQ(LinesOf(*List), Expected);
    // Null means that no view answered the broadcast, so the results window is not taken for a log
    // window.
    EXPECT_EQ(Message(App.DeskTop, evBroadcast, cmQueryLogWindow, nullptr), nullptr);

    // Each search has a window of its own, and the criteria start from the defaults.
    Term->PushKey(kbF7);
    // Enter at once accepts the fresh defaults. Had the *.txt of the first search stayed, the list
    // would again have 6 lines.
    Term->PushKey(kbEnter);
    App.ProcessEvents();
    TWindow* Second = FrontWindow(App);
    ASSERT_NE(Second, W);
    auto* SecondList = Child<TResultsListBox>(*Second, 2);
    ASSERT_NE(SecondList, nullptr);
    // WORK gives a header, two paths and three files, 6 lines; GAMES gives a header, a path and a
    // file, 3 more.
    EXPECT_EQ(SecondList->List()->Count(), 9);  // both logs, every archived file
    EXPECT_EQ(App.DeskTop->IndexOf(W) >= 0, true);
}

TEST_F(SearchUi, EveryEndButOkIsSearchAborted) {
    struct TEnding {
        const char* What;
        std::function<void(TRecordingBackend&)> Push;
    };
    const TEnding Endings[] = {
        {"Esc", [](TRecordingBackend& T) { T.PushKey(kbEsc); }},
        {"Cancel button", [](TRecordingBackend& T) { T.PushKey(kbAltC); }},
        // The close icon of the dialog centred on the desktop: row 6, columns 14 to 16.
        {"close icon",
         [](TRecordingBackend& T) {
             // The dialog is 55 x 12 on a desktop of 80 x 23, so its left side is at (80 - 55) / 2
             // = 12 and its top at 5, row 6 below the menu bar. Column 15 is the middle of the
             // icon.
             T.PushMouse(evMouseDown, {15, 6});
             T.PushMouse(evMouseUp, {15, 6});
         }},
    };
    for (const TEnding& E : Endings) {
        SCOPED_TRACE(E.What);
        TCatalogApp& App = Start();
        Term->Watched = &App.Screen();
        Term->PushKey(kbF7);
        E.Push(*Term);
        Term->PushKey(kbEnter);  // closes the box
        App.ProcessEvents();
        EXPECT_TRUE(Term->SawText("Search Aborted"));
        EXPECT_TRUE(Term->SawText("Information"));
        EXPECT_EQ(App.DeskTop->FirstThat([](TView* V) { return dynamic_cast<TWindow*>(V) != nullptr; }), nullptr);
        // Ends this round's application so that the next Start begins afresh. The base version is
        // called on purpose: the fixture's own would also reset the drive table, which later
        // rounds need. After the last round it runs once more from the fixture's TearDown.
        AppTest::TearDown();
    }
}

// Note Contains: the entries whose note holds the text, the other fields as they were.
TEST_F(SearchUi, NoteContainsFindsEntriesByTheirNotes) {
    TEntryPlan Noted = File("LETTER.TXT", 7);
    // The capital letter is deliberate: the test types "sent", so a match shows that case is
    // ignored.
    Noted.Note = "Sent 3 May";
    Write("notes.log", *MakeDisk({File("PLAIN.TXT", 1), Dir("DOCS", {Noted})}, "NOTES", "C:\\NOTES.LOG"));
    TCatalogApp& App = Start();
    Term->PushKey(kbF7);
    // Alt-N is the hot key of the label "Note Contains", which passes the focus to its linked line
    // without counting tabs.
    Term->PushKey(kbAltN);
    Term->PushText("sent");
    Term->PushKey(kbEnter);
    App.ProcessEvents();
    TWindow* W = FrontWindow(App);
    ASSERT_NE(W, nullptr);
    auto* List = Child<TResultsListBox>(*W, 2);
    ASSERT_NE(List, nullptr);
    // The entry built here has no note, so its line starts with a blank; the mark takes that first
    // column and the rest of the line stays in place.
    std::string Marked = FormatFileLine(TLogEntry(0x20, 0, 7, "LETTER.TXT"));
    Marked[0] = '\xFB';
    // PLAIN.TXT has no note, so the root gets no path line. Logs without a hit still show their
    // headers, and the logs come in the order of their file names, although notes.log was written
    // last.
    const std::vector<std::string> Expected = {LogHeaderLine("NOTES", "C:\\NOTES.LOG"), "C:\\DOCS\\", Marked,
                                               LogHeaderLine("WORK", "C:\\WORK.LOG"),
                                               LogHeaderLine("GAMES", "C:\\ZZZ.LOG")};
    EXPECT_EQ(LinesOf(*List), Expected);
}

TEST_F(SearchUi, HelpDoesNothingAndTheDialogStays) {
    TCatalogApp& App = Start();
    Term->Watched = &App.Screen();
    Term->PushKey(kbF7);
    Term->PushKey(kbAltH);
    // The results window proves that the dialog was still open: had Help ended it, the search
    // would have been aborted as in the endings above.
    Term->PushKey(kbEnter);  // still the dialog's Ok
    App.ProcessEvents();
    EXPECT_FALSE(Term->SawText("Search Aborted"));
    TWindow* W = FrontWindow(App);
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->Title, "Search Results");
}

}  // namespace
