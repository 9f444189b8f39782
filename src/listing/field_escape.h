// Texts in lines of tab-separated fields, written so that every line splits back into
// the same fields and every path into the same names.
//
// A byte that would end a field or a line, or that a reader would take for something
// else, is written as "%" and its two upper-case hex digits: the control bytes 0x00 to
// 0x1F and 0x7F, "%" itself, and, in a name that goes into a path, the path separator
// "\" (a name "A\B" is "A%5CB", never the folder A holding B). Every other byte stands
// as it is, so UTF-8 passes whole. A reader undoes it by turning each "%XX" back into
// its byte; a "%" never stands for itself. A listing of code-page texts converts them to
// UTF-8 first, where control bytes have become the PC's graphics: only NUL, "%" and a
// name's "\" are left to escape there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class TFieldKind {
    Text,  // a field of its own: a note, a label
    Name,  // a name joined to others by "\" into a path
};

// True when the byte is written escaped in a field of that kind.
constexpr bool EscapedInField(uint8_t Byte, TFieldKind Kind) {
    return Byte < 0x20 || Byte == 0x7F || Byte == '%' || (Kind == TFieldKind::Name && Byte == '\\');
}

// Writes the escaped form of Byte ("%" and two hex digits) at Out; gives its end.
char* WriteEscapedByte(uint8_t Byte, char* Out);

// Text with each byte that needs it escaped.
std::string EscapeField(std::string_view Text, TFieldKind Kind);
