#include "browser/log_window.h"

#include "browser/dir_tree.h"
#include "browser/file_list.h"
#include "browser/open_browser.h"
#include "browser/real_name_line.h"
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
    if (!DiskLog->RealNames.Empty())
        Insert(std::make_unique<TRealNameLine>(TRect(T + 2, H - 2, W - 1, H - 1), *DiskLog, *Tree, *FileList));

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
    // Placed one step right and down from the front browser window with its size, even
    // past the desktop's edge; the first at (2, 1).
    if (auto* Front = Message(App->DeskTop, evBroadcast, cmQueryLogWindow, nullptr)) {
        Window->MoveTo(Front->Origin.X + 1, Front->Origin.Y + 1);
        Window->GrowTo(Front->Size.X, Front->Size.Y);
    } else {
        Window->MoveTo(2, 1);
    }
    TLogWindow* Shown = nullptr;
    if (auto Valid = App->ValidView(std::move(Window))) Shown = App->DeskTop->Insert(std::move(Valid));
    if (!Shown) return;
    std::string Root(Shown->DiskLog->Drive.Text());
    Message(App->DeskTop, evBroadcast, cmDirFocused, &Root);
}
