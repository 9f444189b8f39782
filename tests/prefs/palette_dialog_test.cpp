// The palette dialog on the in-memory screen: its controls, and the colours of the
// screen before, while and after it runs, for each way of leaving it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "host/drives.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/history_store.h"
#include "platform/dialogs/label.h"
#include "platform/file_dialog/file_input_line.h"
#include "platform/views/desktop.h"
#include "platform/views/palettes.h"
#include "prefs/palette_dialog.h"
#include "support/recording_backend.h"
#include "support/temp_drive.h"
#include "support/test_app.h"

namespace {

// Runs one step each time the program has drawn its screen and waits for input: a
// step looks at the screen and types or clicks what comes next.
class TSteppedBackend : public TRecordingBackend {
public:
    using TRecordingBackend::TRecordingBackend;
    // Run front to back; each test queues its whole script here before the dialog starts.
    std::deque<std::function<void()>> Steps;

    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        // A positive timeout marks a call that is ready to wait. Pending() must be 0 as well, so
        // the keys pushed by one step are used up before the next step looks at the screen.
        if (TimeoutMs > 0 && Pending() == 0 && !Steps.empty()) {
            auto Step = std::move(Steps.front());
            Steps.pop_front();
            Step();
        }
        // The call goes on to the base class after the step, so input the step has just pushed can
        // already be delivered by this call.
        return TRecordingBackend::GetEvent(Event, TimeoutMs);
    }
};

// Two cells far from the dialog (desktop, menu bar) and one inside it.
struct TColours {
    // Colours() and All() fill these by position, so the order of the fields must match theirs.
    uint8_t Desktop, Menu, Dialog;
    bool operator==(const TColours&) const = default;
};

// Gives each test a drive C: with five palette files and a running application on an 80 by 25
// screen. A test queues its steps first, then RunColorsOnSteps() lets the dialog consume them, and
// the colours noted on the way are compared with Before.
class PaletteDialogTest : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        MakeDir("pals");
        // A file of one repeated byte gives its palette the same attribute in each entry, so a
        // single cell tells which file is in use: 0x1E for this one, 0x4F for the next.
        Write("pals/blue.pal", std::string(127, '\x1E'));
        Write("pals/red.pal", std::string(127, '\x4F'));
        Write("pals/short.pal", std::string(100, '\x2A'));
        // 300 bytes with a change of value after 127: a palette cut at the right place holds 0x5B
        // only, and one byte too many would show as 0x6C.
        Write("pals/long.pal", std::string(127, '\x5B') + std::string(173, '\x6C'));
        Write("pals/empty.pal", "");
        Map("C=pals");
        auto B = std::make_unique<TSteppedBackend>(80, 25);
        // Taken before the backend is moved into the application; the pointer is not an owner and
        // is of use only while App lives.
        Term = B.get();
        Term->Watched = nullptr;
        App = std::make_unique<TTestApp>(std::move(B));
        Term->Watched = &App->Screen();
        App->RedrawAll();
        Before = Colours();
    }
    void TearDown() override {
        // The application goes first, while the drives it was started on still exist.
        App.reset();
        TempDrives::TearDown();
    }

    void Write(const std::string& Rel, const std::string& Bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before a dialog reads it.
        std::ofstream(Top / Rel, std::ios::binary) << Bytes;
    }
    // Column first, then row: row 0 is the menu bar and row 1 the desktop below it. The third cell
    // belongs to the dialog only while one is open.
    TColours Colours() const { return {Term->AttrAt(0, 1), Term->AttrAt(0, 0), Term->AttrAt(20, 4)}; }
    static TColours All(uint8_t A) { return {A, A, A}; }

    // Steps of a run: note the colours shown, type into the name line, press keys.
    void Note() {
        Term->Steps.push_back([this] { Shown.push_back(Colours()); });
    }
    void Name(const std::string& File) {
        // File is captured by value because the step runs after Name() has returned. Ctrl-Y clears
        // the line first; otherwise a second name would be added to the one already there.
        Term->Steps.push_back([this, File] {
            Term->PushKey(kbCtrlY);
            Term->PushText(File);
        });
    }
    void Key(uint16_t K) {
        Term->Steps.push_back([this, K] { Term->PushKey(K); });
    }
    // Runs the command's handler on the scripted steps.
    void RunColorsOnSteps() {
        // Returns only when the dialog has closed, so the steps, including those that close it,
        // must be queued beforehand.
        RunColors();
        // Brings the screen up to date with the palette left in force, since the callers read
        // cells right after this.
        App->UpdateScreen();
        // Steps left over would also run in the next dialog of the same test.
        EXPECT_TRUE(Term->Steps.empty()) << "the dialog ended before its script";
        EXPECT_EQ(App->DeskTop->Current, nullptr) << "the dialog is still open";
    }

    TSteppedBackend* Term = nullptr;
    std::unique_ptr<TTestApp> App;
    TColours Before{};
    // Filled by Note() in the order of the steps; a test that runs several dialogs has to clear it
    // between them.
    std::vector<TColours> Shown;
};

