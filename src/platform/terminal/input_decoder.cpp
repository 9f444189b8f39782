/*
 * Decodes a terminal's byte stream into queued key and mouse events. Feed appends to Buf and
 * Decode takes items off its front until one is incomplete; that remainder stays for the next
 * Feed, or for Timeout, which forces it out as keys or drops it. Finished events wait in Out until
 * Take removes them, oldest first. Mouse reports also depend on earlier ones, through the held
 * button and the last click.
 */
#include "platform/terminal/input_decoder.h"

#include <vector>

#include "host/code_page.h"

namespace {

// Modifier parameter of xterm sequences: 1 + (shift 1, alt 2, ctrl 4).
uint16_t ShiftState(int Mod) {
    if (Mod < 2) return 0;
    // The parameter is one more than the bit set: 6 gives 5, which is Shift and Ctrl.
    int Bits = Mod - 1;
    uint16_t S = 0;
    if (Bits & 1) S |= kbLeftShift;
    if (Bits & 2) S |= kbAltShift;
    if (Bits & 4) S |= kbCtrlShift;
    return S;
}

// Function key n (1..12) with its shift state.
uint16_t FunctionKey(int N, uint16_t S) {
    // F11 and F12 lie outside the runs of ten codes that F1 to F10 use, so they have their own
    // tables. In both branches Alt wins over Ctrl, and Ctrl over Shift.
    if (N >= 11) {
        static constexpr uint8_t Base[2] = {0x85, 0x86};
        static constexpr uint8_t Shifted[2] = {0x87, 0x88}, Ctrl[2] = {0x89, 0x8A}, Alt[2] = {0x8B, 0x8C};
        int I = N - 11;
        uint8_t Scan = (S & kbAltShift) ? Alt[I] : (S & kbCtrlShift) ? Ctrl[I] : (S & kbShift) ? Shifted[I] : Base[I];
        return static_cast<uint16_t>(Scan << 8);
    }
    int Base = (S & kbAltShift) ? 0x68 : (S & kbCtrlShift) ? 0x5E : (S & kbShift) ? 0x54 : 0x3B;
    // Ctrl+F5 is 0x5E + 5 - 1 = 0x62, so the code is 0x6200.
    return static_cast<uint16_t>((Base + N - 1) << 8);
}

uint16_t WithCtrl(uint16_t Key, uint16_t S) {
    // Without Ctrl, just Ins and Del have a shifted code. Other keys keep their plain code, and
    // the caller passes the modifiers on in the event's shift state.
    if (!(S & kbCtrlShift)) {
        if (S & kbShift) {
            if (Key == kbIns) return kbShiftIns;
            if (Key == kbDel) return kbShiftDel;
        }
        return Key;
    }
    switch (Key) {
        case kbLeft:
            return kbCtrlLeft;
        case kbRight:
            return kbCtrlRight;
        case kbUp:
            return kbCtrlUp;
        case kbDown:
            return kbCtrlDown;
        case kbHome:
            return kbCtrlHome;
        case kbEnd:
            return kbCtrlEnd;
        case kbPgUp:
            return kbCtrlPgUp;
        case kbPgDn:
            return kbCtrlPgDn;
        case kbIns:
            return kbCtrlIns;
        case kbDel:
            return kbCtrlDel;
        default:
            return Key;
    }
}

}  // namespace

void TInputDecoder::Key(uint16_t KeyCode, uint16_t Shift) { Out.push_back(TEvent::Key(KeyCode, Shift)); }

bool TInputDecoder::Take(TEvent& Event) {
    // An empty queue leaves Event untouched.
    if (Out.empty()) return false;
    Event = Out.front();
    Out.pop_front();
    return true;
}

void TInputDecoder::Feed(std::string_view Bytes, int64_t NowMs) {
    // Bytes left from an earlier call come first, so a sequence split between two reads is decoded
    // as one.
    Buf.append(Bytes);
    Decode(NowMs, false);
}

void TInputDecoder::Timeout(int64_t NowMs) { Decode(NowMs, true); }

