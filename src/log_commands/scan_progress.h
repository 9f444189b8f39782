// The progress box of Log Disk: while a drive is read it counts the folders and files
// read so far and shows the folder being read, and Esc offers to give up the scan.
//
// Everything runs on the scanning thread between directories, as no event loop runs
// during the scan: every RedrawMs of the terminal's clock (the first time RedrawMs
// after the box went up) the box is redrawn (only when its lines
// changed) and the terminal is looked at for Esc; other input waits for the end of the
// scan, so no other key does anything during it. Esc asks "Stop reading the drive?";
// OK throws TScanAbandoned, Cancel goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/drive_scan.h"
#include "catalog/scan_notes.h"
#include "common/working_box.h"

class TScanProgressBox : public TScanObserver {
public:
    static constexpr int RedrawMs = 200;

    // What the scan could not take whole goes on to Notes, to be told once it ends.
    TScanProgressBox(std::string_view Text, TScanNotes& ANotes);

    void DirectoryCut(std::string_view DosPath, size_t Entries, size_t Kept) override {
        Notes.DirectoryCut(DosPath, Entries, Kept);
    }
    void TooDeep(std::string_view DosPath) override { Notes.TooDeep(DosPath); }
    void NoMemory(std::string_view DosPath) override { Notes.NoMemory(DosPath); }
    void DirectoryRead(std::string_view DosPath, const TScanCounts& Counts) override;
    void ScanEnded(const TScanCounts& Counts) override;

    // Takes the box off the screen.
    void Close() { Box.Close(); }

private:
    void Show(std::string_view DosPath, const TScanCounts& Counts);
    // Esc waiting in the terminal: asks, and throws TScanAbandoned on OK.
    void CheckForEsc();

    TScanNotes& Notes;
    TShownWorkingBox Box;
    int64_t Next = 0;  // the terminal's clock, in milliseconds
};
