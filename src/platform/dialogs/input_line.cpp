#include "platform/dialogs/input_line.h"

#include <algorithm>
#include <cstring>

#include "platform/core/stream_types.h"
#include "platform/views/palettes.h"

const TStreamRec TInputLine::RInputLine = MakeStreamRec<TInputLine>(StreamType::InputLine, "TInputLine");

namespace {
constexpr uint8_t LeftArrow = 0x11;
constexpr uint8_t RightArrow = 0x10;

bool IsMovementKey(uint16_t KeyCode) {
    switch (KeyCode) {
        case kbLeft:
        case kbRight:
        case kbHome:
        case kbEnd:
        case kbCtrlLeft:
        case kbCtrlRight:
            return true;
        default:
            return false;
    }
}
}  // namespace

// The limit of 255 keeps the length within the single length byte of the data record.
TInputLine::TInputLine(const TRect& Bounds, int AMaxLen) : TView(Bounds), MaxLen(std::clamp(AMaxLen, 0, MaxLimit)) {
    State |= sfCursorVis;
    Options |= ofSelectable | ofFirstClick;
}

TInputLine::TInputLine(TStream& S) : TView(S) {
    MaxLen = std::clamp<int>(S.ReadInt16(), 0, MaxLimit);
    CurPos = S.ReadInt16();
    FirstPos = S.ReadInt16();
    SelStart = S.ReadInt16();
    SelEnd = S.ReadInt16();
    Data = S.ReadStr();
    if (static_cast<int>(Data.size()) > MaxLen) Data.resize(static_cast<size_t>(MaxLen));
    // Positions from a damaged stream must not point outside the text.
    CurPos = std::clamp(CurPos, 0, Length());
    FirstPos = std::clamp(FirstPos, 0, Length());
    SelStart = std::clamp(SelStart, 0, Length());
    // Clamped last, because its lower bound is the already corrected SelStart.
    SelEnd = std::clamp(SelEnd, SelStart, Length());
}

void TInputLine::Store(TStream& S) const {
    TView::Store(S);
    S.WriteInt16(static_cast<int16_t>(MaxLen));
    S.WriteInt16(static_cast<int16_t>(CurPos));
    S.WriteInt16(static_cast<int16_t>(FirstPos));
    S.WriteInt16(static_cast<int16_t>(SelStart));
    S.WriteInt16(static_cast<int16_t>(SelEnd));
    S.WriteStr(Data);
}

TPalette TInputLine::GetPalette() const { return cpInputLine; }

size_t TInputLine::DataSize() { return static_cast<size_t>(MaxLen) + 1; }

void TInputLine::GetData(void* Rec) {
    auto* Out = static_cast<uint8_t*>(Rec);
    // Clears the whole record first, so no old bytes remain after a shorter text.
    std::memset(Out, 0, DataSize());
    Out[0] = static_cast<uint8_t>(Data.size());
    std::memcpy(Out + 1, Data.data(), Data.size());
}

void TInputLine::SetData(const void* Rec) {
    const auto* In = static_cast<const uint8_t*>(Rec);
    // The length byte is not taken on trust: with MaxLen 10, a byte of 200 copies 10 characters.
    const size_t Len = std::min<size_t>(In[0], static_cast<size_t>(MaxLen));
    Data.assign(reinterpret_cast<const char*>(In + 1), Len);
    SelectAll(true);
}

void TInputLine::SetText(std::string_view AText) {
    Data.assign(AText.substr(0, static_cast<size_t>(MaxLen)));
    SelectAll(true);
}

bool TInputLine::CanScroll(int Delta) const {
    if (Delta < 0) return FirstPos > 0;
    // Only Size.X - 2 characters fit between the arrows. With width 10 and length 12, scrolling
    // right is possible up to FirstPos 3; at 4 the last 8 characters fit and 12 - 4 + 2 > 10
    // fails.
    if (Delta > 0) return Length() - FirstPos + 2 > Size.X;
    return false;
}

