// A progress box for work that may take a while (saving, loading, searching): the box
// with its text goes up at once, as ever; a line of how far the work has come is
// added only once it has run ShowAfterMs, and redrawn at most every RedrawMs, so
// that short work looks as it always did and long work shows that it moves. Time is
// the terminal's clock; the work calls Due often and builds its line only when due.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/working_box.h"

class TWorkProgress {
public:
    static constexpr int ShowAfterMs = 500;
    static constexpr int RedrawMs = 200;

    explicit TWorkProgress(std::string_view Text);

    // Whether a new line is wanted now.
    bool Due();
    // Shows Line under the text (call it when Due said so).
    void Show(std::string_view Line) { Box.ShowProgress(Line, ""); }
    void Close() { Box.Close(); }

    // "1,234 of 56,789 KB" for bytes, "12 of 100 logs" for counted things.
    static std::string OfBytes(uint64_t Done, uint64_t Total);
    static std::string OfCount(uint64_t Done, uint64_t Total, std::string_view What);

private:
    TShownWorkingBox Box;
    int64_t Next = 0;
};
