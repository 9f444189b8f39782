// The "Edit Note" dialog, from the resource file ("EditNote"): a line that names the
// entry, and an input line of up to 255 characters with its note. Its data record is
// the input line's (a length byte and 255 characters).
#pragma once

#include <string>
#include <string_view>

// Runs the dialog with Where shown above the line and Note in it. True, with Note the
// text of the line, when it ended with OK; false (Note as it was) on Cancel, Esc, the
// close icon, or when the resource file holds no such dialog.
bool EditNoteDialog(std::string_view Where, std::string& Note);
