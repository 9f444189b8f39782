// The terminal backend for a real terminal, through ncursesw (the only file that includes
// curses is terminal_ncurses.cpp). Raw mode, xterm mouse (clicks, drags, wheel), Alt
// keys as ESC prefixes, code page 437 shown as Unicode, CGA colours on 16 (or 8)
// terminal colours. The terminal is restored on every way out: destruction, exit(),
// and every signal whose default action ends the program (which then ends it as it would
// have). A stop signal (SIGTSTP) gives the terminal back with mouse reporting off; once
// continued in the foreground the program takes it again and redraws everything.
// A terminal type without cursor addressing ("dumb") is refused like an unknown one.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/terminal/terminal_backend.h"

// The terminal on standard input and output. Throws std::runtime_error when there is none.
std::unique_ptr<TTerminalBackend> MakeTerminalBackend();
// A terminal of type TermType writing to Out and reading from In (benchmarks, tests).
std::unique_ptr<TTerminalBackend> MakeTerminalBackend(FILE* Out, FILE* In, const char* TermType);
