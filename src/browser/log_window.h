// TLogWindow: the browser window of one catalogue, which it owns.
//
// Layout at W x H (75 x 16 when opened), T = W / 3, right and bottom exclusive:
//   tree               (1, 1, T-1, H-1)    23 columns, only its height follows the window
//   tree scroll bars   vertical (T-1, 1, T, H-1), horizontal on the bottom frame line
//   file list          (T, 1, W-1, H-4)    follows the right and bottom edges
//   list scroll bars   vertical on the right frame line, horizontal (T+1, H-4, W-2, H-3)
//   totals line        (T+2, H-3, W-1, H-2)
//   real-name line     (T+2, H-2, W-1, H-1)    only when the catalogue has real names
// Only the focused pane shows its scroll bars. The tree has the focus when the window
// opens; Tab and Shift+Tab move it between the panes.
//
// The views talk through broadcasts: the tree sends cmDirFocused to the desktop (the
// front browser window's file list takes it), the file list sends cmTotalsChanged to
// this window (its totals line takes it). The window itself answers cmQueryLogWindow
// always, cmQueryFileList while the file list is focused and holds a line, and closes
// itself on cmCloseAll.
#pragma once

#include <memory>
#include <string>

#include "catalog/disk_log.h"
#include "platform/views/window.h"

class TDirTree;
class TFileList;
class TTotalsLine;

class TLogWindow : public TWindow {
public:
    // Builds the window at (0, 0) with its views for Disk; the root is expanded and the
    // tree focused. Not yet placed or inserted (OpenBrowser does that).
    explicit TLogWindow(std::unique_ptr<TDiskLog> Disk);
    // The catalogue goes first, then the views.
    ~TLogWindow() override;

    TDirTree* Tree = nullptr;
    TFileList* FileList = nullptr;
    TTotalsLine* Totals = nullptr;
    std::unique_ptr<TDiskLog> DiskLog;

    void HandleEvent(TEvent& Event) override;
    // The window's limits with a least width of 48 columns.
    void SizeLimits(TPoint& Min, TPoint& Max) override;
    // The volume label, whole: the frame cuts it to its room.
    std::string GetTitle(int MaxSize) override;

    // Built in code, never stored.
    const TStreamRec* StreamRec() const override { return nullptr; }

    static constexpr int InitialWidth = 75;
    static constexpr int InitialHeight = 16;
    static constexpr int MinWidth = 48;

private:
    bool FileListHasFocusAndLines() const;
};
