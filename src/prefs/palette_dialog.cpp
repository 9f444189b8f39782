#include "prefs/palette_dialog.h"

#include <array>
#include <memory>

#include "common/commands.h"
#include "platform/dialogs/button.h"
#include "platform/program/message_box.h"
#include "platform/program/program.h"
#include "prefs/detail/app_palette.h"
#include "prefs/detail/plain_file.h"

TPaletteDialog::TPaletteDialog()
    : TFileDialog("*.PAL", "Select Color", "~P~alette Name", fdOpenButton, PaletteHistory),
      SavedPalette(PaletteInUse()) {
    Insert(std::make_unique<TButton>(TRect(35, 10, 46, 12), "Pre~v~iew", cmPreview, bfNormal));
    // The new button took the focus; back to the first control, the name line.
    SelectNext(false);
}

void TPaletteDialog::HandleEvent(TEvent& Event) {
    if (Event.What == evCommand && Event.Message.Command == cmPreview) LoadPalette();
    TFileDialog::HandleEvent(Event);
    if (Event.What == evCommand && Event.Message.Command == cmPreview) ClearEvent(Event);
}

bool TPaletteDialog::Valid(uint16_t Command) {
    const bool Result = TFileDialog::Valid(Command);
    // Open, and a double click on the file list (which arrives as cmOK), load only a
    // name the file dialog accepts: a wildcard or a directory lists the files there
    // instead of failing to load them.
    if ((Command == cmFileOpen || Command == cmOK) && Result) LoadPalette();
    if (Command == cmCancel) UsePalette(SavedPalette);
    return Result;
}

bool TPaletteDialog::LoadPalette() {
    const std::string Name = GetFileName();
    std::array<uint8_t, MaxPaletteFile> Bytes{};
    size_t Got = 0;
    bool Read = false;
    {
        TPlainFile F(Name, StreamMode::OpenRead);
        if (F.Status == stOk) {
            Got = F.ReadUpTo(Bytes);
            Read = F.Status == stOk;
        }
    }
    if (!Read) {
        MessageBox("Unable to load " + Name, mfError | mfOKButton);
        return false;
    }
    Palette.assign(reinterpret_cast<const char*>(Bytes.data()), Got);
    UsePalette(Palette);
    return true;
}

void RunColors() {
    if (TProgram* App = TProgram::Application) App->ExecuteDialog(std::make_unique<TPaletteDialog>(), nullptr);
}
