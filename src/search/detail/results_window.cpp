#include "search/detail/results_window.h"

#include "platform/views/scrollbar.h"
#include "search/walk/search_logs.h"

// The list is 48 columns wide: the line that ends a cut list shows whole.
static_assert(CutShortLine.size() <= 48);

TPalette TResultsListBox::GetPalette() const {
    static constexpr char Palette[] = {6, 6, 7, 6, 1};
    return {Palette, sizeof Palette};
}

std::unique_ptr<TWindow> NewResultsWindow(std::unique_ptr<TLineCollection> Lines) {
    auto W = std::make_unique<TWindow>(TRect(0, 0, 50, 20), "Search Results", wnNoNumber);
    W->Options |= ofCentered | ofTileable;

    auto Bar = std::make_unique<TScrollBar>(TRect(49, 1, 50, 19));
    Bar->Options |= ofPostProcess;
    Bar->GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
    TScrollBar* VBar = W->Insert(std::move(Bar));

    auto List = std::make_unique<TResultsListBox>(TRect(1, 1, 49, 19), 1, VBar);
    List->Options |= ofPostProcess;
    List->GrowMode = gfGrowHiX | gfGrowHiY;
    List->NewList(std::move(Lines));
    W->Insert(std::move(List));
    return W;
}
