// What the event loop needs from a terminal: its size, a way to show the screen, input
// events with a timeout, a clock, and suspend/resume around a shell.
//
// Two backends: the ncursesw one for a real terminal (terminal_ncurses.h) and the one
// in memory for tests (memory_backend.h).
#pragma once

#include <cstdint>

#include "platform/terminal/event.h"
#include "platform/terminal/screen.h"

// Screen modes (low byte: the adapter; smFont8x8: 43/50 lines).
enum : uint16_t { smBW80 = 0x0002, smCO80 = 0x0003, smMono = 0x0007, smFont8x8 = 0x0100 };

class TTerminalBackend {
public:
    virtual ~TTerminalBackend() = default;

    // Columns and rows the terminal has now.
    virtual TPoint Size() = 0;
    // smCO80, smBW80 or smMono, as the terminal can show colours.
    virtual uint16_t ColorMode() = 0;
    // Shows the screen; sends only what differs from what the terminal shows.
    virtual void Flush(const TScreenBuffer& Screen) = 0;
    // Waits up to TimeoutMs (0: only looks) for one input event; false when none came.
    // Mouse positions are screen cells; double clicks are marked.
    virtual bool GetEvent(TEvent& Event, int TimeoutMs) = 0;
    // True once after the terminal changed size.
    virtual bool TakeResize() = 0;
    // Milliseconds of the wall clock.
    virtual int64_t NowMs() = 0;
    // Asks the terminal for a number of rows (it may ignore the request).
    virtual void RequestRows(int Rows) = 0;
    // Gives the terminal back to the line mode (for a shell), and takes it again; after
    // Resume the next Flush sends the whole screen.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
};
