// TApplication: the program with the standard commands: cmQuit (through TProgram),
// cmTile and cmCascade of the desktop's tileable windows, Alt+1..Alt+9, and the DOS
// shell for whoever dispatches cmDosShell.
#pragma once

#include "platform/program/program.h"

class TApplication : public TProgram {
public:
    explicit TApplication(std::unique_ptr<TTerminalBackend> Backend);

    void HandleEvent(TEvent& Event) override;

    // Gives the terminal back, writes the shell message, runs the shell and takes the
    // terminal again, redrawn. A shell that does not exist or cannot be run (COMSPEC,
    // else SHELL) is named in an error box instead; the screen stays as it is.
    virtual void DosShell();
    virtual void WriteShellMsg();
    // Runs the command interpreter and waits for it: 0 once it ran (whatever its exit
    // status), else the errno that kept it from starting.
    virtual int ExecShell();
    // The area that Tile and Cascade use: the desktop's extent.
    virtual TRect GetTileRect();
    void Tile();
    void Cascade();
    void Suspend() { SuspendTerminal(); }
    void Resume() { ResumeTerminal(); }
};
