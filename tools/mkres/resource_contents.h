// What the program's resource file holds: the menu bar, the status line, the about box,
// the display-preferences dialog and the numbered texts.
#pragma once

#include <memory>
#include <string_view>

#include "common/app_status_line.h"
#include "platform/core/string_list.h"
#include "platform/dialogs/dialog.h"
#include "platform/menus/menus.h"

std::unique_ptr<TMenuBar> MakeMainMenu();
std::unique_ptr<TAppStatusLine> MakeStatusLine();
std::unique_ptr<TDialog> MakeAboutBox();
// Its data record is the display-settings block: the mask, then one word per field.
std::unique_ptr<TDialog> MakeDisplayPrefDialog();
// "Edit Note": a static text the program sets to the entry's path, and an input line of
// 255 characters, the data record.
std::unique_ptr<TDialog> MakeEditNoteDialog();
std::unique_ptr<TStrListMaker> MakeStrings();

// Writes every resource above to FileName; false when the file cannot be written.
bool WriteResourceFile(std::string_view FileName);
