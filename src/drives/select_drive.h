// The "Select Drive" dialog, run before a drive is catalogued.
//
// 1. Lists the drives present (GetDriveList); with none, shows message 10011 in an
//    error box and gives a space.
// 2. Focuses the line of the current drive (the first line when it is not listed).
// 3. OK, Enter, Space or a double click on a line give that line's drive letter;
//    Cancel, Esc or the close icon give a space.
// Everything is probed afresh at each call; nothing is kept.
#pragma once

char SelectDrive();
