/*
 * Shows the time of day as text that Update makes and stores and Draw only paints, so a repaint
 * between two updates shows the stored time without reading the clock.
 */
#include "app/detail/time_view.h"

#include <cstdio>
#include <utility>

TTimeView::TTimeView(const TRect& Bounds, TClock AClock) : TView(Bounds), Clock(std::move(AClock)) { EventMask = 0; }

std::string TTimeView::FormatClockText(uint16_t Hour, uint16_t Minute, uint16_t Second) {
    char Text[24];
    std::snprintf(Text, sizeof Text, "%02u:%02u:%02u", unsigned{Hour}, unsigned{Minute}, unsigned{Second});
    return std::string(Text).substr(0, 10);
}

void TTimeView::Update() {
    const TTimeOfDay Now = Clock();
    // The cast wraps a step back: from 59 to 0 the difference is 65477, so the new minute is drawn
    // at once.
    if (static_cast<uint16_t>(Now.Second - ShownTime.Second) < IntervalSecs) return;
    ShownTime = {Now.Hour, Now.Minute, Now.Second};
    ShownText = FormatClockText(Now.Hour, Now.Minute, Now.Second);
    DrawView();
}

void TTimeView::Draw() {
    const uint8_t Color = static_cast<uint8_t>(GetColor(2));
    TDrawBuffer B;
    B.MoveChar(0, ' ', Color, Size.X);
    B.MoveStr(0, ShownText, Color);
    WriteLine(0, 0, Size.X, 1, B);
}
