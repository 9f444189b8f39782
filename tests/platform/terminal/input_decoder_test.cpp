// Terminal bytes to events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"

namespace {

// Feeds raw terminal bytes to a TInputDecoder and checks the key and mouse events that come out.
// Decode is the one-shot path: a fresh decoder, one Feed, the escape timeout unless it is switched
// off, then Take until nothing is left. Tests about split input or click timing keep their own
// decoder, because unfinished bytes and earlier clicks carry over from one Feed to the next. Time
// is passed in as a number, so no test has to wait.
std::vector<TEvent> Decode(std::string_view Bytes, int64_t Now = 1000, bool Timeout = true) {
    TInputDecoder D;
    D.Feed(Bytes, Now);
    // Moves the clock on by the whole escape delay, so that a lone escape byte is given out as
    // kbEsc instead of being held as the start of a sequence.
    if (Timeout) D.Timeout(Now + TInputDecoder::EscDelayMs);
    std::vector<TEvent> Out;
    TEvent E;
    while (D.Take(E)) Out.push_back(E);
    return Out;
}

TEST(ViewsInput, KeysDecodeToPcKeyCodes) {
    struct Case {
        const char* Bytes;
        uint16_t Key;
        uint16_t Shift;
    };
    // After the semicolon comes the modifier: 2 is Shift, 3 Alt and 5 Ctrl, so "15;5~" is Ctrl+F5.
    // The Alt+1 literal is split in two because a hex escape would take in the digit after it.
    const Case Cases[] = {
        {"a", 0x1E61, 0},
        {"\r", kbEnter, 0},
        {"\t", kbTab, 0},
        {"\x7f", kbBack, 0},
        {"\x1b", kbEsc, 0},
        {"\x1b[A", kbUp, 0},
        {"\x1bOP", kbF1, 0},
        {"\x1b[21~", kbF10, 0},
        {"\x1b[24~", kbF12, 0},
        {"\x1b[15;5~", kbCtrlF5, kbCtrlShift},
        {"\x1b[1;5D", kbCtrlLeft, kbCtrlShift},
        {"\x1b[1;2C", kbRight, kbLeftShift},
        {"\x1b[Z", kbShiftTab, kbLeftShift},
        {"\x1b[3~", kbDel, 0},
        {"\x1b[2;2~", kbShiftIns, kbLeftShift},
        {"\x1b[5~", kbPgUp, 0},
        {"\x1b[6;5~", kbCtrlPgDn, kbCtrlShift},
        {"\x1b[H", kbHome, 0},
        {"\x1b[4~", kbEnd, 0},
        {"\x1bx", kbAltX, kbAltShift},
        {"\x1b"
         "1",
         kbAlt1, kbAltShift},
        {"\x01", kbCtrlA, kbCtrlShift},
        {"\x1b[1;3P", kbAltF1, kbAltShift},
        {"\xc3\xa9", 0x82, 0},      // é is 130
        {"\xe2\x94\x80", 0xC4, 0},  // ─
    };
    for (const Case& C : Cases) {
        auto E = Decode(C.Bytes);
        // Stops the test on a wrong count, since E[0] does not exist in an empty result.
        ASSERT_EQ(E.size(), 1u) << C.Bytes;
        EXPECT_EQ(E[0].What, evKeyDown) << C.Bytes;
        EXPECT_EQ(E[0].KeyDown.KeyCode, C.Key) << C.Bytes;
        EXPECT_EQ(E[0].KeyDown.ControlKeyState, C.Shift) << C.Bytes;
    }
}

TEST(ViewsInput, ALoneEscWaitsForTheRestOfASequence) {
    TInputDecoder D;
    TEvent E;
    D.Feed("\x1b", 0);
    EXPECT_FALSE(D.Take(E));
    // Timeout has not been called in between, so the held escape byte joins these two and they
    // make one key.
    D.Feed("[B", 5);
    ASSERT_TRUE(D.Take(E));
    EXPECT_EQ(E.KeyDown.KeyCode, kbDown);
    // Split UTF-8 too.
    D.Feed("\xc3", 10);
    EXPECT_FALSE(D.Take(E));
    D.Feed("\xa4", 11);
    ASSERT_TRUE(D.Take(E));
    EXPECT_EQ(E.KeyDown.CharCode(), 0x84);  // ä
}

TEST(ViewsInput, CharactersOutsideTheCodePageAndUnknownSequencesAreDropped) {
    EXPECT_TRUE(Decode("\xe2\x82\xac").empty());  // €
    EXPECT_TRUE(Decode("\x1b[I").empty());        // focus report
    auto E = Decode("\x1b[99;5~ab");
    // The unknown sequence must be swallowed up to its closing "~"; stopping earlier would let its
    // digits through as typed characters.
    ASSERT_EQ(E.size(), 2u);
    EXPECT_EQ(E[1].KeyDown.CharCode(), 'b');
}

TEST(ViewsInput, MouseReportsGiveClicksDoubleClicksDragsAndWheel) {
    TInputDecoder D;
    D.Feed("\x1b[<0;11;6M\x1b[<32;12;7M\x1b[<0;12;7m", 100);
    // Coordinates in reports start at 1, events at 0. These four reports are events 3 to 6, and
    // the second press, event 5, is the double click.
    D.Feed("\x1b[<0;5;5M\x1b[<0;5;5m\x1b[<0;5;5M\x1b[<0;5;5m", 2000);
    D.Feed("\x1b[<0;5;5M", 2100);  // a third click is a new single click
    // In the older form the three bytes after "M" are offset by 32: a space is button 0, and "!"
    // (33) is coordinate 1, which becomes 0.
    D.Feed("\x1b[<65;3;4M\x1b[M !!", 3000);
    std::vector<TEvent> E;
    TEvent Ev;
    while (D.Take(Ev)) E.push_back(Ev);
    ASSERT_EQ(E.size(), 10u);
    EXPECT_EQ(E[0].What, evMouseDown);
    EXPECT_EQ(E[0].Mouse.Where, (TPoint{10, 5}));
    EXPECT_EQ(E[0].Mouse.Buttons, mbLeftButton);
    EXPECT_EQ(E[1].What, evMouseMove);
    EXPECT_EQ(E[1].Mouse.Where, (TPoint{11, 6}));
    EXPECT_EQ(E[2].What, evMouseUp);
    EXPECT_FALSE(E[3].Mouse.Double);
    EXPECT_TRUE(E[5].Mouse.Double);
    EXPECT_FALSE(E[7].Mouse.Double);
    EXPECT_EQ(E[8].What, evMouseWheel);
    EXPECT_EQ(E[8].Mouse.Wheel, mwDown);
    EXPECT_EQ(E[9].What, evMouseDown);  // X10 form
    EXPECT_EQ(E[9].Mouse.Where, (TPoint{0, 0}));
}

}  // namespace
