// Message boxes and the one-line input box.
//
//  - MessageBox shows Msg (wrapped, as TStaticText shows it) in a 40x9 box centred on
//    the desktop (a text that needs more than its four lines makes the box wider, up to
//    the desktop's width, and then taller, so that a long name or reason shows whole),
//    titled by its kind, with the buttons the flags name in the order Yes,
//    No, OK, Cancel, centred on the bottom line; the first button has the focus, so
//    Enter presses it. Returns the command of the button pressed (cmYes, cmNo, cmOK,
//    cmCancel); Esc and the close icon give cmCancel.
//  - The Params overload fills Msg's "%d"/"%s" fields first (FormatStr).
//  - The box runs modally on the application's desktop (on the application when it has
//    no desktop); without an application nothing is shown and the result is cmCancel.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/core/format_str.h"
#include "platform/core/objects.h"

enum : uint16_t {
    // Kinds (the title of the box).
    mfWarning = 0x0000,
    mfError = 0x0001,
    mfInformation = 0x0002,
    mfConfirmation = 0x0003,
    // Buttons.
    mfYesButton = 0x0100,
    mfNoButton = 0x0200,
    mfOKButton = 0x0400,
    mfCancelButton = 0x0800,
    mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
    mfOKCancel = mfOKButton | mfCancelButton,
};

uint16_t MessageBox(std::string_view Msg, uint16_t Options);
uint16_t MessageBox(std::string_view Format, std::initializer_list<FormatArg> Params, uint16_t Options);
// The same in the given bounds (relative to the desktop).
uint16_t MessageBoxRect(const TRect& R, std::string_view Msg, uint16_t Options);

// A box with a labelled input line of at most Limit characters, an OK and a Cancel
// button; Text is shown first and replaced by what the user typed unless the box was
// cancelled. Returns the ending command.
uint16_t InputBox(std::string_view Title, std::string_view ALabel, std::string& Text, int Limit);
uint16_t InputBoxRect(const TRect& R, std::string_view Title, std::string_view ALabel, std::string& Text, int Limit);
