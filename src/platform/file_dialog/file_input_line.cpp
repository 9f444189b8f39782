/*
 * Copies the focused list entry into the input line as text that TFileDialog::Valid can act on.
 * Text being typed is not overwritten, because a selected line ignores the broadcast; a broadcast
 * without an entry changes nothing either.
 */
#include "platform/file_dialog/file_input_line.h"

#include "platform/core/stream_types.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/file_dialog/file_listing.h"

const TStreamRec TFileInputLine::RFileInputLine =
    MakeStreamRec<TFileInputLine>(StreamType::FileInputLine, "TFileInputLine");

TFileInputLine::TFileInputLine(const TRect& Bounds, int AMaxLen) : TInputLine(Bounds, AMaxLen) {
    EventMask |= evBroadcast;
}

TFileInputLine::TFileInputLine(TStream& S) : TInputLine(S) { EventMask |= evBroadcast; }

void TFileInputLine::HandleEvent(TEvent& Event) {
    TInputLine::HandleEvent(Event);
    if (Event.What != evBroadcast || Event.Message.Command != cmFileFocused || GetState(sfSelected)) return;
    auto* Item = static_cast<const TSearchItem*>(Event.Message.InfoPtr);
    if (!Item) return;
    if (Item->IsDirectory()) {
        auto* Dialog = dynamic_cast<const TFileDialog*>(Owner);
        // Entry "LOGS" under the mask "*.LOG" gives "LOGS\*.LOG", a wildcard that Valid lists
        // instead of closing the dialog.
        SetText(Item->Name + "\\" + (Dialog ? Dialog->WildCard : std::string()));
    } else {
        SetText(Item->Name);
    }
    DrawView();
}
