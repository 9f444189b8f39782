// Dialogs as a whole: Tab order and focus, the default button with Enter and Esc, hot
// keys of buttons and labels, disabled commands, and data records through SetData,
// a modal run and GetData.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "support/dialog_harness.h"

namespace {

// The shape of a criteria dialog: three labelled input lines and Ok, Cancel, Help.
struct CriteriaDialog : TDialogHarness {
    // Add moves each control into the dialog, which owns it; these pointers are good only as long
    // as that dialog exists.
    TInputLine* Logs;
    TInputLine* Files;
    TInputLine* Command;
    TLabel* FilesLabel;
    TButton* Ok;
    TButton* Cancel;
    TButton* Help;

    CriteriaDialog() : TDialogHarness(TRect(0, 0, 55, 10), "Search Criteria") {
        // The order of the Add calls is the Tab order the tests expect. Labels and history arrows
        // stand between the lines but are not Tab stops.
        Logs = Add(std::make_unique<TInputLine>(TRect(20, 1, 50, 2), 79));
        Add(std::make_unique<THistory>(TRect(50, 1, 53, 2), Logs, 10));
        Add(std::make_unique<TLabel>(TRect(1, 1, 20, 2), "~L~ogs to Search: ", Logs));
        Files = Add(std::make_unique<TInputLine>(TRect(20, 3, 50, 4), 12));
        Add(std::make_unique<THistory>(TRect(50, 3, 53, 4), Files, 11));
        FilesLabel = Add(std::make_unique<TLabel>(TRect(1, 3, 20, 4), "~F~ile Mask: ", Files));
        Command = Add(std::make_unique<TInputLine>(TRect(20, 5, 50, 6), 255));
        Add(std::make_unique<THistory>(TRect(50, 5, 53, 6), Command, 255));
        // The hot letter is "m" because Alt-C belongs to the Cancel button.
        Add(std::make_unique<TLabel>(TRect(1, 5, 20, 6), "Co~m~mand: ", Command));
        Ok = Add(std::make_unique<TButton>(TRect(5, 7, 15, 9), "~O~k", cmOK, bfDefault));
        Cancel = Add(std::make_unique<TButton>(TRect(20, 7, 30, 9), "~C~ancel", cmCancel, bfNormal));
        Help = Add(std::make_unique<TButton>(TRect(35, 7, 45, 9), "~H~elp", cmHelp, bfNormal));
    }
};

TEST(Dialog, TabAndShiftTabFollowInsertionOrderAndWrap) {
    CriteriaDialog H;
    H.Show();
    TDialog* D = H.D();
    EXPECT_EQ(D->Current, H.Logs);
    // Starts after Logs, which already has the focus, and ends with Logs again, so the sixth Tab
    // proves the wrap.
    const TView* Order[] = {H.Files, H.Command, H.Ok, H.Cancel, H.Help, H.Logs};
    for (const TView* Expected : Order) {
        H.Key(kbTab);
        // A fed key has no effect until Step handles it, so the focus can be checked only
        // afterwards.
        H.Step();
        EXPECT_EQ(D->Current, Expected);
    }
    // Goes backwards from the first stop, so the focus must wrap to Help, the last one.
    H.Key(kbShiftTab);
    H.Step();
    EXPECT_EQ(D->Current, H.Help);
    EXPECT_TRUE(H.Help->GetState(sfFocused));
}

TEST(Dialog, EnterPressesTheDefaultButtonFromAnInputLine) {
    CriteriaDialog H;
    H.Type("x");
    H.Key(kbEnter);
    EXPECT_EQ(H.Run(), cmOK);
    EXPECT_EQ(H.Logs->Text(), "x");
}

TEST(Dialog, EscCancels) {
    CriteriaDialog H;
    H.Key(kbEsc);
    EXPECT_EQ(H.Run(), cmCancel);
}

TEST(Dialog, EnterPressesAFocusedButtonInsteadOfTheDefault) {
    CriteriaDialog H;
    H.Show();
    H.Cancel->Focus();
    // The default moves with the focus at once, without a Step: while Cancel has the focus, Enter
    // must not reach Ok.
    EXPECT_FALSE(H.Ok->AmDefault);
    H.Key(kbEnter);
    H.Step();
    // Calling back() on an empty vector is undefined, so the test stops here if no command came.
    ASSERT_FALSE(H.Root.PutCommands.empty());
    EXPECT_EQ(H.Root.PutCommands.back(), cmCancel);
    // The default comes back when the focus returns to an input line.
    H.Logs->Focus();
    EXPECT_TRUE(H.Ok->AmDefault);
}

TEST(Dialog, ButtonHotKeys) {
    struct Case {
        const char* Name;
        // Puts the focus on Help first. A plain letter then works as a hot key, and space presses
        // Help itself.
        bool FocusOnButton;
        uint16_t Key;
        uint16_t Expect;  // 0: nothing pressed
    } Cases[] = {
        {"alt_letter_from_input_line", false, kbAltC, cmCancel},
        {"plain_letter_types_into_input_line", false, CharKeyCode('c'), 0},
        {"plain_letter_when_a_button_has_focus", true, CharKeyCode('c'), cmCancel},
        {"upper_case_letter_too", true, CharKeyCode('H'), cmHelp},
        {"space_presses_the_focused_button", true, kbSpace, cmHelp},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each case gets a new dialog, so commands and typed text from the case before cannot
        // count.
        CriteriaDialog H;
        H.Show();
        if (C.FocusOnButton) H.Help->Focus();
        H.Key(C.Key);
        H.Step();
        if (C.Expect) {
            ASSERT_EQ(H.Root.PutCommands.size(), 1u);
            EXPECT_EQ(H.Root.PutCommands[0], C.Expect);
        } else {
            EXPECT_TRUE(H.Root.PutCommands.empty());
            // The letter must arrive as text, which shows it was not simply lost.
            EXPECT_EQ(H.Logs->Text(), "c");
        }
    }
}

TEST(Dialog, HelpButtonLeavesTheDialogOpen) {
    CriteriaDialog H;
    H.Key(kbAltH);
    // Runs between the two keys while Run is active: the dialog is still modal after cmHelp, and
    // only the cmOK from Alt-O ends it.
    H.Root.Probe([&] { EXPECT_TRUE(H.D()->GetState(sfModal)); });
    H.Key(kbAltO);
    EXPECT_EQ(H.Run(), cmOK);
    EXPECT_EQ(H.Root.PutCommands, (std::vector<uint16_t>{cmHelp, cmOK}));
}

TEST(Dialog, ClickOnAButtonPressesItButNotOnItsShadow) {
    CriteriaDialog H;
    H.Show();
    // Ok covers columns 5 to 14 and rows 7 to 8, since the right and bottom edges of a TRect lie
    // outside it. This hits the last cell of the lower row, and the later click hits the face.
    H.Root.Click(14, 8);  // bottom row: shadow
    H.Step();
    EXPECT_TRUE(H.Root.PutCommands.empty());
    H.Root.Click(8, 7);
    H.Step();
    EXPECT_EQ(H.Root.PutCommands, (std::vector<uint16_t>{cmOK}));
}

TEST(Dialog, CloseIconAndCancelButtonEndWithCancel) {
    CriteriaDialog H;
    H.Key(kbAltC);
    EXPECT_EQ(H.Run(), cmCancel);
    CriteriaDialog H2;
    // Feeds the close command itself instead of clicking the icon; a modal dialog must turn it
    // into cmCancel.
    H2.Root.Feed(TEvent::Command(cmClose));
    EXPECT_EQ(H2.Run(), cmCancel);
}

TEST(Label, HotKeyAndClickFocusTheLinkAndTheLabelLightsUp) {
    CriteriaDialog H;
    H.Show();
    EXPECT_FALSE(H.FilesLabel->Light);
    // The label starts at column 1 with a blank, so "F" is at 2 and "i" at 3. A letter beside the
    // hot key shows the colour of the ordinary text.
    const uint8_t Normal = H.Attr(3, 3);  // "i" of "File"
    H.Key(kbAltF);
    H.Step();
    EXPECT_EQ(H.D()->Current, H.Files);
    EXPECT_TRUE(H.FilesLabel->Light);
    EXPECT_NE(H.Attr(3, 3), Normal);
    EXPECT_EQ(H.Attr(3, 3), 0x27);  // label selected, grey dialog entry 8

    H.Root.Click(3, 5);  // "Command" label
    H.Step();
    EXPECT_EQ(H.D()->Current, H.Command);
    // The label goes dark as soon as the focus leaves its linked line for another one.
    EXPECT_FALSE(H.FilesLabel->Light);
}

TEST(Button, DisabledCommandCannotBePressedUntilEnabled) {
    constexpr uint16_t cmSomething = 200;
    // The set of enabled commands is shared by all views, so the change outlasts this dialog until
    // EnableCommand below undoes it. It comes before the button is made, so the button starts out
    // disabled.
    TView::DisableCommand(cmSomething);
    TDialogHarness H;
    auto* Line = H.Add(std::make_unique<TInputLine>(TRect(2, 2, 20, 3), 10));
    auto* B = H.Add(std::make_unique<TButton>(TRect(2, 4, 12, 6), "~G~o", cmSomething, bfNormal));
    H.Show();
    EXPECT_TRUE(B->GetState(sfDisabled));
    H.Key(kbAltG);
    H.Step();
    EXPECT_TRUE(H.Root.PutCommands.empty());
    EXPECT_EQ(H.Attr(3, 4), 0x2C);  // disabled text, grey dialog entry 13

    TView::EnableCommand(cmSomething);
    // The button looks at the command set again when it hears this broadcast; enabling the command
    // alone does not clear its sfDisabled.
    Message(H.D(), evBroadcast, cmCommandSetChanged, nullptr);
    EXPECT_FALSE(B->GetState(sfDisabled));
    H.Key(kbAltG);
    H.Step();
    // One entry only: the key pressed while the command was disabled must not take effect later.
    EXPECT_EQ(H.Root.PutCommands, (std::vector<uint16_t>{cmSomething}));
    (void)Line;
}

TEST(Button, BroadcastButtonTellsItsOwnerInstead) {
    constexpr uint16_t cmPing = 3000;
    struct TListener : TView {
        using TView::TView;
        int Heard = 0;
        void HandleEvent(TEvent& E) override {
            if (E.What == evBroadcast && E.Message.Command == cmPing) ++Heard;
        }
    };
    TDialogHarness H;
    auto* L = H.Add(std::make_unique<TListener>(TRect(1, 1, 2, 2)));
    // A group passes a view only the kinds of event in its mask; without this bit the listener
    // would hear nothing.
    L->EventMask |= evBroadcast;
    H.Add(std::make_unique<TButton>(TRect(2, 4, 12, 6), "~P~ing", cmPing, bfBroadcast));
    H.Show();
    H.Key(kbAltP);
    H.Step();
    EXPECT_EQ(L->Heard, 1);
    EXPECT_TRUE(H.Root.PutCommands.empty());
}

// A record laid out like the display settings: a 12-character text and three words.
#pragma pack(push, 1)
struct TSettingsRecord {
    // A length byte and then the characters, the form in which an input line of at most 12
    // characters exchanges its text: 13 bytes.
    uint8_t MaskLen;
    char Mask[12];
    uint16_t ShowHidden;
    uint16_t SortKey;
    uint16_t Columns;
};
#pragma pack(pop)
// 1 + 12 + 3 * 2 = 19. Without the packing, the first word would move from offset 13 to 14 and the
// size would become 20.
static_assert(sizeof(TSettingsRecord) == 19);

struct SettingsDialog : TDialogHarness {
    TInputLine* Mask;
    TCheckBoxes* Hidden;
    TRadioButtons* Sort;
    TCheckBoxes* Columns;
    SettingsDialog() : TDialogHarness(TRect(0, 0, 60, 16), "Display") {
        // Controls are added in the order of the record's fields, because the dialog moves data
        // control by control. The buttons add no bytes.
        Mask = Add(std::make_unique<TInputLine>(TRect(15, 1, 30, 2), 12));
        Hidden = Add(std::make_unique<TCheckBoxes>(TRect(2, 3, 30, 4),
                                                   std::initializer_list<std::string_view>{"~S~how hidden"}));
        Sort = Add(std::make_unique<TRadioButtons>(
            TRect(2, 5, 30, 9), std::initializer_list<std::string_view>{"~N~ame", "~E~xtension", "Si~z~e", "~D~ate"}));
        Columns = Add(std::make_unique<TCheckBoxes>(
            TRect(32, 5, 58, 9), std::initializer_list<std::string_view>{"S~i~ze", "D~a~te", "~T~ime", "Att~r~"}));
        Add(std::make_unique<TButton>(TRect(5, 12, 15, 14), "O~K~", cmOK, bfDefault));
        Add(std::make_unique<TButton>(TRect(20, 12, 30, 14), "Cancel", cmCancel, bfNormal));
    }
};

TEST(DialogData, RecordGoesInAndComesBackInControlOrder) {
    SettingsDialog H;
    TSettingsRecord Rec{};
    Rec.MaskLen = 3;
    std::memcpy(Rec.Mask, "*.*", 3);
    Rec.ShowHidden = 0;
    Rec.SortKey = 0;
    // Sets eight bits for only four boxes, to see that the bits without a box survive.
    Rec.Columns = 0x00FF;
    // SetData reads through an untyped pointer, so the sizes must agree before the record is
    // handed over.
    ASSERT_EQ(H.Dialog->DataSize(), sizeof(Rec));
    H.Dialog->SetData(&Rec);
    EXPECT_EQ(H.Mask->Text(), "*.*");
    EXPECT_EQ(H.Columns->Value, 0x00FF);

    H.Type("*.txt");  // replaces the selected text
    H.Key(kbAltS);    // show hidden
    H.Key(kbAltD);    // sort by date
    H.Key(kbAltT);    // time column off
    H.Key(kbEnter);
    ASSERT_EQ(H.Run(), cmOK);
    H.Dialog->GetData(&Rec);
    EXPECT_EQ(std::string(Rec.Mask, Rec.MaskLen), "*.txt");
    // The characters behind the new text are zero, so the record carries no leftovers there.
    EXPECT_EQ(Rec.Mask[5], 0);
    // The plus makes a temporary int, because a reference, as EXPECT_EQ takes, cannot bind to a
    // field of a packed struct.
    EXPECT_EQ(+Rec.ShowHidden, 1);
    EXPECT_EQ(+Rec.SortKey, 3);
    // "Time" is the third box, bit 2: 0xFF without 0x04 is 0xFB, and bits 4 to 7 are untouched.
    EXPECT_EQ(+Rec.Columns, 0x00FB);
}

TEST(DialogData, ValidAlwaysAcceptsCancel) {
    struct TStubborn : TInputLine {
        using TInputLine::TInputLine;
        // Refuses everything except cmCancel, so one such control is enough to make the whole
        // dialog refuse cmOK.
        bool Valid(uint16_t Command) override { return Command == cmCancel; }
    };
    TDialogHarness H;
    H.Add(std::make_unique<TStubborn>(TRect(1, 1, 10, 2), 5));
    EXPECT_TRUE(H.Dialog->Valid(cmCancel));
    EXPECT_FALSE(H.Dialog->Valid(cmOK));
}

}  // namespace
