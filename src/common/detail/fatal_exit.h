// The one way the program ends on a fatal error: the terminal is given back first (when
// the screen was taken), then Text goes to standard output exactly as given, then the
// program ends with exit code 1.
#pragma once

#include <string_view>

[[noreturn]] void FatalExit(std::string_view Text);
