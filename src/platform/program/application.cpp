#include "platform/program/application.h"

#include <cstdio>

#include "host/system.h"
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

int TApplication::ExecShell() { return RunShell(); }

void TApplication::DosShell() {
    Suspend();
    WriteShellMsg();
    ExecShell();
    Resume();
}
