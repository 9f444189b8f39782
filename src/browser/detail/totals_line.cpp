#include "browser/detail/totals_line.h"

#include "common/commands.h"
#include "platform/core/format_str.h"

TTotalsLine::TTotalsLine(const TRect& Bounds) : TView(Bounds) {
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    EventMask = evBroadcast;
}

std::string TTotalsLine::GetText() const {
    // The platform's %d is 32 bits wide; the byte sum is not.
    return FormatStr("%s bytes in %d files", std::to_string(Bytes), Files);
}

void TTotalsLine::Draw() {
    // No palette of its own: entry 6 is the owner window's.
    const auto Color = static_cast<uint8_t>(GetColor(6));
    TDrawBuffer B;
    B.MoveChar(0, ' ', Color, Size.X);
    B.MoveStr(0, GetText(), Color, Size.X);
    WriteLine(0, 0, Size.X, 1, B);
}

void TTotalsLine::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    if (Event.What == evBroadcast && Event.Message.Command == cmTotalsChanged && Event.Message.InfoPtr) {
        const auto& Totals = *static_cast<const TFileTotals*>(Event.Message.InfoPtr);
        Bytes = Totals.Bytes;
        Files = Totals.Files;
        DrawView();
    }
}
