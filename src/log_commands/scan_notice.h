// The notice Log Disk shows after a scan that could not take every folder whole, before
// it offers the save: how many folders held more entries than a catalogue directory
// takes, how many lie too deep for a DOS path (their contents not catalogued), and the
// first of each.
#pragma once

#include <string>

#include "catalog/scan_notes.h"

// The notice's text; empty when the scan took every folder whole.
std::string ScanNoticeText(const TScanNotes& Notes);
// Shows the text in an information box as large as it needs (within the desktop), with
// an OK button; nothing when it is empty.
void ShowScanNotice(const TScanNotes& Notes);
