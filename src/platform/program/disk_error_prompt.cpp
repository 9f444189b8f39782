#include "platform/program/disk_error_prompt.h"

#include <vector>

#include "platform/program/program.h"
#include "platform/terminal/event.h"

namespace {

constexpr std::string_view RetryKey = "Enter";
constexpr std::string_view RetryText = " Retry";
constexpr std::string_view CancelKey = "Esc";
constexpr std::string_view CancelText = " Cancel";

struct TPromptLayout {
    int RetryFrom = 0, RetryTo = 0;    // columns of "Enter Retry"
    int CancelFrom = 0, CancelTo = 0;  // columns of "Esc Cancel"
};

// Writes the prompt into Line (the whole width) and says where its choices are.
TPromptLayout DrawPrompt(std::vector<TCell>& Line, char Drive, TDiskErrorColors Colors) {
    // X is both the write position and the source of the click ranges. For drive A on 80 columns
    // the message and its margins take 36 cells, so Retry spans columns 36 to 46 and Cancel 50 to
    // 59; each To is one past the last cell.
    TPromptLayout L;
    int X = 0;
    const int W = static_cast<int>(Line.size());
    auto Put = [&](std::string_view Text, uint8_t Attr) {
        for (char C : Text) {
            // Text past the right edge is dropped and X stops at W, so a choice that did not fit
            // at all gets an empty range and cannot be clicked.
            if (X >= W) return;
            Line[static_cast<size_t>(X++)] = TCell{static_cast<uint8_t>(C), Attr};
        }
    };
    for (auto& C : Line) C = TCell{' ', Colors.Normal};
    Put(" " + DiskErrorText(Drive) + "   ", Colors.Normal);
    L.RetryFrom = X;
    Put(RetryKey, Colors.Key);
    Put(RetryText, Colors.Normal);
    L.RetryTo = X;
    Put("   ", Colors.Normal);
    L.CancelFrom = X;
    Put(CancelKey, Colors.Key);
    Put(CancelText, Colors.Normal);
    L.CancelTo = X;
    return L;
}

}  // namespace

std::string DiskErrorText(char Drive) { return std::string("Cannot read the disk in drive ") + Drive + ":"; }

TCriticalAction RunDiskErrorPrompt(char Drive, TScreenBuffer& Screen, TTerminalBackend& Backend,
                                   TDiskErrorColors Colors) {
    const int Y = Screen.Height() - 1;
    if (Y < 0 || Screen.Width() <= 0) return TCriticalAction::Fail;
    const std::span<const TCell> Row = Screen.Row(Y);
    const std::vector<TCell> Saved(Row.begin(), Row.end());
    const bool CursorWasVisible = Screen.CursorVisible;

    std::vector<TCell> Line(Saved.size());
    const TPromptLayout Layout = DrawPrompt(Line, Drive, Colors);
    Screen.Put(0, Y, Line);
    Screen.CursorVisible = false;
    Backend.Flush(Screen);

    TCriticalAction Answer = TCriticalAction::Fail;
    for (bool Done = false; !Done;) {
        TEvent E;
        if (!Backend.GetEvent(E, 1000)) continue;
        if (E.What == evKeyDown) {
            switch (E.KeyDown.KeyCode) {
                case kbEnter:
                    Answer = TCriticalAction::Retry;
                    Done = true;
                    break;
                case kbEsc:
                    Answer = TCriticalAction::Fail;
                    Done = true;
                    break;
                default:
                    switch (E.KeyDown.CharCode()) {
                        case 'r':
                        case 'R':
                            Answer = TCriticalAction::Retry;
                            Done = true;
                            break;
                        case 'c':
                        case 'C':
                            Answer = TCriticalAction::Fail;
                            Done = true;
                            break;
                        default:
                            break;
                    }
            }
        } else if (E.What == evMouseDown && E.Mouse.Where.Y == Y) {
            const int X = E.Mouse.Where.X;
            if (X >= Layout.RetryFrom && X < Layout.RetryTo) {
                Answer = TCriticalAction::Retry;
                Done = true;
            } else if (X >= Layout.CancelFrom && X < Layout.CancelTo) {
                Answer = TCriticalAction::Fail;
                Done = true;
            }
        }
    }

    // The screen may have been resized meanwhile; put back only what still fits.
    if (Y < Screen.Height()) Screen.Put(0, Y, Saved);
    Screen.CursorVisible = CursorWasVisible;
    Backend.Flush(Screen);
    return Answer;
}

TDiskErrorPromptGuard InstallDiskErrorPrompt(TProgram& App) {
    TProgram* Program = &App;
    // The lambda keeps a plain pointer, so App must outlive the installed handler.
    auto Previous = SetCriticalErrorHandler([Program](char Drive) {
        // The status line's normal and shortcut colours (application entries 2 and 4).
        std::string_view Palette = Program->CurrentPalette();
        TDiskErrorColors Colors;
        // Palette entries count from 1, so entries 2 and 4 are bytes 1 and 3; a shorter palette
        // leaves the default colours.
        if (Palette.size() >= 4) {
            Colors.Normal = static_cast<uint8_t>(Palette[1]);
            Colors.Key = static_cast<uint8_t>(Palette[3]);
        }
        return RunDiskErrorPrompt(Drive, Program->Screen(), Program->Terminal(), Colors);
    });
    return TDiskErrorPromptGuard(std::move(Previous));
}
