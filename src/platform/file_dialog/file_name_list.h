// TFileNameList: the file dialog's list of the files and directories of one directory,
// in two columns, directories shown with a trailing "\".
//
//  - Moving the focus broadcasts cmFileFocused to the owner (info: the TSearchItem), so
//    the name line and the information pane follow it.
//  - A double click puts cmOK into the event queue (the dialog takes the focused name);
//    Space broadcasts cmFileDoubleClicked.
//  - Typing letters jumps to the first name that begins with what was typed so far
//    (Backspace takes a letter back); any other key starts the search afresh.
// Stored form (type 62): the list viewer's; the entries are read afresh, not stored.
#pragma once

#include <memory>
#include <string>

#include "platform/file_dialog/file_listing.h"
#include "platform/views/list_viewer.h"

class TFileNameList : public TListViewer {
public:
    static const TStreamRec RFileNameList;

    TFileNameList(const TRect& Bounds, TScrollBar* AScrollBar);
    explicit TFileNameList(TStream& S);

    void HandleEvent(TEvent& Event) override;
    void FocusItem(int Item) override;
    std::string GetText(int Item, int MaxLen) override;
    void SelectItem(int Item) override;

    // Lists the full or relative wildcard path, focuses the first entry and tells the
    // owner. Warns with "Too many files." when some entries found no room.
    void ReadDirectory(std::string_view WildCard);
    // Takes List as the new contents (none: empty).
    void NewList(std::unique_ptr<TFileCollection> AList);
    const TFileCollection* List() const { return Items.get(); }
    const TSearchItem* FocusedEntry() const { return Items ? Items->ItemAt(Focused) : nullptr; }

    const TStreamRec* StreamRec() const override { return &RFileNameList; }

private:
    void SearchTyped(uint8_t Ch);

    std::unique_ptr<TFileCollection> Items;
    std::string Typed;  // the letters of the search so far
};
