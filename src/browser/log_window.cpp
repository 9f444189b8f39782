/*
 * Joins a directory tree, a file list and lines for totals and notes into one window over a
 * catalogue it owns. Tree and list point to that catalogue and are linked by a broadcast: the tree
 * announces a directory and a list takes it. At idle passes the window compares the focus with
 * what it last showed and updates the note line. An edited note goes into the catalogue first,
 * then to the log file; NotesUnsaved records that the second step is outstanding, and Valid asks
 * about it before closing.
 */
#include "browser/log_window.h"

#include <algorithm>

#include "browser/detail/totals_line.h"
#include "browser/dir_tree.h"
#include "browser/file_list.h"
#include "browser/note_dialog.h"
#include "browser/note_line.h"
#include "browser/open_browser.h"
#include "browser/real_name_line.h"
#include "catalog/entry_notes.h"
#include "common/commands.h"
#include "platform/program/message_box.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"
#include "platform/views/frame.h"
#include "platform/views/scrollbar.h"

namespace {

TScrollBar* InsertScrollBar(TGroup& G, const TRect& R, uint8_t Grow) {
    auto Bar = std::make_unique<TScrollBar>(R);
    Bar->GrowMode = Grow;
    // Post-processing offers the bar the keys that the focused view left unhandled.
    Bar->Options |= ofPostProcess;
    return G.Insert(std::move(Bar));
}

// R kept on a desktop of size Desk: cut at the far edges, though no smaller than Min,
// then moved back in as far as that takes, its top left corner in sight.
TRect KeptOnDesktop(TRect R, TPoint Desk, TPoint Min) {
    // With a desktop of 80 by 23 and a minimum of 30 by 10, (60, 2)-(130, 22) is first cut to (60,
    // 2)-(90, 22), since ending at 80 would leave 20 columns, and then moved 10 to the left, to
    // (50, 2)-(80, 22).
    R.B.X = std::max(std::min(R.B.X, Desk.X), R.A.X + Min.X);
    R.B.Y = std::max(std::min(R.B.Y, Desk.Y), R.A.Y + Min.Y);
    R.Move(std::max(std::min(0, Desk.X - R.B.X), -R.A.X), std::max(std::min(0, Desk.Y - R.B.Y), -R.A.Y));
    R.Move(std::max(0, -R.A.X), std::max(0, -R.A.Y));
    return R;
}

std::string_view NoteOf(const TDiskLog& Disk, const TNoteTarget& Target) {
    if (Target.Disk) return DiskNote(Disk);
    return Target.Entry ? Target.Entry->Note() : std::string_view{};
}

}  // namespace

TLogWindow::TLogWindow(std::unique_ptr<TDiskLog> Disk, std::optional<TLogFileLink> ALogFile)
    : TWindow(TRect(0, 0, InitialWidth, InitialHeight), Disk->Drive.Text(), wnNoNumber),
      DiskLog(std::move(Disk)),
      LogFile(std::move(ALogFile)) {
    Options |= ofTileable;
    // T is the column where the file list begins. Resizing leaves it in place: the tree grows in
    // height alone, and the list takes up the change in width.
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
    NoteLine = Insert(std::make_unique<TNoteLine>(TRect(T + 2, H - 2, W - 1, H - 1)));
    if (!DiskLog->RealNames.Empty())
        Insert(std::make_unique<TRealNameLine>(TRect(T + 2, H - 1, W - 2, H), *DiskLog, *Tree, *FileList));

    SelectNext(false);
}

TLogWindow::~TLogWindow() { DiskLog.reset(); }

bool TLogWindow::FileListHasFocusAndLines() const {
    return FileList && Current == FileList && FileList->Items.Count() > 0;
}

std::string TLogWindow::GetTitle(int) {
    std::string Shown(DiskLog->VolumeLabel.Text());
    if (NotesUnsaved) Shown += " (not saved)";
    return Shown;
}

