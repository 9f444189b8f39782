/*
 * Writes and flushes the text, then ends the process without running destructors.
 */
#include "app/fatal_exit.h"

#include <cstdio>
#include <cstdlib>

void FatalExit(std::string_view Text) {
    std::fwrite(Text.data(), 1, Text.size(), stdout);
    std::fflush(stdout);
    std::_Exit(1);
}
