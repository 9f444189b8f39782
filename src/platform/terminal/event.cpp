/*
 * Converts between characters and 16-bit key codes, which hold a scan code in the high byte and a
 * character in the low byte. One letter table serves both directions: the Alt, Ctrl and plain
 * conversions index it by letter, and reading an Alt code back searches it for the scan code.
 * Nothing here keeps state between calls.
 */
#include "platform/terminal/event.h"

#include <cctype>
#include <string_view>

namespace {

// Scan codes of the letter keys of the PC keyboard, a..z.
constexpr uint8_t LetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

uint16_t GetAltCode(char C) {
    unsigned char U = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(C)));
    if (U >= 'A' && U <= 'Z') return static_cast<uint16_t>(LetterScan[U - 'A'] << 8);
    if (U >= '1' && U <= '9') return static_cast<uint16_t>((0x78 + (U - '1')) << 8);
    if (U == '0') return kbAlt0;
    if (U == ' ') return kbAltSpace;
    if (U == '-') return kbAltMinus;
    if (U == '=') return kbAltEqual;
    return 0;
}

char GetAltChar(uint16_t KeyCode) {
    // A nonzero low byte means the key carries a character, so it is no Alt code: 0x1E61 gives 0,
    // while 0x1E00 gives 'A'.
    if ((KeyCode & 0xFF) != 0) return 0;
    uint8_t Scan = static_cast<uint8_t>(KeyCode >> 8);
    for (int I = 0; I < 26; ++I)
        if (LetterScan[I] == Scan) return static_cast<char>('A' + I);
    if (Scan >= 0x78 && Scan <= 0x80) return static_cast<char>('1' + (Scan - 0x78));
    if (Scan == 0x81) return '0';
    if (KeyCode == kbAltSpace) return ' ';
    if (KeyCode == kbAltMinus) return '-';
    if (KeyCode == kbAltEqual) return '=';
    return 0;
}

uint16_t GetCtrlCode(char C) {
    unsigned char U = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(C)));
    if (U < 'A' || U > 'Z') return 0;
    // 'c' has scan code 0x2E and control character 3, which makes 0x2E03.
    return static_cast<uint16_t>((LetterScan[U - 'A'] << 8) | (U - 'A' + 1));
}

uint16_t CharKeyCode(uint8_t C) {
    if (C >= 'a' && C <= 'z') return static_cast<uint16_t>((LetterScan[C - 'a'] << 8) | C);
    if (C >= 'A' && C <= 'Z') return static_cast<uint16_t>((LetterScan[C - 'A'] << 8) | C);
    // The digit row starts at scan code 2 for '1', so '5' becomes 0x0635.
    if (C >= '1' && C <= '9') return static_cast<uint16_t>(((C - '1' + 2) << 8) | C);
    if (C == '0') return 0x0B30;
    if (C == ' ') return kbSpace;
    return C;
}

uint16_t CtrlToArrow(uint16_t KeyCode) {
    struct Pair {
        uint16_t From, To;
    };
    static constexpr Pair Map[] = {{kbCtrlS, kbLeft}, {kbCtrlD, kbRight}, {kbCtrlE, kbUp},
                                   {kbCtrlX, kbDown}, {kbCtrlA, kbHome},  {kbCtrlF, kbEnd},
                                   {kbCtrlG, kbDel},  {kbCtrlV, kbIns},   {kbCtrlH, kbBack}};
    // Only the character byte is compared, so 0x2308 and 0x0E08 both give kbBack.
    for (const Pair& P : Map)
        if ((KeyCode & 0xFF) == (P.From & 0xFF)) return P.To;
    return KeyCode;
}
