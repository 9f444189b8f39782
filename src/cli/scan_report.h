// What beltrix-log scan tells on standard error while it reads a drive: one line for
// each directory the catalogue could not take whole (cut to the entries a collection
// takes, or too deep for a DOS path), and, when standard error is a
// terminal, a line of progress (the counts and the folder being read) rewritten in
// place a few times a second and cleared at the end, so that scripts and redirected
// output see only the warnings.
#pragma once

#include <chrono>
#include <string_view>

#include "catalog/drive_scan.h"
#include "catalog/scan_notes.h"

// Entries lost for want of memory are noted (TScanNotes), to fail the scan at its end.
class TScanReport : public TScanNotes {
public:
    static constexpr int RedrawMs = 200;

    // ShowProgress: draw the progress line (it is drawn only on a terminal anyway).
    explicit TScanReport(bool ShowProgress);
    ~TScanReport() override { Clear(); }

    void DirectoryCut(std::string_view DosPath, size_t Entries, size_t Kept) override;
    void TooDeep(std::string_view DosPath) override;
    void DirectoryRead(std::string_view DosPath, const TScanCounts& Counts) override;
    void ScanEnded(const TScanCounts&) override { Clear(); }

private:
    // Wipes the progress line, if one is shown.
    void Clear();

    bool Progress;
    bool Shown = false;
    std::chrono::steady_clock::time_point Next{};
};
