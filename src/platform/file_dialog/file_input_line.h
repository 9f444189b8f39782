// The file dialog's name line. While the user is elsewhere in the dialog (the list has
// the focus) it follows the focused entry: a file's name, or a directory's name with
// "\" and the dialog's mask, so that Enter opens the file or lists the directory.
// Stored form (type 60): the input line's.
#pragma once

#include "platform/dialogs/input_line.h"

class TFileInputLine : public TInputLine {
public:
    static const TStreamRec RFileInputLine;

    TFileInputLine(const TRect& Bounds, int AMaxLen);
    explicit TFileInputLine(TStream& S);

    void HandleEvent(TEvent& Event) override;

    const TStreamRec* StreamRec() const override { return &RFileInputLine; }
};
