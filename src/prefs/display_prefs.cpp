#include "prefs/display_prefs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/name_match.h"
#include "common/commands.h"
#include "common/resources.h"
#include "listing/display_settings.h"
#include "platform/dialogs/dialog.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"

void RunDisplayPrefs() {
    if (auto Dialog = GetResource<TDialog>("DisplayPref")) EditDisplaySettings(std::move(Dialog));
}

uint16_t EditDisplaySettings(std::unique_ptr<TDialog> Dialog) {
    TProgram* App = TProgram::Application;
    if (!Dialog || !App) return cmCancel;
    const std::string OldMask(DisplaySettings.FileMask.Text());
    // The dialog reads and writes as many bytes as its controls hold; the block takes
    // no more than its own 25, whatever dialog the resource file carries.
    std::vector<uint8_t> Record(std::max(Dialog->DataSize(), sizeof(TDisplaySettings)));
    std::memcpy(Record.data(), &DisplaySettings, sizeof(TDisplaySettings));
    const uint16_t Result = App->ExecuteDialog(std::move(Dialog), Record.data());
    if (Result == cmCancel) return Result;
    std::memcpy(&DisplaySettings, Record.data(), sizeof(TDisplaySettings));
    if (Result != cmOK) return Result;

    std::string Mask(DisplaySettings.FileMask.Text());
    UpcaseText(Mask);
    std::memcpy(DisplaySettings.FileMask.Chars, Mask.data(), Mask.size());
    const uint16_t OldHidden = HiddenAttrMask;
    HiddenAttrMask = DisplaySettings.ShowHidden ? HiddenAttrsShown : HiddenAttrsDefault;
    // Showing or hiding hidden entries refills the lists as a new mask does, so that
    // the open lists show the change at once.
    const bool Refill = Mask != OldMask || HiddenAttrMask != OldHidden;
    Message(App->DeskTop, evBroadcast, Refill ? cmRefreshFiles : cmResortFiles, nullptr);
    return Result;
}
