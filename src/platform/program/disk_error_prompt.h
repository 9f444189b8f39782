// The framework's prompt for disk errors, as the host asks it (host/critical_error.h).
//
// When a medium cannot be read, the bottom line of the screen says so and offers
//   " Cannot read the disk in drive A:   Enter Retry   Esc Cancel"
// Enter, R or a click on "Retry" reads again; Esc, C or a click on "Cancel" makes the
// operation fail, as a failed search. The prompt reads the terminal itself, outside
// the event loop (the host may ask in the middle of a scan), and puts the line back as
// it was when it ends.
#pragma once

#include <cstdint>
#include <string>

#include "host/critical_error.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/terminal_backend.h"

class TProgram;

struct TDiskErrorColors {
    uint8_t Normal = 0x70;  // the status line's text
    uint8_t Key = 0x74;     // its key names
};

// The message for a drive, without the keys: "Cannot read the disk in drive A:".
std::string DiskErrorText(char Drive);

// Shows the prompt on Screen's bottom line through Backend and waits for the answer.
TCriticalAction RunDiskErrorPrompt(char Drive, TScreenBuffer& Screen, TTerminalBackend& Backend,
                                   TDiskErrorColors Colors = {});

// Installs the prompt as the host's critical-error handler for App (drawn in the status
// line's colours) until the returned guard ends, which puts back the handler before.
// The application calls it once it has its screen and keeps the guard while it runs.
class [[nodiscard]] TDiskErrorPromptGuard {
public:
    explicit TDiskErrorPromptGuard(TCriticalErrorHandler Previous) : Saved(std::move(Previous)), Active(true) {}
    TDiskErrorPromptGuard(TDiskErrorPromptGuard&& O) noexcept : Saved(std::move(O.Saved)), Active(O.Active) {
        O.Active = false;
    }
    TDiskErrorPromptGuard& operator=(TDiskErrorPromptGuard&&) = delete;
    TDiskErrorPromptGuard(const TDiskErrorPromptGuard&) = delete;
    ~TDiskErrorPromptGuard() {
        if (Active) SetCriticalErrorHandler(std::move(Saved));
    }

private:
    TCriticalErrorHandler Saved;
    bool Active;
};

TDiskErrorPromptGuard InstallDiskErrorPrompt(TProgram& App);