TEST_F(PaletteDialogTest, IsAFileDialogForPaletteFilesWithAPreviewButton) {
    TPaletteDialog D;
    EXPECT_EQ(D.Title, "Select Color");
    EXPECT_EQ(D.WildCard, "*.PAL");
    EXPECT_EQ(D.FileOptions, fdOpenButton);
    EXPECT_EQ(D.SavedPalette, StandardAppPalette(apColor));
    ASSERT_NE(D.FileName, nullptr);
    EXPECT_EQ(D.Current, D.FileName) << "the focus is back on the name line";

    std::vector<const TButton*> Buttons;
    const TLabel* NameLabel = nullptr;
    const THistory* History = nullptr;
    D.ForEach([&](TView* V) {
        // Inserting at the front reverses the order of the walk, which meets Preview first and
        // Open last; the indexes below then follow Open, Cancel, Preview.
        if (auto* B = dynamic_cast<const TButton*>(V)) Buttons.insert(Buttons.begin(), B);
        // Chosen by the view it is linked to, so another label in the dialog cannot be mistaken
        // for it.
        if (auto* L = dynamic_cast<const TLabel*>(V); L && L->Link == D.FileName) NameLabel = L;
        if (auto* H = dynamic_cast<const THistory*>(V)) History = H;
    });
    ASSERT_EQ(Buttons.size(), 3u);
    EXPECT_EQ(Buttons[0]->Title, "~O~pen");
    EXPECT_EQ(Buttons[0]->Command, cmFileOpen);
    EXPECT_EQ(Buttons[1]->Title, "Cancel");
    EXPECT_EQ(Buttons[1]->Command, cmCancel);
    EXPECT_EQ(Buttons[2]->Title, "Pre~v~iew");
    EXPECT_EQ(Buttons[2]->Command, 100);
    EXPECT_EQ(Buttons[2]->Flags, bfNormal);
    EXPECT_EQ(Buttons[2]->GetBounds(), TRect(35, 10, 46, 12));
    ASSERT_NE(NameLabel, nullptr);
    EXPECT_EQ(NameLabel->GetText(), "~P~alette Name");
    ASSERT_NE(History, nullptr);
    EXPECT_EQ(History->HistoryId, 100);
}

