// Small text helpers for tests.
#pragma once

#include <string>
#include <string_view>

// Text without the spaces at its end.
inline std::string TrimRight(std::string_view Text) {
    while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
    return std::string(Text);
}
