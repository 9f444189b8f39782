// The terminal backend for a real terminal, through ncursesw (the only file that includes
// curses is terminal_ncurses.cpp). Raw mode, xterm mouse (clicks, drags, wheel), Alt
// keys as ESC prefixes, code page 437 shown as Unicode, CGA colours on 16 (or 8)
// terminal colours. The terminal is restored on every way out: destruction, exit(),
// and the signals INT, TERM, HUP, QUIT and the fatal ones (which then end the program
// as they would have).
#pragma once

#include <cstdio>
#include <memory>

#include "platform/terminal/terminal_backend.h"

// The terminal on standard input and output. Throws std::runtime_error when there is none.
std::unique_ptr<TTerminalBackend> MakeTerminalBackend();
// A terminal of type TermType writing to Out and reading from In (benchmarks, tests).
std::unique_ptr<TTerminalBackend> MakeTerminalBackend(FILE* Out, FILE* In, const char* TermType);
