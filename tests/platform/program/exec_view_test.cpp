// Data records through the application's ExecuteDialog: set in, edited, read back unless
// cancelled; a refused dialog changes nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "support/dialog_app_harness.h"

namespace {

using ExecuteDialogTest = dialog_app::DialogAppTest;

#pragma pack(push, 1)
// Runs a preferences dialog on a data record with scripted input and checks what the record holds
// afterwards. The record's fields follow the order in which the data controls are inserted: a
// length byte with 12 characters for the input line, a word for the radio buttons and a word for
// the check boxes. It is packed to 17 bytes, since padding before SortKey would shift both words.
// Input is queued before each run, because the dialog takes it while it is modal. The last test
// runs views in a group directly and follows who owns them.
struct TPrefsRecord {
    uint8_t MaskLen;
    char Mask[12];
    uint16_t SortKey;
    uint16_t Columns;
};
#pragma pack(pop)

// Lives outside the dialog so that it can be read after the dialog is gone. A test clears it
// before the run it watches.
bool Destroyed = false;

class TTrackedDialog : public TDialog {
public:
    using TDialog::TDialog;
    ~TTrackedDialog() override { Destroyed = true; }
    bool Refuse = false;
    // Refuses cmValid alone; other commands get the normal answer, so closing is not affected.
    bool Valid(uint16_t Command) override { return !(Refuse && Command == cmValid) && TDialog::Valid(Command); }
};

std::unique_ptr<TTrackedDialog> MakePrefs() {
    auto D = std::make_unique<TTrackedDialog>(TRect(0, 0, 50, 14), "Display Preferences");
    D->Options |= ofCentered;
    auto* Mask = D->Insert(std::make_unique<TInputLine>(TRect(14, 2, 30, 3), 12));
    D->Insert(std::make_unique<TLabel>(TRect(2, 2, 13, 3), "~F~ile mask", Mask));
    D->Insert(std::make_unique<TRadioButtons>(
        TRect(2, 4, 24, 8), std::initializer_list<std::string_view>{"~N~ame", "~E~xtension", "Si~z~e", "~D~ate"}));
    D->Insert(std::make_unique<TCheckBoxes>(
        TRect(26, 4, 48, 8), std::initializer_list<std::string_view>{"S~i~ze", "D~a~te", "~T~ime", "Att~r~"}));
    D->Insert(std::make_unique<TButton>(TRect(10, 10, 20, 12), "O~K~", cmOK, bfDefault));
    D->Insert(std::make_unique<TButton>(TRect(25, 10, 35, 12), "Cancel", cmCancel, bfNormal));
    // Moves the focus to the mask line, so the text a test types goes there.
    D->SelectNext(false);
    return D;
}

TPrefsRecord Defaults() {
    // Zeroed, so that the unused mask bytes are equal whenever two records are compared byte by
    // byte.
    TPrefsRecord R{};
    R.MaskLen = 3;
    std::memcpy(R.Mask, "*.*", 3);
    R.SortKey = 0;
    // Four boxes use bits 0 to 3; the bits above them are set to show that they survive the
    // dialog.
    R.Columns = 0x00FF;
    return R;
}

bool Same(const TPrefsRecord& A, const TPrefsRecord& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

TEST_F(ExecuteDialogTest, EditedRecordComesBackOnOk) {
    TPrefsRecord Rec = Defaults();
    Term->PushText("*.txt");
    // The buttons count from 0, so Size, the third, stores 2.
    Term->PushKey(kbAltZ);  // sort by size
    // Attr is the fourth box, bit 3: 0x00FF becomes 0x00F7.
    Term->PushKey(kbAltR);  // attribute column off
    Term->PushKey(kbEnter);
    Destroyed = false;
    EXPECT_EQ(App->ExecuteDialog(MakePrefs(), &Rec), cmOK);
    EXPECT_TRUE(Destroyed);
    EXPECT_EQ(std::string(Rec.Mask, Rec.MaskLen), "*.txt");
    // The plus makes a copy, since EXPECT_EQ takes references and a packed field may not be
    // aligned for one.
    EXPECT_EQ(+Rec.SortKey, 2);
    EXPECT_EQ(+Rec.Columns, 0x00F7);
    // The dialog showed the record it was given, centred on the desktop.
    const auto& Rows = BoxScreen();
    // Row 1 is the top of the desktop, the centred dialog starts 4 rows below it, and the mask
    // line is on its row 2.
    EXPECT_NE(Rows[1 + 4 + 2].find("*.*"), std::string::npos) << Rows[7];
}

TEST_F(ExecuteDialogTest, CancelLeavesTheRecordAlone) {
    // Both ways out give cmCancel, and the edits queued before them must be dropped.
    for (const TEvent& End : {TEvent::Key(kbEsc), TEvent::Command(cmClose)}) {
        TPrefsRecord Rec = Defaults();
        Term->PushText("*.txt");
        Term->PushKey(kbAltZ);
        Term->PushEvent(End);
        EXPECT_EQ(App->ExecuteDialog(MakePrefs(), &Rec), cmCancel);
        EXPECT_TRUE(Same(Rec, Defaults()));
    }
}

TEST_F(ExecuteDialogTest, RefusedDialogIsDisposedAndChangesNothing) {
    TPrefsRecord Rec = Defaults();
    auto D = MakePrefs();
    D->Refuse = true;
    Destroyed = false;
    // No key is queued: a refused dialog has to return without waiting for input, and it is still
    // destroyed.
    EXPECT_EQ(App->ExecuteDialog(std::move(D), &Rec), cmCancel);
    EXPECT_TRUE(Destroyed);
    EXPECT_TRUE(Same(Rec, Defaults()));
}

TEST_F(ExecuteDialogTest, DialogWithoutRecord) {
    Term->PushKey(kbEnter);
    EXPECT_EQ(App->ExecuteDialog(MakePrefs(), nullptr), cmOK);
}

// A view handed over runs in the group for the time of its run only, and comes back
// as it was given; one of the group's own views runs where it stands and stays.
TEST_F(ExecuteDialogTest, HandedOverViewComesBackAndOwnViewStays) {
    TGroup& Desk = *App->DeskTop;
    const size_t Before = Desk.Count();
    Term->PushKey(kbEnter);
    // Ownership goes in with the call and comes back beside the command.
    auto [Command, Back] = Desk.ExecView(MakePrefs());
    EXPECT_EQ(Command, cmOK);
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->Owner, nullptr);
    EXPECT_EQ(Desk.Count(), Before);
    EXPECT_FALSE(Back->GetState(sfModal));
    EXPECT_TRUE(Back->Options & ofSelectable);

    // Here the group keeps the dialog, so Own stays valid after the run.
    TTrackedDialog* Own = Desk.Insert(MakePrefs());
    Term->PushKey(kbEsc);
    EXPECT_EQ(Desk.ExecSubView(*Own), cmCancel);
    EXPECT_EQ(Own->Owner, &Desk);
    EXPECT_FALSE(Own->GetState(sfModal));
    EXPECT_TRUE(Own->Options & ofSelectable);
    // Another group's view is not run here.
    Term->PushKey(kbEnter);
    // The desktop owns the dialog, not App. Had it run, the queued Enter would have given cmOK.
    EXPECT_EQ(App->ExecSubView(*Own), cmCancel);
    EXPECT_FALSE(Own->GetState(sfModal));
}

}  // namespace
