/*
 * Draws a caption and passes clicks and hot letters on to the control it is linked to. FocusLink
 * makes the focus change, and focus broadcasts later bring the highlight up to date, so the label
 * never lights itself directly. The link is not owned and may be null.
 */
#include "platform/dialogs/label.h"

#include <cctype>

#include "platform/core/stream_types.h"
#include "platform/dialogs/hot_key.h"
#include "platform/views/group.h"
#include "platform/views/palettes.h"

const TStreamRec TLabel::RLabel = MakeStreamRec<TLabel>(StreamType::Label, "TLabel");

TLabel::TLabel(const TRect& Bounds, std::string_view AText, TView* ALink) : TStaticText(Bounds, AText), Link(ALink) {
    // The early pass catches Alt+letter ahead of the focused control; the late pass accepts a
    // plain letter that control left unused.
    Options |= ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
}

TLabel::TLabel(TStream& S) : TStaticText(S) { GetPeerViewPtr(S, Link); }

void TLabel::Store(TStream& S) const {
    TStaticText::Store(S);
    PutPeerViewPtr(S, Link);
}

TPalette TLabel::GetPalette() const { return cpLabel; }

void TLabel::Draw() {
    const uint16_t Color = Light ? GetColor(0x0402) : GetColor(0x0301);
    TDrawBuffer B;
    B.MoveChar(0, ' ', static_cast<uint8_t>(Color), Size.X);
    B.MoveCStr(1, Text, Color);
    WriteLine(0, 0, Size.X, Size.Y, B);
}

void TLabel::FocusLink(TEvent& Event) {
    if (Link && (Link->Options & ofSelectable) && !(Link->State & sfDisabled)) Link->Focus();
    // The event is used up even if the link cannot take the focus.
    ClearEvent(Event);
}

void TLabel::HandleEvent(TEvent& Event) {
    TStaticText::HandleEvent(Event);
    if (Event.What == evMouseDown) {
        FocusLink(Event);
    } else if (Event.What == evKeyDown) {
        const char C = HotKeyOf(Text);
        // Without this, a key with character code 0 would match a caption that has no hot letter.
        if (C == 0) return;
        const bool PlainLetter = Owner && Owner->Phase == phPostProcess &&
                                 std::toupper(Event.KeyDown.CharCode()) == static_cast<unsigned char>(C);
        if (Event.KeyDown.KeyCode == GetAltCode(C) || PlainLetter) FocusLink(Event);
    } else if (Event.What == evBroadcast && Link &&
               (Event.Message.Command == cmReceivedFocus || Event.Message.Command == cmReleasedFocus)) {
        // Reads the link's own state, so it does not matter which view sent the broadcast.
        const bool NowLight = (Link->State & sfFocused) != 0;
        if (NowLight != Light) {
            Light = NowLight;
            DrawView();
        }
    }
}
