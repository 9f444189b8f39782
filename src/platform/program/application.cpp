#include "platform/program/application.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/code_page.h"
#include "host/system.h"
#include "platform/program/message_box.h"
#include "platform/views/desktop.h"

TApplication::TApplication(std::unique_ptr<TTerminalBackend> Terminal) : TProgram(std::move(Terminal)) {}

void TApplication::HandleEvent(TEvent& Event) {
    TProgram::HandleEvent(Event);
    if (Event.What != evCommand) return;
    switch (Event.Message.Command) {
        case cmTile:
            Tile();
            ClearEvent(Event);
            break;
        case cmCascade:
            Cascade();
            ClearEvent(Event);
            break;
        default:
            break;
    }
}

TRect TApplication::GetTileRect() { return DeskTop ? DeskTop->GetExtent() : GetExtent(); }

void TApplication::Tile() {
    if (DeskTop) DeskTop->Tile(GetTileRect());
}

void TApplication::Cascade() {
    if (DeskTop) DeskTop->Cascade(GetTileRect());
}

void TApplication::WriteShellMsg() {
    std::fputs("Type EXIT to return...\n", stdout);
    std::fflush(stdout);
}

int TApplication::ExecShell() { return RunShell().StartError; }

namespace {

void ShellError(const std::string& Shell, int Error) {
    // Shown as it is: a path is no format.
    MessageBox(Utf8ToCp437Lossy("Unable to run the shell " + Shell + ": " + std::strerror(Error)),
               mfError | mfOKButton);
}

}  // namespace

void TApplication::DosShell() {
    const std::string Shell = ShellCommand();
    // Found before the screen goes, where that can be seen; an exec that fails all the
    // same is reported once the screen is back.
    if (int Problem = ShellProblem(Shell)) {
        ShellError(Shell, Problem);
        return;
    }
    Suspend();
    WriteShellMsg();
    const int Error = ExecShell();
    Resume();
    if (Error) ShellError(Shell, Error);
}
