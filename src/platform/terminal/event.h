// Events, key codes and the framework's command numbers.
//
// An event is one of: nothing, a mouse event (positional: goes to the view under the
// mouse), a key (focused: goes down the chain of current views), a command (focused),
// a broadcast (every subview in Z-order, front to back, until one clears it) or the
// program's own evIdle pass (delivered like a broadcast, never cleared).
#pragma once

#include <cstdint>

#include "platform/core/objects.h"

// Event classes (TEvent::What).
enum : uint16_t {
    evNothing = 0x0000,
    evMouseDown = 0x0001,
    evMouseUp = 0x0002,
    evMouseMove = 0x0004,
    evMouseAuto = 0x0008,
    evMouseWheel = 0x0020,
    evKeyDown = 0x0010,
    evCommand = 0x0100,
    evBroadcast = 0x0200,
    evIdle = 0x0400,

    evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel,
    evKeyboard = evKeyDown,
    evMessage = 0xFF00,
};

// How a group routes each class.
inline constexpr uint16_t positionalEvents = evMouse;
inline constexpr uint16_t focusedEvents = evKeyboard | evCommand;

// Mouse buttons and wheel directions.
enum : uint8_t { mbLeftButton = 0x01, mbRightButton = 0x02, mbMiddleButton = 0x04 };
enum : int8_t { mwNone = 0, mwUp = -1, mwDown = 1 };

// Shift states (ControlKeyState).
enum : uint16_t {
    kbRightShift = 0x0001,
    kbLeftShift = 0x0002,
    kbShift = 0x0003,
    kbCtrlShift = 0x0004,
    kbAltShift = 0x0008
};

