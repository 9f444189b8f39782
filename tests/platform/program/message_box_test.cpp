// Message boxes and the input box on the application's desktop: titles, buttons and
// their order, the command each answer gives, formatted texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/program/message_box.h"
#include "support/dialog_app_harness.h"

namespace {

using MessageBoxTest = dialog_app::DialogAppTest;

TEST_F(MessageBoxTest, KindsButtonsAndAnswers) {
    struct Case {
        const char* Name;
        uint16_t Options;
        TEvent Answer;
        const char* Title;
        std::vector<std::string> Buttons;  // left to right
        uint16_t Result;
    } Cases[] = {
        {"error_ok_enter", mfError | mfOKButton, TEvent::Key(kbEnter), "Error", {"OK"}, cmOK},
        {"warning_ok_cancel_enter", mfWarning | mfOKCancel, TEvent::Key(kbEnter), "Warning", {"OK", "Cancel"}, cmOK},
        {"warning_ok_cancel_esc", mfWarning | mfOKCancel, TEvent::Key(kbEsc), "Warning", {"OK", "Cancel"}, cmCancel},
        {"information_close_icon",
         mfInformation | mfOKButton,
         TEvent::Command(cmClose),
         "Information",
         {"OK"},
         cmCancel},
        {"confirm_alt_no",
         mfConfirmation | mfYesNoCancel,
         TEvent::Key(kbAltN),
         "Confirm",
         {"Yes", "No", "Cancel"},
         cmNo},
        {"confirm_plain_y",
         mfConfirmation | mfYesNoCancel,
         TEvent::Key(CharKeyCode('y')),
         "Confirm",
         {"Yes", "No", "Cancel"},
         cmYes},
        {"yes_no_tab_enter",
         mfConfirmation | mfYesButton | mfNoButton,
         TEvent::Key(kbTab),
         "Confirm",
         {"Yes", "No"},
         cmNo},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Term->Seen.clear();
        Term->PushEvent(C.Answer);
        if (C.Answer.What == evKeyDown && C.Answer.KeyDown.KeyCode == kbTab) Term->PushKey(kbEnter);
        EXPECT_EQ(MessageBox("Something happened.", C.Options), C.Result);
        const auto& Rows = BoxScreen();
        // 40x9 centred on the 80x23 desktop below the menu line: columns 20-59, rows 8-16.
        EXPECT_NE(Rows[8].substr(20, 40).find(std::string(" ") + C.Title + " "), std::string::npos) << Rows[8];
        EXPECT_EQ(Rows[10].substr(23, 19), "Something happened.");
        // The buttons on the box's seventh line, 10 wide with 2 between, centred.
        const int Width = static_cast<int>(C.Buttons.size()) * 12 - 2;
        int X = 20 + (40 - Width) / 2;
        for (const auto& Title : C.Buttons) {
            EXPECT_NE(Rows[14].substr(static_cast<size_t>(X), 10).find(Title), std::string::npos) << Rows[14];
            X += 12;
        }
        // The box is gone afterwards.
        App->UpdateScreen();
        EXPECT_EQ(Term->Find("Something happened."), (TPoint{-1, -1}));
    }
}

TEST_F(MessageBoxTest, ParametersAreFormattedIntoTheText) {
    Term->PushKey(kbEnter);
    MessageBox("Code %d on %s", {-2, "C:"}, mfError | mfOKButton);
    EXPECT_EQ(BoxScreen()[10].substr(23, 13), "Code -2 on C:");
}

// The text area is 35 columns wide. "Unable to load" and the path would take 14 + 1 + 28 = 43, and
// the path with "because" 28 + 1 + 7 = 36, one too many, so both lines break there.
TEST_F(MessageBoxTest, LongTextWrapsInsideTheBox) {
    Term->PushKey(kbEnter);
    MessageBox("Unable to load C:\\PALETTES\\VERYLONGNAME.PAL because it is gone", mfError | mfOKButton);
    const auto& Rows = BoxScreen();
    EXPECT_EQ(Rows[10].substr(23, 35), "Unable to load                     ");
    EXPECT_EQ(Rows[11].substr(23, 35), "C:\\PALETTES\\VERYLONGNAME.PAL       ");
    EXPECT_EQ(Rows[12].substr(23, 35), "because it is gone                 ");
}

// A name longer than the box's 35 columns, or a text of more than its four lines, makes
// the box wider and then taller, centred still: the whole text shows.
TEST_F(MessageBoxTest, ATextThatDoesNotFitMakesTheBoxLarger) {
    const std::string Path = "/home/ann/a/folder/with/a/long/name/beltrix.cfg";  // 47 characters
    Term->PushKey(kbEnter);
    MessageBox("Unable to write\n" + Path, mfError | mfOKButton);
    const auto& Wide = BoxScreen();
    // 52 wide: columns 14-65, rows 8-16.
    EXPECT_EQ(Wide[8].substr(14, 3), "\xC9\xCD[");
    EXPECT_EQ(Wide[8][65], '\xBB');
    EXPECT_EQ(Wide[11].substr(17, 47), Path);
    EXPECT_EQ(Wide[16][14], '\xC8');

    Term->Seen.clear();
    Term->PushKey(kbEnter);
    MessageBox("1\n2\n3\n4\n5\n6", mfError | mfOKButton);
    const auto& Tall = BoxScreen();
    // 80 wide (no width holds six lines in four), 11 high: rows 7-17.
    EXPECT_EQ(Tall[7].substr(0, 3), "\xC9\xCD[");
    EXPECT_EQ(Tall[14][3], '6');
    EXPECT_EQ(Tall[17][0], '\xC8');
}

TEST_F(MessageBoxTest, InputBoxReturnsTheTypedTextUnlessCancelled) {
    std::string Text = "old";
    // No key deletes "old" first: the result "new" shows that typing replaces the initial text
    // instead of adding to it.
    Term->PushText("new");
    Term->PushKey(kbEnter);
    EXPECT_EQ(InputBox("Rename", "~N~ame", Text, 12), cmOK);
    EXPECT_EQ(Text, "new");
    EXPECT_NE(BoxScreen()[10].find("Name"), std::string::npos);  // 60x8, rows 8-15
    // "old" is still visible here, so these rows show the box before the typed text replaced it.
    EXPECT_NE(BoxScreen()[10].find("old"), std::string::npos);

    // The second round starts from "new". Esc must leave the caller's string alone although other
    // text was typed.
    Term->PushText("other");
    Term->PushKey(kbEsc);
    EXPECT_EQ(InputBox("Rename", "~N~ame", Text, 12), cmCancel);
    EXPECT_EQ(Text, "new");
}

// A plain TEST, since the fixture would supply an application. The assertion stops the test if one
// is still registered, as MessageBox could then open a box with no answer queued.
TEST(MessageBoxWithoutApplication, ShowsNothingAndCancels) {
    ASSERT_EQ(TProgram::Application, nullptr);
    EXPECT_EQ(MessageBox("nobody sees this", mfError | mfOKButton), cmCancel);
}

}  // namespace
