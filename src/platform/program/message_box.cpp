#include "platform/program/message_box.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/static_text.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"

namespace {

// Indexed by the low two bits of Options, so the order must match the mf kinds 0 to 3.
constexpr std::string_view Titles[] = {"Warning", "Error", "Information", "Confirm"};

struct TButtonKind {
    uint16_t Flag;
    std::string_view Title;
    uint16_t Command;
};
// The order of this table is the order on screen, however the flags were combined.
constexpr TButtonKind ButtonKinds[] = {
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "O~K~", cmOK},
    {mfCancelButton, "Cancel", cmCancel},
};

// Where boxes run: the desktop, else the application itself.
TGroup* BoxOwner() {
    TProgram* App = TProgram::Application;
    if (!App) return nullptr;
    if (App->DeskTop) return App->DeskTop;
    return App;
}

TRect Centred(int W, int H) {
    TRect R(0, 0, W, H);
    // A 40x9 box on an 80x23 owner moves to column 20, row 7.
    if (TGroup* Owner = BoxOwner()) R.Move((Owner->Size.X - W) / 2, (Owner->Size.Y - H) / 2);
    return R;
}

// The box comes back with the command, so that its controls can be read.
TExecResult<TDialog> RunBox(std::unique_ptr<TDialog> D) {
    TGroup* Owner = BoxOwner();
    if (!Owner) return {cmCancel, std::move(D)};
    return Owner->ExecView(std::move(D));
}

}  // namespace

uint16_t MessageBoxRect(const TRect& R, std::string_view Msg, uint16_t Options) {
    auto D = std::make_unique<TDialog>(R, Titles[Options & 0x3]);
    D->Insert(std::make_unique<TStaticText>(TRect(3, 2, D->Size.X - 2, D->Size.Y - 3), Msg));
    std::vector<std::unique_ptr<TButton>> Buttons;
    int X = -2;
    for (const auto& Kind : ButtonKinds) {
        if (!(Options & Kind.Flag)) continue;
        Buttons.push_back(std::make_unique<TButton>(TRect(0, 0, 10, 2), Kind.Title, Kind.Command, bfNormal));
        X += Buttons.back()->Size.X + 2;
    }
    X = (D->Size.X - X) / 2;
    for (auto& B : Buttons) {
        const int W = B->Size.X;
        B->MoveTo(X, D->Size.Y - 3);
        D->Insert(std::move(B));
        X += W + 2;
    }
    D->SelectNext(false);
    return RunBox(std::move(D)).Command;
}

uint16_t MessageBox(std::string_view Msg, uint16_t Options) {
    // The text stands at (3, 2) and leaves two columns on the right and three lines below.
    constexpr int Beside = 5, Around = 5;
    const auto LinesAt = [&](int W) {
        return static_cast<int>(TStaticText::Layout(Msg, W - Beside, std::numeric_limits<int>::max()).size());
    };
    // Wide enough for the longest word (a path), where the desktop allows it.
    size_t Longest = 0;
    for (size_t At = 0, End; At < Msg.size(); At = End + 1) {
        End = std::min(Msg.find_first_of(" \r\n", At), Msg.size());
        Longest = std::max(Longest, End - At);
    }
    const TGroup* Owner = BoxOwner();
    const TPoint Room = Owner ? Owner->Size : TPoint{40, 9};
    int W = std::max(40, std::min(static_cast<int>(Longest) + Beside, Room.X));
    while (LinesAt(W) > 9 - Around && W < Room.X) ++W;
    const int H = std::clamp(LinesAt(W) + Around, 9, std::max(9, Room.Y));
    return MessageBoxRect(Centred(W, H), Msg, Options);
}

uint16_t MessageBox(std::string_view Format, std::initializer_list<FormatArg> Params, uint16_t Options) {
    // The filled text goes to the overload without Params, so a percent sign inside a parameter is
    // not expanded again.
    return MessageBox(FormatStrList(Format, Params), Options);
}

uint16_t InputBoxRect(const TRect& R, std::string_view Title, std::string_view ALabel, std::string& Text, int Limit) {
    auto D = std::make_unique<TDialog>(R, Title);
    const int X = 4 + CStrLen(ALabel);
    auto* Line = D->Insert(std::make_unique<TInputLine>(TRect(X, 2, D->Size.X - 3, 3), Limit));
    D->Insert(std::make_unique<TLabel>(TRect(2, 2, X, 3), ALabel, Line));
    D->Insert(std::make_unique<TButton>(TRect(D->Size.X - 24, D->Size.Y - 4, D->Size.X - 14, D->Size.Y - 2), "O~K~",
                                        cmOK, bfDefault));
    D->Insert(std::make_unique<TButton>(TRect(D->Size.X - 12, D->Size.Y - 4, D->Size.X - 2, D->Size.Y - 2), "Cancel",
                                        cmCancel, bfNormal));
    D->SelectNext(false);
    Line->SetText(Text);
    const auto [Result, Box] = RunBox(std::move(D));
    if (Result != cmCancel && Box) Text = Line->Text();
    return Result;
}

uint16_t InputBox(std::string_view Title, std::string_view ALabel, std::string& Text, int Limit) {
    return InputBoxRect(Centred(60, 8), Title, ALabel, Text, Limit);
}
