// TFileList: the right pane of a browser window, the entries of one directory of the
// window's catalogue, one file line each (file_line.h), in the order of file_order.h.
//
// A listing, in order:
//  1. cmDirFocused (info: a const std::string* with the directory's path, such as "C:"
//     or "C:\DOS") sets Dir and starts a listing; the first list that receives it takes
//     it (the event is cleared). cmRefreshFiles starts one again for the same Dir in
//     every list (never cleared).
//  2. Starting releases the copies of the previous listing and takes the first hit of
//     the catalogue query for Dir + "\" + FileMask at once; each evIdle pass takes one
//     more (FetchNext) and asks the event loop for another pass while hits remain.
//     Entries whose attributes share a bit with HiddenAttrMask are left out.
//  3. When the query runs dry the listing is complete: the range, the picture and the
//     totals change together (SetRange, DrawView, cmTotalsChanged with a TFileTotals to
//     the owner window). Until then the list keeps the previous range and is not
//     redrawn by the filling.
// Memory low when a listing starts, or a copy that cannot be made while filling, ends
// the listing with what it holds and shows the out-of-memory message.
//
// cmResortFiles re-sorts the copies in place (range and totals stay); a list that is
// still filling goes on inserting in the new order. An empty list shows message 10000
// on its first line. Only the focused pane of the active window shows its scroll bars.
// Each copy knows the catalogue's entry it copies (TFileItem::Source) and shows its
// note mark; FollowNotes brings the marks up to date after a note changed.
#pragma once

#include <memory>
#include <string>

#include "browser/file_order.h"
#include "catalog/disk_log.h"
#include "catalog/log_query.h"
#include "platform/views/list_viewer.h"

class TFileList : public TListViewer {
public:
    // The longest Dir kept; longer paths are cut.
    static constexpr size_t MaxDirLength = 255;
    // Attribute mask of the query: every entry but those with attribute 0.
    static constexpr uint16_t QueryAttrMask = 63;

    TFileList(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar);

    std::string Dir;            // the directory listed, as received; empty at creation
    TFileItemCollection Items;  // the copies listed, in display order
    bool Filled = true;         // the listing is complete or was stopped
    TLogSearchRec SearchRec;    // the query of the listing in progress
    // The catalogue of the window that owns the list; the window sets it and keeps the
    // catalogue for the list's whole life. None lists nothing.
    const TDiskLog* DiskLog = nullptr;

    void Draw() override;
    TPalette GetPalette() const override;
    void HandleEvent(TEvent& Event) override;
    void SetState(uint16_t AState, bool Enable) override;
    // The file line of copy Item cut to MaxLen; empty at or beyond the number of copies.
    std::string GetText(int Item, int MaxLen) override;

    // One step of the listing: the first hit of the query (First) or the next one,
    // copied into Items unless left out. True when the listing is complete.
    bool FetchNext(bool First);

    // The copy on the focused line, or none.
    const TFileItem* FocusedItem() const { return Items.ItemAt(Focused); }
    // Every copy takes its entry's note as it is now; the list redraws.
    void FollowNotes();

protected:
    // The copy of a hit; may throw std::bad_alloc, which ends the listing soundly.
    virtual std::unique_ptr<TFileItem> NewItem(const TLogSearchRec& Hit);

private:
    void StartListing();
    // After a step: the listing is finished when complete, else another pass is asked for.
    void AfterStep();
    void FinishListing();
    void RedrawFrame();
    bool CopyFailed = false;
};
