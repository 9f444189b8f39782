// TListBox: a list viewer over a collection of texts (TStringItem, or any item a derived
// box can name by overriding GetText).
//
//  - The box owns the collection it is given: NewList releases the old one, the box's
//    destruction releases the current one, TakeList hands it back to the caller.
//  - NewList sets the range to the number of items and focuses the first.
//  - No data record (DataSize 0): a dialog that holds a list box keeps the record of its
//    other controls unchanged; read Focused and List() to know the choice.
// Palette: the list viewer's.
// Stored form (type 16): the list viewer's, then the collection (Put; type word 0 for
// none). Any other object in its place is damage: the stream's status becomes stError.
#pragma once

#include <memory>

#include "platform/core/collections.h"
#include "platform/views/list_viewer.h"

class TListBox : public TListViewer {
public:
    static const TStreamRec RListBox;

    TListBox(const TRect& Bounds, int ANumCols, TScrollBar* AScrollBar);
    explicit TListBox(TStream& S);
    ~TListBox() override;

    std::string GetText(int Item, int MaxLen) override;
    virtual void NewList(std::unique_ptr<TCollection> AList);
    TCollection* List() const { return Items.get(); }
    // Gives the collection back; the box is then empty.
    std::unique_ptr<TCollection> TakeList();

    const TStreamRec* StreamRec() const override { return &RListBox; }
    void Store(TStream& S) const override;

private:
    std::unique_ptr<TCollection> Items;
};
