// The list box of the "Select Drive" dialog: selecting an item (Space, a double click)
// also ends the dialog as its OK button does.
#pragma once

#include "platform/dialogs/list_box.h"

class TDriveListBox : public TListBox {
public:
    using TListBox::TListBox;
    // The list box's selection, then cmOK to whoever runs the dialog.
    void SelectItem(int Item) override;
};