// Key codes: scan code in the high byte, character in the low byte, as the PC keyboard
// gives them. Printable characters carry their character (and the scan code of the key
// for letters and digits); Alt+letter has character 0 and the letter's scan code.
enum : uint16_t {
    kbNoKey = 0x0000,
    kbEsc = 0x011B,
    kbBack = 0x0E08,
    kbTab = 0x0F09,
    kbShiftTab = 0x0F00,
    kbEnter = 0x1C0D,
    kbCtrlEnter = 0x1C0A,
    kbCtrlBack = 0x0E7F,
    kbSpace = 0x3920,
    kbF1 = 0x3B00,
    kbF2 = 0x3C00,
    kbF3 = 0x3D00,
    kbF4 = 0x3E00,
    kbF5 = 0x3F00,
    kbF6 = 0x4000,
    kbF7 = 0x4100,
    kbF8 = 0x4200,
    kbF9 = 0x4300,
    kbF10 = 0x4400,
    kbF11 = 0x8500,
    kbF12 = 0x8600,
    kbShiftF1 = 0x5400,
    kbShiftF2 = 0x5500,
    kbShiftF3 = 0x5600,
    kbShiftF4 = 0x5700,
    kbShiftF5 = 0x5800,
    kbShiftF6 = 0x5900,
    kbShiftF7 = 0x5A00,
    kbShiftF8 = 0x5B00,
    kbShiftF9 = 0x5C00,
    kbShiftF10 = 0x5D00,
    kbCtrlF1 = 0x5E00,
    kbCtrlF2 = 0x5F00,
    kbCtrlF3 = 0x6000,
    kbCtrlF4 = 0x6100,
    kbCtrlF5 = 0x6200,
    kbCtrlF6 = 0x6300,
    kbCtrlF7 = 0x6400,
    kbCtrlF8 = 0x6500,
    kbCtrlF9 = 0x6600,
    kbCtrlF10 = 0x6700,
    kbAltF1 = 0x6800,
    kbAltF2 = 0x6900,
    kbAltF3 = 0x6A00,
    kbAltF4 = 0x6B00,
    kbAltF5 = 0x6C00,
    kbAltF6 = 0x6D00,
    kbAltF7 = 0x6E00,
    kbAltF8 = 0x6F00,
    kbAltF9 = 0x7000,
    kbAltF10 = 0x7100,
    kbHome = 0x4700,
    kbUp = 0x4800,
    kbPgUp = 0x4900,
    kbLeft = 0x4B00,
    kbRight = 0x4D00,
    kbEnd = 0x4F00,
    kbDown = 0x5000,
    kbPgDn = 0x5100,
    kbIns = 0x5200,
    kbDel = 0x5300,
    kbCtrlLeft = 0x7300,
    kbCtrlRight = 0x7400,
    kbCtrlEnd = 0x7500,
    kbCtrlPgDn = 0x7600,
    kbCtrlHome = 0x7700,
    kbCtrlPgUp = 0x8400,
    kbCtrlUp = 0x8D00,
    kbCtrlDown = 0x9100,
    kbCtrlIns = 0x0400,
    kbShiftIns = 0x0500,
    kbCtrlDel = 0x0600,
    kbShiftDel = 0x0700,
    kbAltSpace = 0x0200,
    kbAltBack = 0x0800,
    kbAltMinus = 0x8200,
    kbAltEqual = 0x8300,
    kbAlt1 = 0x7800,
    kbAlt2 = 0x7900,
    kbAlt3 = 0x7A00,
    kbAlt4 = 0x7B00,
    kbAlt5 = 0x7C00,
    kbAlt6 = 0x7D00,
    kbAlt7 = 0x7E00,
    kbAlt8 = 0x7F00,
    kbAlt9 = 0x8000,
    kbAlt0 = 0x8100,
    kbAltQ = 0x1000,
    kbAltW = 0x1100,
    kbAltE = 0x1200,
    kbAltR = 0x1300,
    kbAltT = 0x1400,
    kbAltY = 0x1500,
    kbAltU = 0x1600,
    kbAltI = 0x1700,
    kbAltO = 0x1800,
    kbAltP = 0x1900,
    kbAltA = 0x1E00,
    kbAltS = 0x1F00,
    kbAltD = 0x2000,
    kbAltF = 0x2100,
    kbAltG = 0x2200,
    kbAltH = 0x2300,
    kbAltJ = 0x2400,
    kbAltK = 0x2500,
    kbAltL = 0x2600,
    kbAltZ = 0x2C00,
    kbAltX = 0x2D00,
    kbAltC = 0x2E00,
    kbAltV = 0x2F00,
    kbAltB = 0x3000,
    kbAltN = 0x3100,
    kbAltM = 0x3200,
    kbCtrlA = 0x1E01,
    kbCtrlB = 0x3002,
    kbCtrlC = 0x2E03,
    kbCtrlD = 0x2004,
    kbCtrlE = 0x1205,
    kbCtrlF = 0x2106,
    kbCtrlG = 0x2207,
    kbCtrlH = 0x2308,
    kbCtrlI = 0x1709,
    kbCtrlJ = 0x240A,
    kbCtrlK = 0x250B,
    kbCtrlL = 0x260C,
    kbCtrlM = 0x320D,
    kbCtrlN = 0x310E,
    kbCtrlO = 0x180F,
    kbCtrlP = 0x1910,
    kbCtrlQ = 0x1011,
    kbCtrlR = 0x1312,
    kbCtrlS = 0x1F13,
    kbCtrlT = 0x1414,
    kbCtrlU = 0x1615,
    kbCtrlV = 0x2F16,
    kbCtrlW = 0x1117,
    kbCtrlX = 0x2D18,
    kbCtrlY = 0x1519,
    kbCtrlZ = 0x2C1A,
};

// Commands of the framework. Numbers 0..255 can be disabled (see TCommandSet); the
// application's own commands take numbers the framework leaves free.
enum : uint16_t {
    cmValid = 0,
    cmQuit = 1,
    cmError = 2,
    cmMenu = 3,
    cmClose = 4,
    cmZoom = 5,
    cmResize = 6,
    cmNext = 7,
    cmPrev = 8,
    cmHelp = 9,
    // Ends of a modal dialog.
    cmOK = 10,
    cmCancel = 11,
    cmYes = 12,
    cmNo = 13,
    cmDefault = 14,
    // Clipboard of input lines.
    cmCut = 20,
    cmCopy = 21,
    cmPaste = 22,
    cmUndo = 23,
    cmClear = 24,
    // Desktop arrangement, carried out by TApplication.
    cmTile = 25,
    cmCascade = 26,
    // The DOS shell; TApplication::DosShell carries it out for whoever dispatches it.
    cmDosShell = 101,
};

