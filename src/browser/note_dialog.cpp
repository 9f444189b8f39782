/*
 * Passes a note through the dialog's length-prefixed record and writes it back only on OK, so a
 * cancelled dialog leaves the caller's string untouched.
 */
#include "browser/note_dialog.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "catalog/log_entry.h"
#include "common/resources.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/static_text.h"
#include "platform/program/program.h"

bool EditNoteDialog(std::string_view Where, std::string& Note) {
    TProgram* App = TProgram::Application;
    auto Dialog = GetResource<TDialog>("EditNote");
    if (!App || !Dialog) return false;
    // The one static text that is not a label names the entry.
    Dialog->ForEach([&](TView* V) {
        if (auto* Text = dynamic_cast<TStaticText*>(V); Text && !dynamic_cast<TLabel*>(V)) Text->Text = Where;
    });
    std::array<char, TLogEntry::MaxNoteLength + 1> Data{};
    // Clipping keeps the copy inside the array and the length within its one byte.
    const size_t Len = std::min(Note.size(), TLogEntry::MaxNoteLength);
    Data[0] = char(Len);
    std::memcpy(Data.data() + 1, Note.data(), Len);
    if (App->ExecuteDialog(std::move(Dialog), Data.data()) != cmOK) return false;
    // Read as unsigned: where char is signed, a length of 200 would otherwise be -56 and turn into
    // a huge count.
    Note.assign(Data.data() + 1, uint8_t(Data[0]));
    return true;
}
