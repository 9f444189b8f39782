/*
 * Copies a name into a growing text, replacing what could break a line or be misread; Escaped is
 * the same for a new string.
 */
#include "cli/name_escape.h"

#include "host/code_page.h"

void AppendEscaped(std::string& Out, std::string_view Name) {
    constexpr const char* Hex = "0123456789abcdef";
    const auto Byte = [&](uint8_t B) {
        Out += "\\x";
        Out += Hex[B >> 4];
        Out += Hex[B & 15];
    };
    // No step here: each branch moves Pos itself.
    for (size_t Pos = 0; Pos < Name.size();) {
        const uint8_t B = uint8_t(Name[Pos]);
        if (B >= 0x80) {
            const size_t Start = Pos;
            if (DecodeUtf8(Name, Pos)) {
                // The whole sequence is copied; otherwise the single byte B is escaped and
                // decoding starts again at the next one.
                Out.append(Name.substr(Start, Pos - Start));
            } else {
                Byte(B);
                ++Pos;
            }
            continue;
        }
        ++Pos;
        switch (B) {
            case '\\':
                // Doubled so that a name holding the four characters \x1b stays distinct from an
                // escaped byte 0x1B.
                Out += "\\\\";
                break;
            case '\t':
                Out += "\\t";
                break;
            case '\n':
                Out += "\\n";
                break;
            case '\r':
                Out += "\\r";
                break;
            default:
                if (B < 0x20 || B == 0x7F)
                    Byte(B);
                else
                    Out += char(B);
        }
    }
}

std::string Escaped(std::string_view Name) {
    std::string Out;
    AppendEscaped(Out, Name);
    return Out;
}
