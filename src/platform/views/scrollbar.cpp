/*
 * Turns a value in a range into an indicator position on a bar, and turns mouse, wheel and key
 * input back into a new value. Input is first reduced to a part code, which ScrollStep converts to
 * a signed step, or to an absolute target. Either way the result goes through SetParams, which
 * clamps it, redraws and tells the owner when the value moved. Drawing and hit testing both take
 * the indicator's cell from GetPos, so what is drawn and what is clicked agree.
 */
#include "platform/views/scrollbar.h"

#include <algorithm>

#include "platform/core/stream_types.h"
#include "platform/views/group.h"
#include "platform/views/palettes.h"

const TStreamRec TScrollBar::RScrollBar = MakeStreamRec<TScrollBar>(StreamType::ScrollBar, "TScrollBar");

namespace {
constexpr std::array<uint8_t, 5> VerticalChars{0x1E, 0x1F, 0xB1, 0xFE, 0xB2};    // ▲ ▼ ▒ ■ ▓
constexpr std::array<uint8_t, 5> HorizontalChars{0x11, 0x10, 0xB1, 0xFE, 0xB2};  // ◄ ► ▒ ■ ▓
}  // namespace

// The orientation comes from the width that TView has already set from Bounds. A vertical bar
// keeps its width and follows the owner's right edge while its length stretches; a horizontal one
// follows the bottom edge.
TScrollBar::TScrollBar(const TRect& Bounds) : TView(Bounds) {
    if (IsVertical()) {
        GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
        Chars = VerticalChars;
    } else {
        GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
        Chars = HorizontalChars;
    }
    EventMask |= evMouseWheel;
}

TScrollBar::TScrollBar(TStream& S) : TView(S) {
    Value = S.ReadInt16();
    MinVal = S.ReadInt16();
    MaxVal = S.ReadInt16();
    PgStep = S.ReadInt16();
    ArStep = S.ReadInt16();
    for (auto& C : Chars) C = S.ReadByte();
}

// Writes the fields in exactly the order the stream constructor reads them; change both together.
void TScrollBar::Store(TStream& S) const {
    TView::Store(S);
    S.WriteInt16(static_cast<int16_t>(Value));
    S.WriteInt16(static_cast<int16_t>(MinVal));
    S.WriteInt16(static_cast<int16_t>(MaxVal));
    S.WriteInt16(static_cast<int16_t>(PgStep));
    S.WriteInt16(static_cast<int16_t>(ArStep));
    for (uint8_t C : Chars) S.WriteByte(C);
}

TPalette TScrollBar::GetPalette() const { return cpScrollBar; }

// At least 3, which leaves room for two arrows and one cell between them.
int TScrollBar::GetSizeOfBar() const { return std::max(3, IsVertical() ? Size.Y : Size.X); }

// Scales the value to cells 1 to size - 2, rounding to the nearest. With size 10, range 0 to 100
// and value 50: (50 * 7 + 50) / 100 + 1 = 5. An empty range gives 1 and avoids dividing by zero.
int TScrollBar::GetPos() const {
    int R = MaxVal - MinVal;
    if (R == 0) return 1;
    return static_cast<int>((static_cast<long long>(Value - MinVal) * (GetSizeOfBar() - 3) + (R >> 1)) / R) + 1;
}

void TScrollBar::Draw() { DrawPos(GetPos()); }

void TScrollBar::DrawPos(int Pos) {
    TDrawBuffer B;
    int S = GetSizeOfBar() - 1;
    B.MoveChar(0, Chars[0], static_cast<uint8_t>(GetColor(2)), 1);
    // With nothing to scroll, the page area is blank and has no indicator.
    if (MaxVal == MinVal) {
        B.MoveChar(1, ' ', static_cast<uint8_t>(GetColor(1)), S - 1);
    } else {
        B.MoveChar(1, Chars[2], static_cast<uint8_t>(GetColor(1)), S - 1);
        B.MoveChar(Pos, Chars[3], static_cast<uint8_t>(GetColor(3)), 1);
    }
    B.MoveChar(S, Chars[1], static_cast<uint8_t>(GetColor(2)), 1);
    if (IsVertical())
        WriteBuf(0, 0, 1, Size.Y, B.Data());
    else
        WriteLine(0, 0, Size.X, 1, B);
}

// Returns -1 outside the view. The indicator is tested first because its code is the same for both
// orientations; the other codes are found as horizontal ones and shifted by 4 when vertical.
int TScrollBar::PartAt(TPoint P) const {
    if (!GetExtent().Contains(P)) return -1;
    int Mark = IsVertical() ? P.Y : P.X;
    int S = GetSizeOfBar() - 1;
    int Pos = GetPos();
    int Part;
    if (Mark == Pos && MaxVal != MinVal)
        return sbIndicator;
    else if (Mark < 1)
        Part = sbLeftArrow;
    else if (Mark < Pos)
        Part = sbPageLeft;
    else if (Mark < S)
        Part = sbPageRight;
    else
        Part = sbRightArrow;
    return IsVertical() ? Part + 4 : Part;
}

