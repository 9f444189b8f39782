/*
 * Shows the free memory as one right-aligned figure: Update compares a fresh reading with the one
 * last drawn, and Draw takes its own reading and records it in ShownFree for the next comparison.
 */
#include "app/detail/memory_view.h"

#include <utility>

#include "host/system.h"

TMemoryView::TMemoryView(const TRect& Bounds, TMemorySource ASource) : TView(Bounds), Source(std::move(ASource)) {
    EventMask = 0;
}

TMemoryView::TMemorySource TMemoryView::DefaultSource() {
    return [] { return MemAvail(); };
}

void TMemoryView::Update() {
    if (Source() != ShownFree) DrawView();
}

void TMemoryView::Draw() {
    ShownFree = Source();
    const uint8_t Color = static_cast<uint8_t>(GetColor(2));
    TDrawBuffer B;
    B.MoveChar(0, ' ', Color, Size.X);
    B.MoveStr(0, FreeMemoryText(ShownFree, Size.X), Color);
    WriteLine(0, 0, Size.X, 1, B);
}

std::string FreeMemoryText(int64_t Bytes, int Width) {
    std::string Text = std::to_string(Bytes);
    static constexpr char Units[] = {'K', 'M', 'G', 'T'};
    // In 9 columns 1234567890 is one digit too long, so it is divided once and shown as 1205632K
    // after one space; a negative amount is not scaled.
    for (size_t I = 0; I < sizeof Units && Bytes >= 0 && static_cast<int>(Text.size()) > Width; ++I) {
        Bytes /= 1024;
        Text = std::to_string(Bytes) + Units[I];
    }
    if (static_cast<int>(Text.size()) < Width) Text.insert(0, Width - Text.size(), ' ');
    return Text;
}