void TLogWindow::SizeLimits(TPoint& Min, TPoint& Max) {
    TWindow::SizeLimits(Min, Max);
    Min.X = MinWidth;
}

void TLogWindow::HandleEvent(TEvent& Event) {
    TWindow::HandleEvent(Event);
    if (Event.What == evIdle) {
        ShowFocusedNote();  // never cleared: every window follows its own focus
        return;
    }
    if (Event.What == evCommand && Event.Message.Command == cmEditNote) {
        EditNote();
        ClearEvent(Event);
        return;
    }
    if (Event.What != evBroadcast) return;
    switch (Event.Message.Command) {
        case cmQueryLogWindow:
            // Clearing marks the query as answered, and Message then returns this window to the
            // sender, as OpenBrowser expects.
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

bool TLogWindow::Valid(uint16_t Command) {
    if (!TWindow::Valid(Command)) return false;
    if ((Command != cmClose && Command != cmQuit) || !NotesUnsaved) return true;
    const std::string Question =
        "The notes of " + std::string(DiskLog->VolumeLabel.Text()) + " are not saved. Save them first?";
    const uint16_t Answer = MessageBox(Question, mfConfirmation | mfYesNoCancel);
    // No drops the notes and lets the window close, Yes lets it close once they are written, and
    // any other answer keeps it open.
    if (Answer == cmNo) return true;
    if (Answer != cmYes) return false;
    if (LogFile && LogFile->Save(*DiskLog)) {
        MarkUnsaved(false);
        return true;
    }
    // No log file, or it cannot be written: the application offers the save dialog.
    return TProgram::Application && Message(TProgram::Application, evBroadcast, cmSaveWindowLog, this) != nullptr;
}

TLogWindow::TFocusKey TLogWindow::FocusKey() const {
    TFocusKey Key;
    if (FileListHasFocusAndLines()) {
        if (const TFileItem* Item = FileList->FocusedItem()) {
            Key.InList = true;
            // Source serves as an identity here and is not dereferenced, so the key may name an
            // entry the catalogue no longer holds.
            Key.Copied = Item->Source;
            return Key;
        }
    }
    if (const auto* Node = Tree ? static_cast<const TDirNode*>(Tree->GetNode(Tree->Foc)) : nullptr)
        Key.TreePath = Node->Path;
    return Key;
}

TNoteTarget TLogWindow::FocusedTarget() const {
    TNoteTarget Target;
    if (FileListHasFocusAndLines()) {
        const TFileItem* Item = FileList->FocusedItem();
        // A copy can outlast its entry, so the catalogue is asked before the pointer is used; if
        // it does not hold the entry, the tree's directory becomes the target.
        if (Item && Item->Source && DiskLog->Holds(*Item->Source)) {
            Target.Entry = Item->Source;
            Target.Path = FileList->Dir + "\\" + std::string(Item->Name.Text());
            return Target;
        }
    }
    const auto* Node = Tree ? static_cast<const TDirNode*>(Tree->GetNode(Tree->Foc)) : nullptr;
    if (!Node) return Target;
    const std::optional<std::string> Below = PathBelowRoot(*DiskLog, Node->Path);
    if (!Below) return Target;
    // Nothing below the root means the drive line itself, whose note belongs to the disk and not
    // to an entry.
    if (Below->empty()) {
        Target.Disk = true;
        Target.Path = std::string(DiskLog->Drive.Text()) + "  the disk " + std::string(DiskLog->VolumeLabel.Text());
        return Target;
    }
    Target.Entry = FindEntry(*DiskLog, *Below);
    if (Target.Entry) Target.Path = Node->Path;
    return Target;
}

void TLogWindow::ShowFocusedNote() {
    if (!NoteLine) return;
    TFocusKey Key = FocusKey();
    // This runs at idle passes, so the target is looked up again just when the focus key changed.
    // The note text below is read afresh at every call.
    if (!ShownValid || !(Key == ShownKey)) {
        ShownKey = std::move(Key);
        ShownTarget = FocusedTarget();
        ShownValid = true;
    }
    NoteLine->Show(NoteOf(*DiskLog, ShownTarget));
}

void TLogWindow::EditNote() {
    const TNoteTarget Target = FocusedTarget();
    if (!Target.Valid()) return;
    const std::string Before(NoteOf(*DiskLog, Target));
    std::string Note = Before;
    // An unchanged text ends here, so the log file is not rewritten for nothing.
    if (!EditNoteDialog(Target.Path, Note) || Note == Before) return;
    SetNote(Target, Note);
}

void TLogWindow::SetNote(const TNoteTarget& Target, std::string_view Text) {
    if (Target.Disk) {
        // Must be read before SetDiskNote, which may create the label entry; afterwards a new
        // label and an old one look alike.
        const bool HadLabel = DiskLabelEntry(*DiskLog) != nullptr;
        if (!SetDiskNote(*DiskLog, Text)) {
            MessageBox("The disk's note cannot be kept: its root directory is full.", mfError | mfOKButton);
            return;
        }
        // A label entry made for the note came with a new root collection: the list's
        // copies of root entries refer to the old one.
        if (!HadLabel && DiskLabelEntry(*DiskLog)) Message(this, evBroadcast, cmRefreshFiles, nullptr);
    } else if (Target.Entry) {
        DiskLog->SetNote(*Target.Entry, Text);
        FileList->FollowNotes();
    }
    // The focus may not have moved, and then the key would match and the stored target be used
    // again; clearing the flag forces a new lookup.
    ShownValid = false;
    ShowFocusedNote();
    // The note stays in the catalogue even when no file is linked or Save returns false; the
    // window then counts as unsaved, and Valid asks at closing.
    MarkUnsaved(!(LogFile && LogFile->Save(*DiskLog)));
}

void TLogWindow::SavedTo(TLogFileLink Link) {
    LogFile = std::move(Link);
    MarkUnsaved(false);
}

void TLogWindow::MarkUnsaved(bool Unsaved) {
    // GetTitle shows this flag, so the frame needs a redraw when it changes, and not otherwise.
    if (NotesUnsaved == Unsaved) return;
    NotesUnsaved = Unsaved;
    if (Frame) Frame->DrawView();
}

void OpenBrowser(std::unique_ptr<TDiskLog> Disk, std::optional<TLogFileLink> LogFile, bool NotesUnsaved) {
    TProgram* App = TProgram::Application;
    if (!Disk || !App || !App->DeskTop) return;
    auto Window = std::make_unique<TLogWindow>(std::move(Disk), std::move(LogFile));
    Window->NotesUnsaved = NotesUnsaved;
    // Placed one step right and down from the front browser window with the size and
    // place it has when not zoomed (a zoomed one would hand on the whole desktop); the
    // first at (2, 1). Either is kept on the desktop.
    TRect Place = Window->GetBounds();
    Place.Move(2, 1);
    // Asked while the new window is not yet on the desktop, so it cannot answer itself. With a
    // front window at (5, 3) the new one goes to (6, 4).
    if (auto* Front = dynamic_cast<TWindow*>(Message(App->DeskTop, evBroadcast, cmQueryLogWindow, nullptr))) {
        Place = Front->UnzoomedBounds();
        Place.Move(1, 1);
    }
    TPoint Min, Max;
    Window->SizeLimits(Min, Max);
    Window->Locate(KeptOnDesktop(Place, App->DeskTop->Size, Min));
    TLogWindow* Shown = nullptr;
    if (auto Valid = App->ValidView(std::move(Window))) Shown = App->DeskTop->Insert(std::move(Valid));
    // Without a new window the broadcast below would switch the list of another browser window to
    // this root.
    if (!Shown) return;
    std::string Root(Shown->DiskLog->Drive.Text());
    // Starts the first listing, since the list's Dir is empty until a directory is announced. It
    // has to follow Insert, because the broadcast reaches the views already on the desktop.
    Message(App->DeskTop, evBroadcast, cmDirFocused, &Root);
}
