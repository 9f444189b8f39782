/*
 * Builds a field's escaped form byte by byte through one three-character writer.
 */
#include "listing/field_escape.h"

char* WriteEscapedByte(uint8_t Byte, char* Out) {
    constexpr const char* Digits = "0123456789ABCDEF";
    Out[0] = '%';
    // 0x5C gives 5, then 12, which picks "C".
    Out[1] = Digits[Byte >> 4];
    Out[2] = Digits[Byte & 15];
    return Out + 3;
}

std::string EscapeField(std::string_view Text, TFieldKind Kind) {
    std::string Out;
    Out.reserve(Text.size());
    for (const char C : Text) {
        if (EscapedInField(uint8_t(C), Kind)) {
            char Escaped[3];
            // No NUL ends Escaped, so the returned end gives its length.
            Out.append(Escaped, size_t(WriteEscapedByte(uint8_t(C), Escaped) - Escaped));
        } else {
            Out += C;
        }
    }
    return Out;
}
