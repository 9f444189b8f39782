/*
 * Draws a push button with its shadow and turns clicks, keys and broadcasts into its command.
 * Input arrives in HandleEvent, and an accepted press ends in Press, which queues or broadcasts
 * Command. DrawState paints the raised or the pushed-in look, and the mouse loop switches between
 * them. Buttons settle which one is the default through broadcasts to the owner: SetState hands a
 * focus change to MakeDefault, and the bfDefault button gives up or takes back AmDefault when it
 * hears them.
 */
#include "platform/dialogs/button.h"

#include <cctype>

#include "platform/core/stream_types.h"
#include "platform/dialogs/hot_key.h"
#include "platform/views/group.h"
#include "platform/views/palettes.h"

const TStreamRec TButton::RButton = MakeStreamRec<TButton>(StreamType::Button, "TButton");

namespace {
constexpr uint8_t ShadowTop = 0xDC;     // lower half block
constexpr uint8_t ShadowSide = 0xDB;    // full block
constexpr uint8_t ShadowBottom = 0xDF;  // upper half block
}  // namespace

TButton::TButton(const TRect& Bounds, std::string_view ATitle, uint16_t ACommand, uint8_t AFlags)
    : TView(Bounds), Title(ATitle), Command(ACommand), Flags(AFlags), AmDefault((AFlags & bfDefault) != 0) {
    Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
    if (!CommandEnabled(ACommand)) State |= sfDisabled;
}

TButton::TButton(TStream& S) : TView(S) {
    // Reads in the order Store writes; a change to one needs the same change in the other.
    Title = S.ReadStr();
    Command = S.ReadWord();
    Flags = S.ReadByte();
    AmDefault = S.ReadByte() != 0;
    // The stored sfDisabled bit may be out of date, so it is set or cleared from the command set
    // as it is now.
    if (CommandEnabled(Command))
        State &= ~sfDisabled;
    else
        State |= sfDisabled;
}

void TButton::Store(TStream& S) const {
    TView::Store(S);
    S.WriteStr(Title);
    S.WriteWord(Command);
    S.WriteByte(Flags);
    S.WriteByte(AmDefault ? 1 : 0);
}

TPalette TButton::GetPalette() const { return cpButton; }

void TButton::Draw() { DrawState(false); }

void TButton::DrawState(bool Down) {
    uint16_t CButton;
    if (State & sfDisabled) {
        CButton = GetColor(0x0404);
    } else {
        // The low byte picks the text colour, the high byte the hot letter's: 0x0501 is entry 1
        // with entry 5. The disabled pair 0x0404 uses one entry for both, so the hot letter does
        // not stand out.
        CButton = GetColor(0x0501);
        if (State & sfActive) {
            if (State & sfSelected)
                CButton = GetColor(0x0703);
            else if (AmDefault)
                CButton = GetColor(0x0602);
        }
    }
    const uint8_t CShadow = static_cast<uint8_t>(GetColor(8));
    const int S = Size.X - 1;  // the shadow column
    const int TitleRow = Size.Y / 2 - 1;
    TDrawBuffer B;
    for (int Y = 0; Y <= Size.Y - 2; ++Y) {
        B.MoveChar(0, ' ', static_cast<uint8_t>(CButton), Size.X);
        B.PutAttribute(0, CShadow);
        int BodyStart;
        if (Down) {
            // Pushed in, the body starts one column further right and covers the shadow column.
            B.PutAttribute(1, CShadow);
            BodyStart = 2;
        } else {
            B.PutAttribute(S, CShadow);
            B.PutChar(S, Y == 0 ? ShadowTop : ShadowSide);
            BodyStart = 1;
        }
        if (Y == TitleRow && !Title.empty()) {
            int L = 1;
            // Centres the title in the body, at least one cell in. With Size.X 10 and a two-letter
            // title, L is (9 - 2 - 1) / 2 = 3, so it starts at column 4, or 5 when pushed in.
            if (!(Flags & bfLeftJust)) L = std::max(1, (S - CStrLen(Title) - 1) / 2);
            B.MoveCStr(BodyStart + L, Title, CButton);
        }
        WriteLine(0, Y, Size.X, 1, B);
    }
    if (Size.Y >= 1) {
        B.MoveChar(0, ' ', CShadow, 2);
        B.MoveChar(2, Down ? ' ' : ShadowBottom, CShadow, S - 1);
        WriteLine(0, Size.Y - 1, Size.X, 1, B);
    }
}

