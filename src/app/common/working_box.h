// The progress box: a small dialog that stands on the desktop while a long operation
// runs. The caller inserts it into the desktop (not modally), does its work without
// returning to the event loop, and then destroys the box, which takes it off the screen.
#pragma once

#include <memory>
#include <string_view>

#include "platform/dialogs/dialog.h"

// A box 7 lines high, at least 40 columns wide (the text and 4 more when longer),
// titled with string 10001, centred in its owner, neither movable nor closable, with
// Text (at most 255 characters) centred on its fourth line.
std::unique_ptr<TDialog> NewWorkingBox(std::string_view Text);
