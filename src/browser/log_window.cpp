#include "browser/log_window.h"

#include <algorithm>

#include "browser/dir_tree.h"
#include "browser/file_list.h"
#include "browser/open_browser.h"
#include "browser/totals_line.h"
#include "common/commands.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"
#include "platform/views/scrollbar.h"

namespace {

TScrollBar* InsertScrollBar(TGroup& G, const TRect& R, uint8_t Grow) {
    auto Bar = std::make_unique<TScrollBar>(R);
    Bar->GrowMode = Grow;
    Bar->Options |= ofPostProcess;
    return G.Insert(std::move(Bar));
}

// R kept on a desktop of size Desk: cut at the far edges, though no smaller than Min,
// then moved back in as far as that takes, its top left corner in sight.
TRect KeptOnDesktop(TRect R, TPoint Desk, TPoint Min) {
    R.B.X = std::max(std::min(R.B.X, Desk.X), R.A.X + Min.X);
    R.B.Y = std::max(std::min(R.B.Y, Desk.Y), R.A.Y + Min.Y);
    R.Move(std::max(std::min(0, Desk.X - R.B.X), -R.A.X), std::max(std::min(0, Desk.Y - R.B.Y), -R.A.Y));
    R.Move(std::max(0, -R.A.X), std::max(0, -R.A.Y));
    return R;
}

}  // namespace

TLogWindow::TLogWindow(std::unique_ptr<TDiskLog> Disk)
    : TWindow(TRect(0, 0, InitialWidth, InitialHeight), Disk->Drive.Text(), wnNoNumber), DiskLog(std::move(Disk)) {
    Options |= ofTileable;
    const int W = Size.X, H = Size.Y, T = W / 3;

    TScrollBar* TreeV = InsertScrollBar(*this, TRect(T - 1, 1, T, H - 1), gfGrowHiY);
    TScrollBar* TreeH = InsertScrollBar(*this, TRect(2, H - 1, T - 2, H), gfGrowLoY | gfGrowHiY);
    auto NewTree = std::make_unique<TDirTree>(TRect(1, 1, T - 1, H - 1), TreeH, TreeV,
                                              std::make_unique<TDirNode>(DiskLog->Drive.Text(), *DiskLog));
    NewTree->GrowMode = gfGrowHiY;
    NewTree->DiskLog = DiskLog.get();
    NewTree->Options |= ofFirstClick | ofFramed;
    NewTree->Adjust(NewTree->GetRoot(), true);
    NewTree->Update();
    Tree = Insert(std::move(NewTree));

    TScrollBar* ListV = InsertScrollBar(*this, TRect(W - 1, 1, W, H - 4), gfGrowLoX | gfGrowHiX | gfGrowHiY);
    TScrollBar* ListH = InsertScrollBar(*this, TRect(T + 1, H - 4, W - 2, H - 3), gfGrowLoY | gfGrowHiX | gfGrowHiY);
    ListH->SetRange(0, 40);
    auto NewList = std::make_unique<TFileList>(TRect(T, 1, W - 1, H - 4), ListH, ListV);
    NewList->GrowMode = gfGrowHiX | gfGrowHiY;
    NewList->Options |= ofFramed;
    NewList->DiskLog = DiskLog.get();
    FileList = Insert(std::move(NewList));

    Totals = Insert(std::make_unique<TTotalsLine>(TRect(T + 2, H - 3, W - 1, H - 2)));

    SelectNext(false);
}

TLogWindow::~TLogWindow() { DiskLog.reset(); }

bool TLogWindow::FileListHasFocusAndLines() const {
    return FileList && Current == FileList && FileList->Items.Count() > 0;
}

std::string TLogWindow::GetTitle(int) { return std::string(DiskLog->VolumeLabel.Text()); }

void TLogWindow::SizeLimits(TPoint& Min, TPoint& Max) {
    TWindow::SizeLimits(Min, Max);
    Min.X = MinWidth;
}

void TLogWindow::HandleEvent(TEvent& Event) {
    TWindow::HandleEvent(Event);
    if (Event.What != evBroadcast) return;
    switch (Event.Message.Command) {
        case cmQueryLogWindow:
            ClearEvent(Event);
            break;
        case cmQueryFileList:
            if (FileListHasFocusAndLines()) ClearEvent(Event);
            break;
        case cmCloseAll:
            Close();
            break;
        default:
            break;
    }
}

void OpenBrowser(std::unique_ptr<TDiskLog> Disk) {
    TProgram* App = TProgram::Application;
    if (!Disk || !App || !App->DeskTop) return;
    auto Window = std::make_unique<TLogWindow>(std::move(Disk));
    // Placed one step right and down from the front browser window with the size and
    // place it has when not zoomed (a zoomed one would hand on the whole desktop); the
    // first at (2, 1). Either is kept on the desktop.
    TRect Place = Window->GetBounds();
    Place.Move(2, 1);
    if (auto* Front = dynamic_cast<TWindow*>(Message(App->DeskTop, evBroadcast, cmQueryLogWindow, nullptr))) {
        Place = Front->UnzoomedBounds();
        Place.Move(1, 1);
    }
    TPoint Min, Max;
    Window->SizeLimits(Min, Max);
    Window->Locate(KeptOnDesktop(Place, App->DeskTop->Size, Min));
    TLogWindow* Shown = nullptr;
    if (auto Valid = App->ValidView(std::move(Window))) Shown = App->DeskTop->Insert(std::move(Valid));
    if (!Shown) return;
    std::string Root(Shown->DiskLog->Drive.Text());
    Message(App->DeskTop, evBroadcast, cmDirFocused, &Root);
}
