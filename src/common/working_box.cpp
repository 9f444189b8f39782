#include "common/working_box.h"

#include "common/resources.h"
#include "platform/dialogs/static_text.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"

std::unique_ptr<TDialog> NewWorkingBox(std::string_view Text) {
    if (Text.size() > 255) Text = Text.substr(0, 255);
    const int L = static_cast<int>(Text.size());
    const int W = L + 4 <= 40 ? 40 : L + 4;
    const int X = W / 2 - L / 2 - 1;
    auto Box = std::make_unique<TDialog>(TRect(0, 0, W, 7), GetString(sWorkingTitle));
    Box->Options |= ofCentered;
    Box->Flags &= static_cast<uint8_t>(~(wfMove | wfClose));
    Box->Insert(std::make_unique<TStaticText>(TRect(X, 3, X + L + 1, 4), Text));
    return Box;
}

TShownWorkingBox::TShownWorkingBox(std::string_view Text) {
    TProgram* App = TProgram::Application;
    if (!App || !App->DeskTop) return;
    Desk = App->DeskTop;
    Box = Desk->Insert(NewWorkingBox(Text));
    App->UpdateScreen();
}

void TShownWorkingBox::Close() {
    if (Box && Box->Owner == Desk) Desk->Remove(Box);
    Box = nullptr;
}