void TInputDecoder::Decode(int64_t NowMs, bool Flush) {
    while (!Buf.empty()) {
        size_t Used = DecodeOne(NowMs, Flush);
        // Zero means the item needs more bytes. With Flush set DecodeOne never returns zero, so a
        // timeout always empties Buf.
        if (Used == 0) break;
        Buf.erase(0, Used);
    }
}

size_t TInputDecoder::DecodeOne(int64_t NowMs, bool Flush) {
    auto U = [this](size_t I) { return static_cast<uint8_t>(Buf[I]); };
    uint8_t C = U(0);
    if (C == 0x1B) {
        if (Buf.size() == 1) {
            // A lone ESC may be the Esc key or the start of a sequence; the timeout decides.
            if (!Flush) return 0;
            Key(kbEsc);
            return 1;
        }
        uint8_t N = U(1);
        if (N == '[') {
            size_t Used = DecodeCsi(NowMs);
            if (Used) return Used;
            if (!Flush) return 0;
            Key(kbEsc);  // an unfinished sequence: the Esc key, then what followed
            // Just the ESC is used up, so a cut-off ESC [ 1 becomes Esc, '[' and '1'.
            return 1;
        }
        if (N == 'O') {
            // ESC O starts a three-byte key sequence but is also what Alt+O sends. If no third
            // byte comes before the timeout, it is taken as Alt+O.
            if (Buf.size() < 3) {
                if (!Flush) return 0;
                Key(GetAltCode('O'), kbAltShift);
                return 2;
            }
            switch (U(2)) {
                case 'P':
                    Key(kbF1);
                    break;
                case 'Q':
                    Key(kbF2);
                    break;
                case 'R':
                    Key(kbF3);
                    break;
                case 'S':
                    Key(kbF4);
                    break;
                case 'A':
                    Key(kbUp);
                    break;
                case 'B':
                    Key(kbDown);
                    break;
                case 'C':
                    Key(kbRight);
                    break;
                case 'D':
                    Key(kbLeft);
                    break;
                case 'H':
                    Key(kbHome);
                    break;
                case 'F':
                    Key(kbEnd);
                    break;
                case 'M':
                    Key(kbEnter);
                    break;
                default:
                    break;
            }
            // An unknown third byte is consumed as well, so it does not turn up as typed text.
            return 3;
        }
        if (N == 0x1B) {
            // The second ESC stays in Buf, because it may begin a sequence of its own.
            Key(kbEsc);
            return 1;
        }
        // Alt + key.
        if (N < 0x80) {
            if (uint16_t A = GetAltCode(static_cast<char>(N))) {
                Key(A, kbAltShift);
            } else if (N == 0x7F || N == 0x08) {
                Key(kbAltBack, kbAltShift);
            } else if (N == '\r') {
                Key(kbEnter, kbAltShift);
            } else if (N >= 0x20) {
                // Punctuation without an Alt code keeps its plain key code; the shift state alone
                // tells that Alt was down.
                Key(CharKeyCode(N), kbAltShift);
            }
            return 2;
        }
        // Alt + a non-ASCII character: the character.
        Key(kbEsc);
        return 1;
    }
    if (C < 0x20 || C == 0x7F) {
        // Ctrl+H, Ctrl+I, Ctrl+J and Ctrl+M send the same bytes as Backspace, Tab, line feed and
        // Enter, so these cases must come before the general Ctrl+letter rule.
        switch (C) {
            case '\r':
                Key(kbEnter);
                break;
            case '\n':
                Key(kbCtrlEnter);
                break;
            case '\t':
                Key(kbTab);
                break;
            case 0x08:
            case 0x7F:
                Key(kbBack);
                break;
            default:
                // Byte 3 becomes 'C' and then 0x2E03. Zero and 28 to 31 are consumed without an
                // event.
                if (C >= 1 && C <= 26) Key(GetCtrlCode(static_cast<char>('A' + C - 1)), kbCtrlShift);
                break;
        }
        return 1;
    }
    if (C < 0x80) {
        Key(CharKeyCode(C));
        return 1;
    }
    // UTF-8: wait for the whole character, then its code-page byte (dropped if none).
    size_t Len = (C & 0xE0) == 0xC0 ? 2 : (C & 0xF0) == 0xE0 ? 3 : (C & 0xF8) == 0xF0 ? 4 : 1;
    // On a timeout the incomplete character is discarded whole. A byte that cannot lead a
    // character has length 1, so decoding still moves on.
    if (Buf.size() < Len) return Flush ? Buf.size() : 0;
    size_t Pos = 0;
    std::string_view Seq(Buf.data(), Len);
    if (auto Code = DecodeUtf8(Seq, Pos)) {
        if (auto B = UnicodeToCp437(*Code)) Key(CharKeyCode(*B));
    }
    return Len;
}

