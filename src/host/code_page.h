#pragma once
// Code page 437, one byte a character, and its conversion to and from UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Unicode code point of a code-page byte (the bytes below 0x20 as the graphic
// characters the PC shows for them; 0x7F as the house).
char32_t Cp437ToUnicode(uint8_t Byte);
// The code-page byte of a code point, if the code page has it.
std::optional<uint8_t> UnicodeToCp437(char32_t Code);

// UTF-8 to code page 437; none when a character has no byte or the text is not UTF-8.
std::optional<std::string> Utf8ToCp437(std::string_view Text);
// Like Utf8ToCp437, but each character without a byte becomes Substitute.
std::string Utf8ToCp437Lossy(std::string_view Text, char Substitute = '?');
// Code page 437 to UTF-8; bytes 0x20..0x7E stay as they are.
std::string Cp437ToUtf8(std::string_view Text);

// Decodes one UTF-8 character at Pos (advancing it); none on a malformed sequence.
std::optional<char32_t> DecodeUtf8(std::string_view Text, size_t& Pos);
void AppendUtf8(std::string& Out, char32_t Code);
