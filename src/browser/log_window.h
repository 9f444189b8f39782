// TLogWindow: the browser window of one catalogue, which it owns.
//
// Layout at W x H (75 x 16 when opened), T = W / 3, right and bottom exclusive:
//   tree               (1, 1, T-1, H-1)    23 columns, only its height follows the window
//   tree scroll bars   vertical (T-1, 1, T, H-1), horizontal on the bottom frame line
//   file list          (T, 1, W-1, H-4)    follows the right and bottom edges
//   list scroll bars   vertical on the right frame line, horizontal (T+1, H-4, W-2, H-3)
//   totals line        (T+2, H-3, W-1, H-2)
//   note line          (T+2, H-2, W-1, H-1)
//   real-name line     (T+2, H-1, W-2, H)      on the bottom frame line, only when the
//                                              catalogue has real names
// Only the focused pane shows its scroll bars. The tree has the focus when the window
// opens; Tab and Shift+Tab move it between the panes.
//
// Notes. The focused entry is the file on the file list's focused line while the list
// has the focus and holds a line, else the directory focused in the tree; on the drive
// line it is the disk itself (entry_notes.h). After every event (on evIdle) the note
// line shows that entry's note. cmEditNote, which reaches the window while it is in
// front, runs the "Edit Note" dialog on it: OK stores the text (an empty one removes the
// note), Cancel changes nothing. A changed note is written at once to the log file the
// catalogue belongs to (LogFile, log_file_link.h); a window without one, or whose save
// failed or was declined, holds notes not saved: its title says "(not saved)", and
// closing it or leaving the program (Valid) first asks whether to save them.
//
// The views talk through broadcasts: the tree sends cmDirFocused to the desktop (the
// front browser window's file list takes it), the file list sends cmTotalsChanged to
// this window (its totals line takes it). The window itself answers cmQueryLogWindow
// always, cmQueryFileList while the file list is focused and holds a line, and closes
// itself on cmCloseAll.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "browser/log_file_link.h"
#include "catalog/disk_log.h"
#include "platform/views/window.h"

class TDirTree;
class TFileList;
class TNoteLine;
class TTotalsLine;

// The entry a note is about: Entry, or the disk itself when Disk; Path names it for the
// user (its DOS path; the drive and the label for the disk).
struct TNoteTarget {
    const TLogEntry* Entry = nullptr;
    bool Disk = false;
    std::string Path;
    bool Valid() const { return Entry || Disk; }
};

class TLogWindow : public TWindow {
public:
    // Builds the window at (0, 0) with its views for Disk; the root is expanded and the
    // tree focused. Not yet placed or inserted (OpenBrowser does that).
    // LogFile: the log file the catalogue belongs to, if any.
    explicit TLogWindow(std::unique_ptr<TDiskLog> Disk, std::optional<TLogFileLink> ALogFile = std::nullopt);
    // The catalogue goes first, then the views.
    ~TLogWindow() override;

    TDirTree* Tree = nullptr;
    TFileList* FileList = nullptr;
    TTotalsLine* Totals = nullptr;
    TNoteLine* NoteLine = nullptr;
    std::unique_ptr<TDiskLog> DiskLog;
    std::optional<TLogFileLink> LogFile;
    bool NotesUnsaved = false;  // the catalogue holds notes that no file holds

    void HandleEvent(TEvent& Event) override;
    // The window's limits with a least width of 48 columns.
    void SizeLimits(TPoint& Min, TPoint& Max) override;
    // The volume label, whole (the frame cuts it to its room), and " (not saved)" while
    // the window holds notes not saved.
    std::string GetTitle(int MaxSize) override;
    // cmClose and cmQuit with notes not saved ask first: Yes saves (to the log file,
    // else, or when that fails, through Save Disk To Log), No lets them go, Cancel
    // keeps the window open.
    bool Valid(uint16_t Command) override;

    // The entry the window's focus is on.
    TNoteTarget FocusedTarget() const;
    // The "Edit Note" dialog on the focused entry, and what follows an OK.
    void EditNote();
    // Gives Target the note Text and saves it as the header says.
    void SetNote(const TNoteTarget& Target, std::string_view Text);
    // The catalogue now belongs to Link's file, which holds all its notes.
    void SavedTo(TLogFileLink Link);
    // Marks the window as holding notes not saved, or no longer.
    void MarkUnsaved(bool Unsaved);

    // Built in code, never stored.
    const TStreamRec* StreamRec() const override { return nullptr; }

    static constexpr int InitialWidth = 75;
    static constexpr int InitialHeight = 16;
    static constexpr int MinWidth = 48;

private:
    bool FileListHasFocusAndLines() const;
    // Shows the focused entry's note on the note line.
    void ShowFocusedNote();
    // Where the focus is, told cheaply: an idle pass that finds it where it was costs
    // no search of the catalogue.
    struct TFocusKey {
        bool InList = false;
        const TLogEntry* Copied = nullptr;  // the entry of the list's focused copy
        std::string TreePath;               // the directory focused in the tree
        bool operator==(const TFocusKey&) const = default;
    };
    TFocusKey FocusKey() const;
    TFocusKey ShownKey;
    TNoteTarget ShownTarget;
    bool ShownValid = false;
};
