// The progress box: a small dialog that stands on the desktop while a long operation
// runs. The caller inserts it into the desktop (not modally), does its work without
// returning to the event loop, and then destroys the box, which takes it off the screen.
#pragma once

#include <memory>
#include <string_view>

#include "platform/dialogs/dialog.h"

class TStaticText;

// A box 7 lines high, at least 40 columns wide (the text and 4 more when longer),
// titled with string 10001, centred in its owner, neither movable nor closable, with
// Text (at most 255 characters) centred on its fourth line.
std::unique_ptr<TDialog> NewWorkingBox(std::string_view Text);

// A progress box on the application's desktop for as long as this lives (or until
// Close). It is sent to the terminal at once: the work that follows runs without
// returning to the event loop, which would otherwise be the one to draw it. Without an
// application or a desktop it shows nothing.
class TShownWorkingBox {
public:
    explicit TShownWorkingBox(std::string_view Text);
    ~TShownWorkingBox() { Close(); }
    TShownWorkingBox(const TShownWorkingBox&) = delete;
    TShownWorkingBox& operator=(const TShownWorkingBox&) = delete;

    // Takes the box off the desktop (once).
    void Close();

    // Shows two lines of progress under the text (the fifth and sixth lines of the
    // box), each cut to the box's width, and sends the changed cells to the terminal.
    // A line that starts with "..." is cut from the left, so its end stays in sight.
    void ShowProgress(std::string_view First, std::string_view Second);
    // Columns a progress line may take.
    int ProgressWidth() const;

private:
    TGroup* Desk = nullptr;
    TDialog* Box = nullptr;
    TStaticText* Lines[2] = {};
};
