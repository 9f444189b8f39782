#include "common/detail/fatal_exit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/program/program.h"

void FatalExit(std::string_view Text) {
    // The line must reach the user's terminal, not the program's screen.
    if (TProgram::Application) TProgram::Application->Terminal().Suspend();
    std::fwrite(Text.data(), 1, Text.size(), stdout);
    std::fflush(stdout);
    // Not exit(): the stream that failed may be in the middle of a read, deep inside
    // views that static destructors would tear down under it.
    std::_Exit(1);
}