TEST_F(PaletteDialogTest, PreviewShowsTheFileAtOnceAndEveryWayOfCancellingPutsTheOldColoursBack) {
    // Index 0 is entry 1 of the palette, the desktop. This makes sure that the colours to be
    // restored are the standard ones.
    ASSERT_EQ(Before.Desktop, static_cast<uint8_t>(StandardAppPalette(apColor)[0]));
    struct Case {
        const char* What;
        std::function<void()> Leave;
    };
    // Leave only queues steps; they run later, behind the shared ones. The three Tabs count the
    // stops from the name line to Cancel, so a change in the tab order changes this script.
    const std::vector<Case> Cases = {
        {"Cancel button", [&] { Key(kbTab), Key(kbTab), Key(kbTab), Key(kbEnter); }},
        {"Esc", [&] { Key(kbEsc); }},
        {"close icon",
         [&] {
             Term->Steps.push_back([this] {
                 // Looked up when the step runs, as the icon is not on the screen before the
                 // dialog opens. Find gives the cell of the bracket, and one column further is the
                 // icon itself.
                 const TPoint Icon = Term->Find("[\xFE]");
                 Term->Click({Icon.X + 1, Icon.Y});
             });
         }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        Shown.clear();
        Note();
        Name("BLUE.PAL");
        Key(kbAltV);
        Note();
        C.Leave();
        RunColorsOnSteps();
        ASSERT_EQ(Shown.size(), 2u);
        // Only the desktop cell is compared: the dialog now covers the third cell, which Before
        // recorded without it.
        EXPECT_EQ(Shown[0].Desktop, Before.Desktop) << "the dialog opens in the colours in force";
        EXPECT_EQ(Shown[1], All(0x1E)) << "Preview shows the file's colours, dialog open";
        EXPECT_EQ(Colours(), Before);
        EXPECT_EQ(App->CurrentPalette(), StandardAppPalette(apColor));
    }
}

TEST_F(PaletteDialogTest, OpenAndADoubleClickLoadTheFileAndClose) {
    // Preview one file, then Open another: the second one stays.
    Name("BLUE.PAL");
    Key(kbAltV);
    Name("RED.PAL");
    Key(kbAltO);
    RunColorsOnSteps();
    EXPECT_EQ(Colours(), All(0x4F));
    EXPECT_EQ(App->CurrentPalette(), std::string(127, '\x4F'));

    // A double click on a name in the file list.
    Term->Steps.push_back([this] {
        const TPoint At = Term->Find("SHORT.PAL");
        // A failed ASSERT leaves only this step, not the test, so the double click is then not
        // sent.
        ASSERT_GT(At.Y, 6) << "on the name line, not in the list";
        Term->DoubleClick(At);
    });
    // This second dialog opens with the red palette in force, so the colours seen afterwards can
    // only come from SHORT.PAL.
    RunColorsOnSteps();
    EXPECT_EQ(App->CurrentPalette(), std::string(100, '\x2A')) << "a 100-byte file, a palette of 100";
    EXPECT_EQ(Colours().Desktop, 0x2A);
}

TEST_F(PaletteDialogTest, ADoubleClickOnAFolderOpensTheFolderAndLoadsNothing) {
    MakeDir("pals/more");
    Write("pals/more/aqua.pal", std::string(127, '\x3B'));  // focused, so also on the name line
    Write("pals/more/green.pal", std::string(127, '\x2F'));
    Term->Steps.push_back([this] {
        const TPoint At = Term->Find("MORE\\");
        ASSERT_GT(At.Y, 6) << "on the name line, not in the list";
        Term->DoubleClick(At);
    });
    Term->Steps.push_back([this] {
        // Find gives a negative X when the text is not on the screen.
        EXPECT_LT(Term->Find("Unable to load").X, 0) << "no error for a folder";
        const TPoint At = Term->Find("GREEN.PAL");
        ASSERT_GT(At.Y, 6) << "the folder's palettes are listed";
        Term->DoubleClick(At);
    });
    RunColorsOnSteps();
    EXPECT_EQ(App->CurrentPalette(), std::string(127, '\x2F'));
}

TEST_F(PaletteDialogTest, AFileThatCannotBeOpenedIsReportedAndTheColoursStay) {
    // Preview keeps the dialog open after the message; Open of a well-formed name closes it.
    Name("NOPE.PAL");
    Key(kbAltV);
    // The message box waits for input through the same backend, so the script goes on inside it;
    // Enter dismisses it.
    Term->Steps.push_back([this] {
        EXPECT_TRUE(Term->Find("Unable to load C:\\NOPE.PAL").X >= 0);
        Term->PushKey(kbEnter);
    });
    // Taken between the two messages, with the dialog still open: the failed preview must have
    // left the desktop as it was.
    Note();
    Key(kbAltO);
    Term->Steps.push_back([this] {
        EXPECT_TRUE(Term->Find("Unable to load C:\\NOPE.PAL").X >= 0);
        Term->PushKey(kbEnter);
    });
    RunColorsOnSteps();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Desktop, Before.Desktop);
    EXPECT_EQ(Colours(), Before);
    EXPECT_EQ(App->CurrentPalette(), StandardAppPalette(apColor));
}

// A fifo is refused at once, as a file that cannot be read: reading it would wait for
// a writer.
TEST_F(PaletteDialogTest, AFifoIsRefusedAtOnceAndTheColoursStay) {
    ASSERT_EQ(::mkfifo((Top / "pals" / "pipe.pal").c_str(), 0600), 0);
    TPaletteDialog D;
    D.FileName->SetText("PIPE.PAL");
    Term->Steps.push_back([this] {
        EXPECT_TRUE(Term->Find("Unable to load C:\\PIPE.PAL").X >= 0);
        Term->PushKey(kbEnter);
    });
    EXPECT_FALSE(D.LoadPalette());
    EXPECT_TRUE(Term->Steps.empty());
    EXPECT_EQ(App->CurrentPalette(), StandardAppPalette(apColor));
}

TEST_F(PaletteDialogTest, LoadPaletteReadsAtMost255BytesAndCutsThemToThePalette) {
    // Read is the number of bytes kept in the dialog's Palette, InUse what the application ends up
    // with. For LONG.PAL, 300 bytes in the file become 255 read and 127 in use; an empty file
    // counts as loaded.
    struct Case {
        const char* File;
        size_t Read;
        std::string InUse;
    };
    const Case Cases[] = {
        {"LONG.PAL", 255, std::string(127, '\x5B')},
        {"SHORT.PAL", 100, std::string(100, '\x2A')},
        {"EMPTY.PAL", 0, std::string()},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.File);
        TPaletteDialog D;
        D.FileName->SetText(C.File);
        EXPECT_TRUE(D.LoadPalette());
        EXPECT_EQ(D.Palette.size(), C.Read);
        EXPECT_EQ(App->CurrentPalette(), C.InUse);
        EXPECT_EQ(D.SavedPalette, StandardAppPalette(apColor));
        // Each dialog saves the palette in force when it is made, so the standard one must be back
        // before the next round checks SavedPalette.
        App->SetCurrentPalette(StandardAppPalette(apColor));
    }
}