void TButton::MakeDefault(bool Enable) {
    // The bfDefault button sends nothing: it changes AmDefault on the broadcasts of the others.
    if (Flags & bfDefault) return;
    Message(Owner, evBroadcast, Enable ? cmGrabDefault : cmReleaseDefault, this);
    AmDefault = Enable;
    DrawView();
}

void TButton::SetState(uint16_t AState, bool Enable) {
    TView::SetState(AState, Enable);
    // Comes after the base call, because DrawState picks its colours from State.
    if (AState & (sfSelected | sfActive)) DrawView();
    if (AState & sfFocused) MakeDefault(Enable);
}

void TButton::Press() {
    Message(Owner, evBroadcast, cmRecordHistory, nullptr);
    if (Flags & bfBroadcast) {
        Message(Owner, evBroadcast, Command, this);
    } else {
        // Queued, so the command is handled after this event; the broadcast above is delivered
        // before Press returns.
        PutEvent(TEvent::Command(Command, this));
    }
}

void TButton::HandleEvent(TEvent& Event) {
    TRect ClickRect = GetExtent();
    ClickRect.A.X++;
    ClickRect.B.X--;
    ClickRect.B.Y--;
    if (Event.What == evMouseDown && !ClickRect.Contains(MakeLocal(Event.Mouse.Where))) {
        // The shadow is not part of the button.
        ClearEvent(Event);
    }
    TView::HandleEvent(Event);
    switch (Event.What) {
        case evMouseDown:
            if (!(State & sfDisabled)) {
                // The pushed-in body reaches one column further right, so that column counts as
                // inside while the button is held. With Size.X 10 the range grows from columns 1-8
                // to 1-9.
                ClickRect.B.X++;
                bool Down = false;
                do {
                    const bool Inside = ClickRect.Contains(MakeLocal(Event.Mouse.Where));
                    if (Down != Inside) {
                        Down = Inside;
                        DrawState(Down);
                    }
                } while (MouseEvent(Event, evMouseMove));
                // Down holds the last position tested, so letting go outside the button presses
                // nothing.
                if (Down) {
                    DrawState(false);
                    Press();
                }
            }
            ClearEvent(Event);
            break;
        case evKeyDown: {
            if (State & sfDisabled) break;
            const char C = HotKeyOf(Title);
            const uint8_t Ch = Event.KeyDown.CharCode();
            // Without the test for 0, a title with no hot letter would match keys whose character
            // code is 0. The plain letter counts only in the phPostProcess phase, so the focused
            // view can use it first.
            const bool Hot =
                C != 0 &&
                (Event.KeyDown.KeyCode == GetAltCode(C) ||
                 (Owner && Owner->Phase == phPostProcess && std::toupper(Ch) == static_cast<unsigned char>(C)));
            const bool Space = (State & sfFocused) && Ch == ' ';
            if (Hot || Space) {
                Press();
                ClearEvent(Event);
            }
            break;
        }
        case evBroadcast:
            switch (Event.Message.Command) {
                case cmDefault:
                    if (AmDefault && !(State & sfDisabled)) {
                        Press();
                        ClearEvent(Event);
                    }
                    break;
                case cmGrabDefault:
                case cmReleaseDefault:
                    if (Flags & bfDefault) {
                        // A grab gives False and a release gives True, so the default returns here
                        // once the other button loses the focus.
                        AmDefault = Event.Message.Command == cmReleaseDefault;
                        DrawView();
                    }
                    break;
                case cmCommandSetChanged: {
                    const bool Disabled = !CommandEnabled(Command);
                    // Acts only on a real change, which avoids needless redraws. SetState does not
                    // redraw for sfDisabled, hence the DrawView.
                    if (Disabled != ((State & sfDisabled) != 0)) {
                        SetState(sfDisabled, Disabled);
                        DrawView();
                    }
                    break;
                }
                default:
                    break;
            }
            break;
        default:
            break;
    }
}
