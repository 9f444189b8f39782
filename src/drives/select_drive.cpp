/*
 * Lets the user pick a drive and returns its letter, or a space when there is no drive or the
 * dialog ends without OK. The lines from GetDriveList move into the dialog's list box and are
 * taken out again before the dialog is destroyed. The answer is the first character of the focused
 * line, so each line has to begin with its drive letter.
 */
#include "drives/select_drive.h"

#include <memory>

#include "common/resources.h"
#include "drives/detail/drive_list.h"
#include "drives/detail/drive_list_box.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/label.h"
#include "platform/program/message_box.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"
#include "platform/views/scrollbar.h"

namespace {

// The dialog around Box; the box shows Lines and has the focus.
std::unique_ptr<TDialog> MakeDialog(std::unique_ptr<TStringCollection> Lines, TDriveListBox*& Box) {
    auto D = std::make_unique<TDialog>(TRect(0, 0, 53, 13), "Select Drive");
    D->Options |= ofCentered;
    // The bar is made before the box and the box before the label, since each is handed to the
    // next.
    auto* Bar = D->Insert(std::make_unique<TScrollBar>(TRect(50, 3, 51, 9)));
    Box = D->Insert(std::make_unique<TDriveListBox>(TRect(2, 3, 50, 9), 1, Bar));
    Box->NewList(std::move(Lines));
    D->Insert(std::make_unique<TLabel>(TRect(2, 2, 19, 3), "~D~rives", Box));
    D->Insert(std::make_unique<TButton>(TRect(12, 10, 24, 12), "~O~K", cmOK, bfDefault));
    D->Insert(std::make_unique<TButton>(TRect(28, 10, 40, 12), "~C~ancel", cmCancel, bfNormal));
    // Runs after the last insertion, because it chooses among the controls already in the dialog.
    D->SelectNext(false);
    return D;
}

// The index of the first line of drive Letter, or -1.
int LineOf(const TStringCollection& Lines, char Letter) {
    for (int I = 0; I < Lines.Count(); ++I)
        if (!Lines.TextAt(I).empty() && Lines.TextAt(I)[0] == Letter) return I;
    return -1;
}

}  // namespace

char SelectDrive() {
    const char Current = GetCurDir()[0];
    char Result = ' ';
    auto Lines = GetDriveList();
    if (!Lines) {
        MessageBox(GetString(sNoDrives), mfError | mfOKButton);
        return Result;
    }
    // Has to be found before Lines is moved into the dialog. It is -1 when the current drive is
    // not listed, and the box then keeps its own starting focus.
    const int CurrentLine = LineOf(*Lines, Current);

    TDriveListBox* Box = nullptr;
    auto D = MakeDialog(std::move(Lines), Box);
    if (CurrentLine >= 0) Box->FocusItem(CurrentLine);

    TProgram* App = TProgram::Application;
    // Without a desktop the application itself runs the dialog. With neither, Ran keeps its
    // cmCancel and the result stays a space.
    TGroup* Owner = App && App->DeskTop ? static_cast<TGroup*>(App->DeskTop) : App;
    TExecResult<TDialog> Ran{cmCancel, std::move(D)};
    // The dialog is handed over for the run and comes back in Ran.View. Box points into it, so the
    // box may be read only while Ran.View holds the dialog.
    if (Owner) Ran = Owner->ExecView(std::move(Ran.View));
    if (!Ran.View) return Result;  // the dialog went while it ran, and its box with it
    if (Ran.Command == cmOK) {
        const auto* Chosen = static_cast<const TStringCollection*>(Box->List());
        const std::string_view Line = Chosen->TextAt(Box->Focused);
        if (!Line.empty()) Result = Line[0];
    }
    // The lines go first, then the dialog.
    Box->TakeList().reset();
    Ran.View.reset();
    return Result;
}