void TInputLine::Draw() {
    const uint8_t Color = static_cast<uint8_t>((State & sfFocused) ? GetColor(2) : GetColor(1));
    TDrawBuffer B;
    B.MoveChar(0, ' ', Color, Size.X);
    if (FirstPos < Length())
        B.MoveStr(1, std::string_view(Data).substr(static_cast<size_t>(FirstPos)), Color, Size.X - 2);
    const uint8_t ArrowColor = static_cast<uint8_t>(GetColor(4));
    if (CanScroll(1)) B.MoveChar(Size.X - 1, RightArrow, ArrowColor, 1);
    if (State & sfSelected) {
        if (CanScroll(-1)) B.MoveChar(0, LeftArrow, ArrowColor, 1);
        // Selection ends are made relative to the scroll offset and cut to the visible part. With
        // FirstPos 4, width 10 and selection 2 to 7, L is 0 and R is 3, so columns 1 to 3 are
        // coloured.
        const int L = std::max(0, SelStart - FirstPos);
        const int R = std::min(Size.X - 2, SelEnd - FirstPos);
        if (L < R) {
            const uint8_t SelColor = static_cast<uint8_t>(GetColor(3));
            for (int I = L; I < R; ++I) B.PutAttribute(I + 1, SelColor);
        }
    }
    WriteLine(0, 0, Size.X, Size.Y, B);
    SetCursor(CurPos - FirstPos + 1, 0);
}

void TInputLine::SelectAll(bool Enable) {
    SelStart = 0;
    CurPos = SelEnd = Enable ? Length() : 0;
    // Scrolls just far enough to show the cursor at the end; when disabling, the cursor is 0 and
    // the view returns to the start.
    FirstPos = std::max(0, CurPos - Size.X + 2);
    Anchor = 0;
    DrawView();
}

void TInputLine::SetState(uint16_t AState, bool Enable) {
    TView::SetState(AState, Enable);
    // Activation matters only for the selected line; it then selects or deselects the text just as
    // a change of sfSelected does.
    if (AState == sfSelected || (AState == sfActive && (State & sfSelected)))
        SelectAll(Enable);
    else if (AState == sfFocused)
        DrawView();
}

int TInputLine::MouseDelta(const TEvent& Event) const {
    const TPoint Mouse = MakeLocal(Event.Mouse.Where);
    if (Mouse.X <= 0) return -1;
    if (Mouse.X >= Size.X - 1) return 1;
    return 0;
}

int TInputLine::MousePos(const TEvent& Event) const {
    const TPoint Mouse = MakeLocal(Event.Mouse.Where);
    // Column 1 shows character FirstPos, so with FirstPos 4 a click in column 3 gives 3 + 4 - 1 =
    // 6. Clicks past the text land at its end.
    const int Pos = std::max(Mouse.X, 1) + FirstPos - 1;
    return std::clamp(Pos, 0, Length());
}

void TInputLine::AdjustSelectBlock() {
    SelStart = std::min(CurPos, Anchor);
    SelEnd = std::max(CurPos, Anchor);
}

void TInputLine::DeleteSelect() {
    if (SelStart < SelEnd) {
        Data.erase(static_cast<size_t>(SelStart), static_cast<size_t>(SelEnd - SelStart));
        CurPos = SelStart;
    }
    // Also runs with nothing selected, leaving an empty selection at the cursor.
    SelStart = SelEnd = CurPos;
}

