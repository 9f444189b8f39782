#include "cli/text_escape.h"

#include <cstdint>

#include "host/code_page.h"

namespace {

constexpr const char* HexDigits = "0123456789ABCDEF";

bool IsHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }

// The length of the well-formed UTF-8 character at Pos, 0 when the byte there begins
// none.
size_t CharLength(std::string_view Text, size_t Pos) {
    if (uint8_t(Text[Pos]) < 0x80) return 1;
    size_t End = Pos;
    return DecodeUtf8(Text, End) ? End - Pos : 0;
}

// A "%" that a reader would take for the start of an escape.
bool LooksEscaped(std::string_view Text, size_t Pos) {
    return Text[Pos] == '%' && Pos + 2 < Text.size() && IsHexDigit(Text[Pos + 1]) && IsHexDigit(Text[Pos + 2]);
}

void AppendEscape(std::string& Out, uint8_t Byte) {
    Out += '%';
    Out += HexDigits[Byte >> 4];
    Out += HexDigits[Byte & 15];
}

// The percent escapes of a text: with Tsv, of the bytes a TSV field cannot hold; with
// Backslash, of "\" too.
void AppendPercent(std::string& Out, std::string_view Text, bool Tsv, bool Backslash) {
    for (size_t Pos = 0; Pos < Text.size();) {
        // Most names are runs of printable ASCII, which stand as they are but for "%"
        // and "\": such a run goes out whole.
        size_t Run = Pos;
        while (Run < Text.size() && uint8_t(Text[Run]) >= 0x20 && uint8_t(Text[Run]) < 0x7F && Text[Run] != '%' &&
               Text[Run] != '\\')
            ++Run;
        Out.append(Text.data() + Pos, Run - Pos);
        Pos = Run;
        if (Pos == Text.size()) break;
        const uint8_t B = uint8_t(Text[Pos]);
        const size_t Length = Tsv ? CharLength(Text, Pos) : 1;
        if (Length == 0 || (Tsv && (B < 0x20 || B == 0x7F)) || (Backslash && B == '\\') || LooksEscaped(Text, Pos)) {
            AppendEscape(Out, B);
            ++Pos;
            continue;
        }
        Out.append(Text, Pos, Length);
        Pos += Length;
    }
}

}  // namespace

void AppendTsvText(std::string& Out, std::string_view Text) { AppendPercent(Out, Text, true, false); }

void AppendPathName(std::string& Out, std::string_view Name, bool Tsv) { AppendPercent(Out, Name, Tsv, true); }

void AppendCsvField(std::string& Out, std::string_view Text) {
    if (Text.find_first_of(",\"\r\n") == std::string_view::npos) {
        Out += Text;
        return;
    }
    Out += '"';
    for (const char C : Text) {
        if (C == '"') Out += '"';
        Out += C;
    }
    Out += '"';
}

void AppendJsonString(std::string& Out, std::string_view Text) {
    Out += '"';
    for (size_t Pos = 0; Pos < Text.size();) {
        const uint8_t B = uint8_t(Text[Pos]);
        const size_t Length = CharLength(Text, Pos);
        if (Length == 0 || B < 0x20) {
            switch (B) {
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
                    Out += Length == 0 ? "\\uDC" : "\\u00";
                    Out += HexDigits[B >> 4];
                    Out += HexDigits[B & 15];
            }
            ++Pos;
            continue;
        }
        if (B == '"' || B == '\\') Out += '\\';
        Out.append(Text, Pos, Length);
        Pos += Length;
    }
    Out += '"';
}
