// TDialog: a window for modal dialogs and their controls.
//
//  - Moves and closes but does not grow or zoom; has no number; grey by default.
//  - Esc puts cmCancel, Enter broadcasts cmDefault (the default button answers) -- both
//    only when the focused control left the key alone.
//  - While modal, the commands cmOK, cmCancel, cmYes and cmNo end it with that command.
//  - Valid(cmCancel) is always true: cancelling never asks the controls.
//  - Data record: the records of its controls, in insertion order (TGroup).
// Palette: 32 entries into the gray, blue or cyan dialog band of the application.
// Stored form (type 10): the window's.
#pragma once

#include "platform/views/window.h"

// Dialog palettes (TWindow::Palette of a dialog).
enum : int16_t { dpBlueDialog = 0, dpCyanDialog = 1, dpGrayDialog = 2 };

class TDialog : public TWindow {
public:
    static const TStreamRec RDialog;

    TDialog(const TRect& Bounds, std::string_view ATitle);
    explicit TDialog(TStream& S);

    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    bool Valid(uint16_t Command) override;

    const TStreamRec* StreamRec() const override { return &RDialog; }
};

// Registers the stream types of dialogs and their controls: dialog, input line, button,
// cluster, radio buttons, check boxes, list box, static text, label, history.
void RegisterDialogs();
