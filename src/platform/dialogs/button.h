// TButton: a push button that sends its command.
//
//  - Pressing: a click inside it, its hot letter (Alt+letter, or the plain letter when
//    the focused control leaves it), Space while it has the focus, or Enter anywhere in
//    the dialog while it is the default button (the dialog broadcasts cmDefault).
//  - A press first broadcasts cmRecordHistory (input lines record their texts), then
//    puts its command into the event queue (info: the button), or with bfBroadcast
//    broadcasts the command to its owner instead.
//  - Default: the bfDefault button is the default, except while another button has the
//    focus, which then takes the default (cmGrabDefault / cmReleaseDefault).
//  - A button whose command is disabled is shown dimmed and cannot be pressed; it
//    follows the command set on cmCommandSetChanged.
//  - Drawn as a body with a shadow on its right column and bottom row; pressed by the
//    mouse, the body moves into the shadow.
// Palette: normal, default, selected and disabled text, normal, default and selected
// hot letter, shadow.
// Stored form (type 12): the view's, then the title with its length byte, the command
// (word), the flags (byte) and whether it is the default now (byte).
#pragma once

#include <string>
#include <string_view>

#include "platform/views/view.h"

enum : uint8_t {
    bfNormal = 0x00,
    bfDefault = 0x01,
    bfLeftJust = 0x02,
    bfBroadcast = 0x04,
};

class TButton : public TView {
public:
    static const TStreamRec RButton;

    TButton(const TRect& Bounds, std::string_view ATitle, uint16_t ACommand, uint8_t AFlags);
    explicit TButton(TStream& S);

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    TPalette GetPalette() const override;
    void SetState(uint16_t AState, bool Enable) override;

    // Sends the command as a press does.
    virtual void Press();
    void DrawState(bool Down);
    void MakeDefault(bool Enable);

    const TStreamRec* StreamRec() const override { return &RButton; }
    void Store(TStream& S) const override;

    std::string Title;
    uint16_t Command = 0;
    uint8_t Flags = bfNormal;
    bool AmDefault = false;
};
