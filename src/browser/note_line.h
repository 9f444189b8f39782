// The note line of a browser window, under its totals line: the note of the entry the
// window's focus is on (the window says which, NoteLine::Show), after the mark that the
// file lines give an entry with a note; blank for an entry without one. A note longer
// than the line ends with "»" in its last column.
#pragma once

#include <string>
#include <string_view>

#include "platform/views/view.h"

class TNoteLine : public TView {
public:
    // Not selectable, sees no events, follows the owner's right and bottom edges.
    explicit TNoteLine(const TRect& Bounds);

    // The note shown; empty for none. Redraws when it changed.
    void Show(std::string_view Note);
    const std::string& Note() const { return Text; }

    void Draw() override;

    // Built in code by its window, never stored.
    const TStreamRec* StreamRec() const override { return nullptr; }

private:
    std::string Text;
};
