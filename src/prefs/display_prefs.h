// The display-preferences command: the "DisplayPref" dialog of the resource file over
// the whole DisplaySettings block, in tab order: file mask, show hidden, sort key,
// descending, letter case, columns (the screen mode is left to the Screen Lines
// command). On OK, in order:
//  1. FileMask is upper-cased (a..z only);
//  2. HiddenAttrMask becomes 24 while hidden entries are shown, else 30;
//  3. cmRefreshFiles goes to the desktop when the mask differs from the one before
//     (bytes and length) or HiddenAttrMask changed, else cmResortFiles, so every file
//     list fills or sorts again.
// Cancel, and a missing dialog, change nothing.
#pragma once

#include <cstdint>
#include <memory>

class TDialog;

// cmDisplayPrefs (120).
void RunDisplayPrefs();

// The steps above with Dialog; returns the command the dialog ended with (cmCancel
// when there was none to run).
uint16_t EditDisplaySettings(std::unique_ptr<TDialog> Dialog);
