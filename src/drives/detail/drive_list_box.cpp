/*
 * Lets the base class finish its selection before cmOK is put as an event.
 */
#include "drives/detail/drive_list_box.h"

void TDriveListBox::SelectItem(int Item) {
    TListBox::SelectItem(Item);
    PutEvent(TEvent::Command(cmOK));
}
