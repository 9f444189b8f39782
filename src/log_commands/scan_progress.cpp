#include "log_commands/scan_progress.h"

#include "platform/program/message_box.h"
#include "platform/program/program.h"

#include <vector>

TScanProgressBox::TScanProgressBox(std::string_view Text, TScanNotes& ANotes) : Notes(ANotes), Box(Text) {
    if (TProgram::Application) Next = TProgram::Application->Terminal().NowMs() + RedrawMs;
}

void TScanProgressBox::DirectoryRead(std::string_view DosPath, const TScanCounts& Counts) {
    TProgram* App = TProgram::Application;
    if (!App) return;
    const int64_t Now = App->Terminal().NowMs();
    if (Now < Next) return;
    Next = Now + RedrawMs;
    Show(DosPath, Counts);
    CheckForEsc();
}

void TScanProgressBox::ScanEnded(const TScanCounts& Counts) { Show("", Counts); }

void TScanProgressBox::Show(std::string_view DosPath, const TScanCounts& Counts) {
    // A path too long for the line keeps its end, where the folder being read is.
    std::string Path(DosPath);
    if (int(Path.size()) > Box.ProgressWidth()) Path = "..." + Path;
    Box.ShowProgress(ScanCountsText(Counts), Path);
}

void TScanProgressBox::CheckForEsc() {
    TProgram* App = TProgram::Application;
    if (!App) return;
    bool Esc = false;
    TEvent E;
    // Input before an Esc goes with it, what follows it is left to the question; without
    // an Esc, the input waits for the end of the scan, as it would without this look.
    std::vector<TEvent> Typed;
    while (!Esc && App->TakeInput(E)) {
        Esc = E.What == evKeyDown && E.KeyDown.KeyCode == kbEsc;
        if (!Esc) Typed.push_back(E);
    }
    if (!Esc) {
        for (const TEvent& Kept : Typed) App->PutEvent(Kept);
        return;
    }
    if (MessageBox("Stop reading the drive?", mfConfirmation | mfOKButton | mfCancelButton) == cmOK)
        throw TScanAbandoned();
    App->UpdateScreen();
}
