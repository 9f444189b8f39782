// Message formatting: fields %d (32-bit signed decimal), %s (text), %c (character), %x
// (hexadecimal) and %% (a percent sign), each with optional "-" (left-align), "0" (fill a
// right-aligned field with zeros) and a width. A field is filled with spaces to its width
// (on the right when left-aligned, else on the left) and cut to it when longer: a
// left-aligned field keeps its first characters, a right-aligned one its last.
// Parameters are taken in order; a field without one is empty. The result, like every
// text, is at most 255 characters.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct FormatArg {
    template <std::integral T>
    FormatArg(T V) : IsText(false), Number(static_cast<int32_t>(V)) {}
    FormatArg(std::string_view T) : IsText(true), Text(T) {}
    FormatArg(const std::string& T) : IsText(true), Text(T) {}
    FormatArg(const char* T) : IsText(true), Text(T ? T : "") {}

    bool IsText;
    int32_t Number = 0;
    std::string_view Text;
};

std::string FormatStrList(std::string_view Format, std::initializer_list<FormatArg> Params);

// N in decimal with its digits in groups of three: "1,234,567".
std::string GroupedDigits(uint64_t N);

template <class... A>
std::string FormatStr(std::string_view Format, const A&... Params) {
    return FormatStrList(Format, {FormatArg(Params)...});
}
