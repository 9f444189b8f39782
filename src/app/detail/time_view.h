// The clock at the right end of the menu-bar line. The application calls Update on
// every idle pass; the view redraws only when the second has changed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/system.h"
#include "platform/views/view.h"

class TTimeView : public TView {
public:
    // The source of the time of day; the host's clock unless a test gives its own.
    using TClock = std::function<TTimeOfDay()>;

    explicit TTimeView(const TRect& Bounds, TClock AClock = GetTime);

    struct TShownTime {
        uint16_t Hour, Minute, Second;
    };

    uint8_t IntervalSecs = 1;
    // All bits set, so that the first update always draws.
    TShownTime ShownTime{0xFFFF, 0xFFFF, 0xFFFF};
    std::string ShownText;  // at most 10 characters

    // "hh:mm:ss", each part two digits.
    virtual std::string FormatClockText(uint16_t Hour, uint16_t Minute, uint16_t Second);
    // Reads the clock and redraws when IntervalSecs seconds have passed (counted on the
    // seconds only, as unsigned 16-bit numbers).
    virtual void Update();
    void Draw() override;
    // Keeps the size it was built with: a terminal made narrower than the view and
    // wide again must not leave it squeezed.
    void SizeLimits(TPoint& Min, TPoint& Max) override { Min = Max = Size; }

private:
    TClock Clock;
};