// Bit 1 of the part code picks page over arrow step and bit 0 the direction: sbPageUp (6) gives
// -PgStep, sbDownArrow (5) gives +ArStep.
int TScrollBar::ScrollStep(int Part) {
    int Step = (Part & 2) ? PgStep : ArStep;
    return (Part & 1) ? Step : -Step;
}

void TScrollBar::ScrollDraw() { Message(Owner, evBroadcast, cmScrollBarChanged, this); }

void TScrollBar::SetParams(int AValue, int AMin, int AMax, int APgStep, int AArStep) {
    // Raising AMax to AMin first keeps the bounds ordered, as std::clamp requires.
    AMax = std::max(AMax, AMin);
    AValue = std::clamp(AValue, AMin, AMax);
    int Old = Value;
    bool Changed = Old != AValue || AMin != MinVal || AMax != MaxVal;
    Value = AValue;
    MinVal = AMin;
    MaxVal = AMax;
    PgStep = APgStep;
    ArStep = AArStep;
    if (Changed) {
        DrawView();
        // Sent after all fields are stored, so receivers read the new state. Narrowing the range
        // can trigger it too: value 80 with a new maximum of 50 becomes 50.
        if (Old != AValue) ScrollDraw();
    }
}

void TScrollBar::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    switch (Event.What) {
        case evMouseDown: {
            Message(Owner, evBroadcast, cmScrollBarClicked, this);
            TPoint P = MakeLocal(Event.Mouse.Where);
            int Part = PartAt(P);
            if (Part == sbIndicator) {
                int S = GetSizeOfBar() - 1;
                do {
                    P = MakeLocal(Event.Mouse.Where);
                    int Mark = std::clamp(IsVertical() ? P.Y : P.X, 1, S - 1);
                    // The inverse of GetPos. With S = 9 and range 0 to 100, cell 5 gives (4 * 100
                    // + 3) / 7 = 57, which GetPos maps back to 5. A bar of three cells has S - 2 =
                    // 0, so it cannot be dragged.
                    if (S > 2)
                        SetValue(
                            static_cast<int>((static_cast<long long>(Mark - 1) * (MaxVal - MinVal) + ((S - 2) >> 1)) /
                                             (S - 2)) +
                            MinVal);
                } while (MouseEvent(Event, evMouseMove));
            } else if (Part >= 0) {
                do {
                    // Steps only while the pointer is on the part first pressed, so paging stops
                    // once the indicator reaches the pointer.
                    if (PartAt(MakeLocal(Event.Mouse.Where)) == Part) SetValue(Value + ScrollStep(Part));
                } while (MouseEvent(Event, evMouseAuto));
            }
            ClearEvent(Event);
            break;
        }
        case evMouseWheel:
            SetValue(Value + Event.Mouse.Wheel * 3 * ArStep);
            ClearEvent(Event);
            break;
        case evKeyDown: {
            if (!(State & sfVisible)) return;
            int Part = sbIndicator;
            int I = Value;
            uint16_t K = CtrlToArrow(Event.KeyDown.KeyCode);
            if (!IsVertical()) {
                switch (K) {
                    case kbLeft:
                        Part = sbLeftArrow;
                        break;
                    case kbRight:
                        Part = sbRightArrow;
                        break;
                    case kbCtrlLeft:
                        Part = sbPageLeft;
                        break;
                    case kbCtrlRight:
                        Part = sbPageRight;
                        break;
                    case kbHome:
                        I = MinVal;
                        break;
                    case kbEnd:
                        I = MaxVal;
                        break;
                    default:
                        // Leaves before the broadcast and without clearing the event, so other
                        // views can still use the key.
                        return;
                }
            } else {
                switch (K) {
                    case kbUp:
                        Part = sbUpArrow;
                        break;
                    case kbDown:
                        Part = sbDownArrow;
                        break;
                    case kbPgUp:
                        Part = sbPageUp;
                        break;
                    case kbPgDn:
                        Part = sbPageDown;
                        break;
                    case kbCtrlPgUp:
                        I = MinVal;
                        break;
                    case kbCtrlPgDn:
                        I = MaxVal;
                        break;
                    default:
                        return;
                }
            }
            Message(Owner, evBroadcast, cmScrollBarClicked, this);
            if (Part != sbIndicator) I = Value + ScrollStep(Part);
            SetValue(I);
            ClearEvent(Event);
            break;
        }
        default:
            break;
    }
}
