/*
 * Adds modal-dialog behaviour to a window by turning keys into events and letting four closing
 * commands end the modal run. Every event passes through the window and its controls first, and
 * only what they leave uncleared is handled here. Esc and Enter are queued as new events, which
 * are handled on a later pass. RegisterDialogs connects the dialog and its controls to their
 * stream records.
 */
#include "platform/dialogs/dialog.h"

#include "platform/core/stream_types.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/list_box.h"
#include "platform/dialogs/static_text.h"
#include "platform/views/palettes.h"

const TStreamRec TDialog::RDialog = MakeStreamRec<TDialog>(StreamType::Dialog, "TDialog");

TDialog::TDialog(const TRect& Bounds, std::string_view ATitle) : TWindow(Bounds, ATitle, wnNoNumber) {
    GrowMode = 0;
    // Set after the window constructor has run, so this replaces any flags chosen there.
    Flags = wfMove | wfClose;
    Palette = dpGrayDialog;
}

TDialog::TDialog(TStream& S) : TWindow(S) {}

TPalette TDialog::GetPalette() const {
    switch (Palette) {
        case dpBlueDialog:
            return cpBlueDialog;
        case dpCyanDialog:
            return cpCyanDialog;
        // Any value other than blue or cyan, including an unknown one, gets the grey palette.
        default:
            return cpGrayDialog;
    }
}

void TDialog::HandleEvent(TEvent& Event) {
    // The base must run first: a control that uses Enter or Esc clears the event, and the tests
    // below then no longer match.
    TWindow::HandleEvent(Event);
    if (Event.What == evKeyDown) {
        if (Event.KeyDown.KeyCode == kbEsc) {
            PutEvent(TEvent::Command(cmCancel));
            ClearEvent(Event);
        } else if (Event.KeyDown.KeyCode == kbEnter) {
            TEvent Default;
            Default.What = evBroadcast;
            Default.Message.Command = cmDefault;
            PutEvent(Default);
            ClearEvent(Event);
        }
    } else if (Event.What == evCommand) {
        switch (Event.Message.Command) {
            case cmOK:
            case cmCancel:
            case cmYes:
            case cmNo:
                // Outside a modal run the command is left uncleared.
                if (State & sfModal) {
                    EndModal(Event.Message.Command);
                    ClearEvent(Event);
                }
                break;
            default:
                break;
        }
    }
}

bool TDialog::Valid(uint16_t Command) {
    if (Command == cmCancel) return true;
    return TGroup::Valid(Command);
}

void RegisterDialogs() {
    RegisterType(TDialog::RDialog);
    RegisterType(TInputLine::RInputLine);
    RegisterType(TButton::RButton);
    RegisterType(TCluster::RCluster);
    RegisterType(TRadioButtons::RRadioButtons);
    RegisterType(TCheckBoxes::RCheckBoxes);
    RegisterType(TListBox::RListBox);
    RegisterType(TStaticText::RStaticText);
    RegisterType(TLabel::RLabel);
    RegisterType(THistory::RHistory);
}