TEST_F(PaletteDialogTest, AReadThatFailsAfterTheOpenIsReportedAndTheProgramGoesOn) {
    // Reading a process's own memory at offset 0 opens but fails with an I/O error.
    SetDriveTable("C=" + (Top / "pals").string() + ";P=/proc/self");
    TPaletteDialog D;
    D.FileName->SetText("P:\\MEM");
    Term->Steps.push_back([this] {
        EXPECT_TRUE(Term->Find("Unable to load P:\\MEM").X >= 0);
        Term->PushKey(kbEnter);
    });
    EXPECT_FALSE(D.LoadPalette());
    // The message is checked inside the step, so an empty queue is the proof that the check ran at
    // all.
    EXPECT_TRUE(Term->Steps.empty());
    EXPECT_EQ(App->CurrentPalette(), StandardAppPalette(apColor));
}

// The palettes that come with the program lie on no drive: a bare name the folder listed
// does not hold is taken from them, and the name line's history offers them.
TEST_F(PaletteDialogTest, TheShippedPalettesAreReachedByName) {
    MakeDir("shipped");
    Write("shipped/midnight.pal", std::string(127, '\x0B'));
    Write("shipped/paper.pal", std::string(127, '\x70'));
    Write("shipped/solarized-dark.pal", std::string(127, '\x31'));  // no 8.3 name: not offered
    Write("shipped/notes.txt", "");
    Write("pals/paper.pal", std::string(127, '\x1F'));  // a palette of that name where the dialog looks
    const std::string Shipped = (Top / "shipped").string();
    EXPECT_EQ(PaletteNamesIn(Shipped), (std::vector<std::string>{"MIDNIGHT.PAL", "PAPER.PAL"}));
    struct Case {
        const char* Typed;
        bool Loads;
        std::string InUse;
    };
    const Case Cases[] = {
        {"MIDNIGHT.PAL", true, std::string(127, '\x0B')},
        {"midnight", true, std::string(127, '\x0B')},
        {"PAPER.PAL", true, std::string(127, '\x1F')},  // the one in the folder listed wins
        {"C:\\MIDNIGHT.PAL", false,
         std::string(StandardAppPalette(apColor))},  // a name with a place is taken as it stands
        {"NOPE.PAL", false, std::string(StandardAppPalette(apColor))},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Typed);
        TPaletteDialog D(Shipped);
        D.FileName->SetText(C.Typed);
        if (!C.Loads) Term->KeysWhenWaiting = {kbEnter};
        EXPECT_EQ(D.LoadPalette(), C.Loads);
        EXPECT_EQ(App->CurrentPalette(), C.InUse);
        App->SetCurrentPalette(StandardAppPalette(apColor));
    }

    // Offered on top of the history, in name order, once.
    ClearHistory();
    HistoryAdd(TPaletteDialog::PaletteHistory, "C:\\MINE.PAL");
    OfferShippedPalettes(Shipped);
    OfferShippedPalettes(Shipped);
    ASSERT_EQ(HistoryCount(TPaletteDialog::PaletteHistory), 3);
    EXPECT_EQ(HistoryStr(TPaletteDialog::PaletteHistory, 0), "MIDNIGHT.PAL");
    EXPECT_EQ(HistoryStr(TPaletteDialog::PaletteHistory, 1), "PAPER.PAL");
    EXPECT_EQ(HistoryStr(TPaletteDialog::PaletteHistory, 2), "C:\\MINE.PAL");

    // Down opens the history; Enter takes its first entry; Open loads it and closes.
    Key(kbDown);
    Term->Steps.push_back([this] {
        EXPECT_GE(Term->Find("PAPER.PAL").X, 0) << "the history list shows the shipped palettes";
        Term->PushKey(kbEnter);
    });
    Key(kbAltO);
    App->ExecuteDialog(std::make_unique<TPaletteDialog>(Shipped), nullptr);
    EXPECT_TRUE(Term->Steps.empty());
    EXPECT_EQ(App->CurrentPalette(), std::string(127, '\x0B'));
    ClearHistory();
}

}  // namespace