// Broadcasts of the framework.
enum : uint16_t {
    cmReceivedFocus = 50,      // info: the view that got the focus
    cmReleasedFocus = 51,      // info: the view that lost it
    cmCommandSetChanged = 52,  // sent by the idle step when the enabled set changed
    cmScrollBarChanged = 53,   // info: the scroll bar
    cmScrollBarClicked = 54,   // info: the scroll bar
    cmSelectWindowNum = 55,    // InfoInt: the window number (Alt+1..Alt+9)
    cmListItemSelected = 56,   // info: the list viewer
    cmRecordHistory = 60,      // input lines record their text in their history
    cmGrabDefault = 61,        // info: the button that takes the default
    cmReleaseDefault = 62,     // info: the button that gives it back
};

// Help contexts of the framework.
// hcModalView: what the status line takes while a modal view other than the program (a
// dialog, a message box, a list) has the focus and names no context of its own.
enum : uint16_t { hcNoContext = 0, hcDragging = 1, hcModalView = 2 };

struct TMouseEventRec {
    TPoint Where;           // screen coordinates (MakeLocal turns them into a view's)
    uint8_t Buttons = 0;    // mb* bits held
    bool Double = false;    // second click of a double click
    int8_t Wheel = mwNone;  // evMouseWheel: mwUp or mwDown
    uint16_t ControlKeyState = 0;
};

struct TKeyDownRec {
    uint16_t KeyCode = kbNoKey;
    uint16_t ControlKeyState = 0;
    uint8_t CharCode() const { return static_cast<uint8_t>(KeyCode & 0xFF); }
    uint8_t ScanCode() const { return static_cast<uint8_t>(KeyCode >> 8); }
};

struct TMessageRec {
    uint16_t Command = 0;
    void* InfoPtr = nullptr;  // a view or a record the sender owns for the delivery
    int32_t InfoInt = 0;      // for messages that carry a number instead
};

// One event. Only the record that matches What is meaningful.
struct TEvent {
    uint16_t What = evNothing;
    TMouseEventRec Mouse;
    TKeyDownRec KeyDown;
    TMessageRec Message;

    static TEvent Key(uint16_t KeyCode, uint16_t Shift = 0) {
        TEvent E;
        E.What = evKeyDown;
        E.KeyDown.KeyCode = KeyCode;
        E.KeyDown.ControlKeyState = Shift;
        return E;
    }
    static TEvent Command(uint16_t Cmd, void* Info = nullptr) {
        TEvent E;
        E.What = evCommand;
        E.Message.Command = Cmd;
        E.Message.InfoPtr = Info;
        return E;
    }
    static TEvent MouseAt(uint16_t What, TPoint Where, uint8_t Buttons = mbLeftButton, bool Double = false) {
        TEvent E;
        E.What = What;
        E.Mouse.Where = Where;
        E.Mouse.Buttons = Buttons;
        E.Mouse.Double = Double;
        return E;
    }
};

// Alt+letter/digit key code for a character ('a'..'z', 'A'..'Z', '0'..'9'), or 0.
uint16_t GetAltCode(char C);
// The upper-case letter or digit of an Alt key code, or 0.
char GetAltChar(uint16_t KeyCode);
// Ctrl+letter key code for a letter, or 0.
uint16_t GetCtrlCode(char C);
// The key code for a printable character: its scan code where the key has a fixed one.
uint16_t CharKeyCode(uint8_t C);
// Maps Ctrl+S/D/E/X/A/F/G/V/H to the arrow and editing keys they stand for (WordStar).
uint16_t CtrlToArrow(uint16_t KeyCode);
