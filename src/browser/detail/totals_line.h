// The totals line of a browser window.
//
//  1. A file list that has finished a listing sends cmTotalsChanged to its own window
//     with a TFileTotals as info; the record lives only for that broadcast.
//  2. The window's TTotalsLine takes the two numbers, redraws, and leaves the event for
//     any other view that wants it.
//  3. The line shows "<bytes> bytes in <files> files" in the window's colour 6 (the
//     file list's normal text), "0 bytes in 0 files" until the first report.
// Sizes are summed in 64 bits: a directory of large files shows its true total.
#pragma once

#include <cstdint>
#include <string>

#include "browser/file_totals.h"
#include "platform/views/view.h"

class TTotalsLine : public TView {
public:
    // Not selectable, sees broadcasts only, follows the owner's right and bottom edges.
    explicit TTotalsLine(const TRect& Bounds);

    int64_t Bytes = 0;
    int32_t Files = 0;

    void Draw() override;
    void HandleEvent(TEvent& Event) override;
    // The text shown: "%d bytes in %d files", no grouping, plural also for 1.
    virtual std::string GetText() const;

    // Built in code by its window, never stored.
    const TStreamRec* StreamRec() const override { return nullptr; }
};