void TInputLine::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    if (!(State & sfSelected)) return;
    if (Event.What == evMouseDown) {
        int Delta = MouseDelta(Event);
        // Delta is 0 inside the text, which CanScroll rejects. A click on an edge column with
        // nothing hidden on that side is therefore treated as an ordinary click.
        if (CanScroll(Delta)) {
            do {
                if (CanScroll(Delta)) {
                    FirstPos += Delta;
                    DrawView();
                }
            } while (MouseEvent(Event, evMouseAuto));
        } else if (Event.Mouse.Double) {
            SelectAll(true);
        } else {
            Anchor = MousePos(Event);
            do {
                // Only the repeating auto events scroll, so a drag held at the edge keeps moving
                // while plain mouse moves just set the cursor.
                if (Event.What == evMouseAuto) {
                    Delta = MouseDelta(Event);
                    if (CanScroll(Delta)) FirstPos += Delta;
                }
                CurPos = MousePos(Event);
                AdjustSelectBlock();
                DrawView();
            } while (MouseEvent(Event, evMouseMove | evMouseAuto));
        }
        ClearEvent(Event);
        return;
    }
    if (Event.What != evKeyDown) return;

    uint16_t Key = CtrlToArrow(Event.KeyDown.KeyCode);
    const bool Extend = IsMovementKey(Key) && (Event.KeyDown.ControlKeyState & kbShift);
    // The fixed end is worked out anew for each key from where the cursor stands. With 2 to 5
    // selected and the cursor at 5, Shift+Left sets Anchor to 2 and CurPos to 4, leaving 2 to 4
    // selected.
    if (Extend && SelStart == SelEnd)
        Anchor = CurPos;
    else if (Extend)
        Anchor = CurPos == SelEnd ? SelStart : SelEnd;

    const uint8_t Ch = static_cast<uint8_t>(Key & 0xFF);
    switch (Key) {
        case kbLeft:
            if (CurPos > 0) --CurPos;
            break;
        case kbRight:
            if (CurPos < Length()) ++CurPos;
            break;
        // Skips blanks, then the word before them: in "ab cd " the cursor goes from 6 to 5, then
        // to 3.
        case kbCtrlLeft:
            while (CurPos > 0 && Data[static_cast<size_t>(CurPos - 1)] == ' ') --CurPos;
            while (CurPos > 0 && Data[static_cast<size_t>(CurPos - 1)] != ' ') --CurPos;
            break;
        case kbCtrlRight:
            while (CurPos < Length() && Data[static_cast<size_t>(CurPos)] != ' ') ++CurPos;
            while (CurPos < Length() && Data[static_cast<size_t>(CurPos)] == ' ') ++CurPos;
            break;
        case kbHome:
            CurPos = 0;
            break;
        case kbEnd:
            CurPos = Length();
            break;
        case kbBack:
            if (SelStart < SelEnd) {
                DeleteSelect();
            } else if (CurPos > 0) {
                Data.erase(static_cast<size_t>(CurPos - 1), 1);
                --CurPos;
                // Scrolls back along with the cursor, which keeps its column while text is still
                // hidden on the left.
                if (FirstPos > 0) --FirstPos;
            }
            break;
        case kbDel:
            if (SelStart == SelEnd && CurPos < Length()) {
                // Selects the one character at the cursor so that DeleteSelect can remove it.
                SelStart = CurPos;
                SelEnd = CurPos + 1;
            }
            DeleteSelect();
            break;
        case kbIns:
            SetState(sfCursorIns, !(State & sfCursorIns));
            break;
        case kbCtrlY:
            Data.clear();
            CurPos = 0;
            break;
        default:
            // Control characters and keys without a character (Tab, Enter, Esc, Alt keys,
            // Ctrl+Backspace) belong to the dialog.
            if (Ch < ' ' || Key == kbCtrlBack) return;
            DeleteSelect();
            // Overwriting removes the old character before the length test, so a full line can
            // still be overtyped.
            if ((State & sfCursorIns) && CurPos < Length()) Data.erase(static_cast<size_t>(CurPos), 1);
            if (Length() < MaxLen) {
                if (FirstPos > CurPos) FirstPos = CurPos;
                Data.insert(Data.begin() + CurPos, static_cast<char>(Ch));
                ++CurPos;
            }
            break;
    }
    // Every handled key without an extended movement drops the selection, Ins included.
    if (Extend)
        AdjustSelectBlock();
    else
        SelStart = SelEnd = 0;
    if (FirstPos > CurPos) FirstPos = CurPos;
    // With width 10 and CurPos 12, FirstPos becomes at least 4, which puts the cursor in column 9,
    // the last one.
    FirstPos = std::max(FirstPos, CurPos - Size.X + 2);
    FirstPos = std::max(FirstPos, 0);
    DrawView();
    ClearEvent(Event);
}
