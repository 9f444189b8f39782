/*
 * Builds the progress box and keeps it on the desktop while work runs outside the event loop. The
 * desktop takes over the box on insertion, and TShownWorkingBox keeps plain pointers to it and to
 * its two progress lines. Those lines are created by the first ShowProgress and reused by later
 * calls. Once Close has run, or if no box was ever shown, ShowProgress does nothing.
 */
#include "common/working_box.h"

#include "common/resources.h"
#include "platform/dialogs/static_text.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"

std::unique_ptr<TDialog> NewWorkingBox(std::string_view Text) {
    if (Text.size() > 255) Text = Text.substr(0, 255);
    const int L = static_cast<int>(Text.size());
    const int W = L + 4 <= 40 ? 40 : L + 4;
    // A text of 10 characters gives a box 40 wide and X = 20 - 5 - 1 = 14; its field covers
    // columns 14 to 24, one more than the text needs.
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
    // The lines lie inside the box, so their pointers must not outlast it.
    Lines[0] = Lines[1] = nullptr;
}

// Two columns stay free on each side: a box 40 wide leaves 36.
int TShownWorkingBox::ProgressWidth() const { return Box ? Box->Size.X - 4 : 0; }

void TShownWorkingBox::ShowProgress(std::string_view First, std::string_view Second) {
    if (!Box || Box->Owner != Desk) return;
    const int W = ProgressWidth();
    const std::string_view Texts[2] = {First, Second};
    bool Changed = false;
    for (int I = 0; I < 2; ++I) {
        std::string Shown(Texts[I]);
        // With W at 36, a longer line that starts with "..." becomes "..." and its last 33
        // characters, and other long lines keep their first 36.
        if (int(Shown.size()) > W) {
            // "..." and the end of the line: a path keeps the folder being read.
            Shown = Shown.starts_with("...") && W > 3 ? "..." + Shown.substr(Shown.size() - size_t(W - 3))
                                                      : Shown.substr(0, size_t(W));
        }
        if (!Lines[I]) {
            // Under the centred text, one column in from the frame's inner edge.
            Lines[I] = Box->Insert(std::make_unique<TStaticText>(TRect(2, 4 + I, 2 + W, 5 + I), Shown));
            Changed = true;
        } else if (Lines[I]->Text != Shown) {
            Lines[I]->Text = std::move(Shown);
            Lines[I]->DrawView();
            Changed = true;
        }
    }
    // Lines that stayed the same cause no screen update, so repeated calls with equal text cost
    // little.
    if (Changed && TProgram::Application) TProgram::Application->UpdateScreen();
}