// Expects ESC [ at the front of Buf. It returns 0 while the final byte is missing and keeps no
// parse state, so the next call scans the sequence again from its start.
size_t TInputDecoder::DecodeCsi(int64_t NowMs) {
    // ESC [ ... final byte (0x40..0x7E).
    if (Buf.size() >= 3 && Buf[2] == 'M') {
        // X10 mouse: ESC [ M b x y, each plus 32.
        if (Buf.size() < 6) return 0;
        // Coordinates count from 1 on top of the offset of 32, hence 33: a byte of 33 is column 0.
        int B = static_cast<uint8_t>(Buf[3]) - 32, X = static_cast<uint8_t>(Buf[4]) - 33,
            Y = static_cast<uint8_t>(Buf[5]) - 33;
        // Low bits 3 mean release, except in wheel reports, where bit 64 is set.
        bool Release = (B & 3) == 3 && !(B & 64);
        Mouse(B, X, Y, Release, NowMs);
        return 6;
    }
    size_t I = 2;
    bool Sgr = I < Buf.size() && Buf[I] == '<';
    if (Sgr) ++I;
    std::vector<int> Params;
    // -1 marks a parameter with no digits yet, so that an omitted one can be told from a written
    // number.
    int Cur = -1;
    for (; I < Buf.size(); ++I) {
        char Ch = Buf[I];
        if (Ch >= '0' && Ch <= '9') {
            Cur = (Cur < 0 ? 0 : Cur) * 10 + (Ch - '0');
            // The cap keeps a long run of digits from overflowing the int.
            if (Cur > 100000) Cur = 100000;
        } else if (Ch == ';') {
            Params.push_back(Cur < 0 ? 0 : Cur);
            Cur = -1;
        } else if (Ch >= 0x40 && Ch <= 0x7E) {
            break;
        } else if (Ch < 0x20 || static_cast<uint8_t>(Ch) >= 0x80) {
            // Not a sequence after all: drop ESC [ and go on.
            Key(kbEsc);
            return 1;
        }
    }
    if (I >= Buf.size()) return 0;
    // The last parameter has no semicolon after it. "1;" yields 1 and 0, while a sequence without
    // parameters leaves the list empty.
    if (Cur >= 0 || !Params.empty()) Params.push_back(Cur < 0 ? 0 : Cur);
    char Final = Buf[I];
    size_t Used = I + 1;
    auto P = [&](size_t N, int Def) { return N < Params.size() && Params[N] > 0 ? Params[N] : Def; };

    if (Sgr) {
        // ESC [ < 0 ; 5 ; 3 M is a left press at column 4, row 2; a final 'm' makes it the
        // release.
        if ((Final == 'M' || Final == 'm') && Params.size() >= 3)
            Mouse(Params[0], Params[1] - 1, Params[2] - 1, Final == 'm', NowMs);
        return Used;
    }
    // The modifier is the second parameter: ESC [ 1 ; 5 C gives Ctrl, so the right arrow becomes
    // kbCtrlRight.
    uint16_t S = ShiftState(P(1, 1));
    switch (Final) {
        case 'A':
            Key(WithCtrl(kbUp, S), S);
            break;
        case 'B':
            Key(WithCtrl(kbDown, S), S);
            break;
        case 'C':
            Key(WithCtrl(kbRight, S), S);
            break;
        case 'D':
            Key(WithCtrl(kbLeft, S), S);
            break;
        case 'H':
            Key(WithCtrl(kbHome, S), S);
            break;
        case 'F':
            Key(WithCtrl(kbEnd, S), S);
            break;
        case 'Z':
            // The sequence itself means Shift+Tab and carries no modifier, so the shift state is
            // set by hand.
            Key(kbShiftTab, kbLeftShift);
            break;
        case 'P':
            Key(FunctionKey(1, S), S);
            break;
        case 'Q':
            Key(FunctionKey(2, S), S);
            break;
        case 'R':
            Key(FunctionKey(3, S), S);
            break;
        case 'S':
            Key(FunctionKey(4, S), S);
            break;
        case '~': {
            int N = P(0, 0);
            switch (N) {
                case 1:
                case 7:
                    Key(WithCtrl(kbHome, S), S);
                    break;
                case 2:
                    Key(WithCtrl(kbIns, S), S);
                    break;
                case 3:
                    Key(WithCtrl(kbDel, S), S);
                    break;
                case 4:
                case 8:
                    Key(WithCtrl(kbEnd, S), S);
                    break;
                case 5:
                    Key(WithCtrl(kbPgUp, S), S);
                    break;
                case 6:
                    Key(WithCtrl(kbPgDn, S), S);
                    break;
                // The numbering skips 16 and 22, so the offset grows by one after each gap: 15 is
                // F5, 17 is F6, 21 is F10 and 23 is F11.
                case 11:
                case 12:
                case 13:
                case 14:
                case 15:
                    Key(FunctionKey(N - 10, S), S);
                    break;
                case 17:
                case 18:
                case 19:
                case 20:
                case 21:
                    Key(FunctionKey(N - 11, S), S);
                    break;
                case 23:
                case 24:
                    Key(FunctionKey(N - 12, S), S);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;  // sequences we do not use (focus reports and the like)
    }
    return Used;
}

// B packs the report: the low two bits name the button, 4, 8 and 16 are Shift, Alt and Ctrl, 32
// marks motion and 64 the wheel.
void TInputDecoder::Mouse(int B, int X, int Y, bool Release, int64_t NowMs) {
    TEvent E;
    E.Mouse.Where = {X < 0 ? 0 : X, Y < 0 ? 0 : Y};
    uint16_t S = 0;
    if (B & 4) S |= kbLeftShift;
    if (B & 8) S |= kbAltShift;
    if (B & 16) S |= kbCtrlShift;
    E.Mouse.ControlKeyState = S;
    // The wheel must be tested first, because its low bits give a direction and not a button: 64
    // is up, 65 is down.
    if (B & 64) {
        E.What = evMouseWheel;
        E.Mouse.Wheel = (B & 1) ? mwDown : mwUp;
        E.Mouse.Buttons = Held;
        Out.push_back(E);
        return;
    }
    // Reports number the middle button 1 and the right one 2, unlike the mb* bits.
    static constexpr uint8_t ButtonBits[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
    uint8_t Button = ButtonBits[B & 3];
    if (Release) {
        // Any release clears the held state, since an X10 report does not say which button went
        // up.
        Held = 0;
        E.What = evMouseUp;
        Out.push_back(E);
        return;
    }
    if (B & 32) {
        if (!Held) return;  // plain motion without a button is of no use
        E.What = evMouseMove;
        E.Mouse.Buttons = Held;
        Out.push_back(E);
        return;
    }
    if (!Button) return;
    Held = Button;
    E.What = evMouseDown;
    E.Mouse.Buttons = Button;
    // A double click cannot serve as the first half of another, so four quick clicks on one cell
    // give single, double, single, double.
    E.Mouse.Double = !LastWasDouble && Button == LastClickButton && E.Mouse.Where == LastClickPos &&
                     NowMs - LastClick <= DoubleClickMs;
    LastWasDouble = E.Mouse.Double;
    LastClick = NowMs;
    LastClickPos = E.Mouse.Where;
    LastClickButton = Button;
    Out.push_back(E);
}
