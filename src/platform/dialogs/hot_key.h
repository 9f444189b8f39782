// The hot letter of a control's text: the character after the first "~", in upper case.
#pragma once

#include <cctype>
#include <string_view>

inline char HotKeyOf(std::string_view Text) {
    auto P = Text.find('~');
    if (P == std::string_view::npos || P + 1 >= Text.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(Text[P + 1])));
}
