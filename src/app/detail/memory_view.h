// The free-memory figure at the right end of the status line. The application calls
// Update on every idle pass; the view redraws only when the amount has changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/views/view.h"

class TMemoryView : public TView {
public:
    // The source of the free amount in bytes; the host's unless a test gives its own.
    using TMemorySource = std::function<int64_t()>;

    explicit TMemoryView(const TRect& Bounds, TMemorySource ASource = DefaultSource());

    // Today's memories do not fit 32 bits, so the amount is kept in 64.
    int64_t ShownFree = 0;

    void Update();
    void Draw() override;
    // Keeps the size it was built with: a terminal made narrower than the view and
    // wide again must not leave it squeezed.
    void SizeLimits(TPoint& Min, TPoint& Max) override { Min = Max = Size; }

    static TMemorySource DefaultSource();

private:
    TMemorySource Source;
};

// Bytes in decimal, right-aligned in Width columns. An amount with more digits than
// Width is shown in K, M, G or T (powers of 1024, rounded down), the first that fits,
// so the figure is never cut and never wrong.
std::string FreeMemoryText(int64_t Bytes, int Width);
