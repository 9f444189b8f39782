#include "search/detail/results_window.h"

#include <algorithm>
#include <string>

#include "host/code_page.h"
#include "platform/views/scrollbar.h"
#include "search/walk/search_logs.h"

// The list is 48 columns wide: the line that ends a cut list shows whole.
static_assert(CutShortLine.size() <= 48);

TPalette TResultsListBox::GetPalette() const {
    static constexpr char Palette[] = {6, 6, 7, 6, 1};
    return {Palette, sizeof Palette};
}

namespace {

// The detail of the focused line, on the window's bottom frame line; hidden while the
// focused line has none, so the frame shows there as ever.
class TResultDetailLine : public TView {
public:
    TResultDetailLine(const TRect& Bounds, std::unique_ptr<TLineDetails> ADetails, TListBox& AList)
        : TView(Bounds), Details(std::move(ADetails)), List(AList) {
        GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
        EventMask = evIdle | evBroadcast;
    }
    const TStreamRec* StreamRec() const override { return nullptr; }

    void Draw() override {
        const auto Color = static_cast<uint8_t>(GetColor(6));
        TDrawBuffer B;
        B.MoveChar(0, ' ', Color, Size.X);
        B.MoveStr(0, Text, Color, Size.X);
        WriteLine(0, 0, int(std::min<size_t>(Text.size(), size_t(Size.X))), 1, B);
    }
    void HandleEvent(TEvent& Event) override {
        TView::HandleEvent(Event);
        if (Event.What != evIdle || List.Focused == Line) return;
        Line = List.Focused;
        Text.clear();
        if (auto D = Details->At(Line)) {
            std::string_view Name = D->RealPath;
            if (D->Hit) Name = Name.substr(Name.rfind('/') + 1);
            Text = " " + Utf8ToCp437Lossy(Name, char(0xFE));
            if (D->Hit && D->FullSize > 2147483647u) Text += "  " + std::to_string(D->FullSize) + " bytes";
            Text += " ";
            // Between the frame's corners and its left icon.
            const size_t Room = size_t(std::max(Owner ? Owner->Size.X - 4 : Size.X, 2));
            if (Text.size() > Room) Text = Text.substr(0, Room - 1) + char(0xAF);
        }
        // Only as wide as the text: the frame shows on either side.
        GrowTo(std::max<int>(1, int(Text.size())), 1);
        if (Text.empty())
            Hide();
        else
            Show();
        DrawView();
    }

private:
    std::unique_ptr<TLineDetails> Details;
    TListBox& List;
    int Line = -1;
    std::string Text;
};

}  // namespace

std::unique_ptr<TWindow> NewResultsWindow(std::unique_ptr<TLineCollection> Lines,
                                          std::unique_ptr<TLineDetails> Details) {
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
    TResultsListBox* Shown = W->Insert(std::move(List));
    if (Details && !Details->Empty()) {
        auto Line = std::make_unique<TResultDetailLine>(TRect(2, 19, 48, 20), std::move(Details), *Shown);
        Line->Hide();
        W->Insert(std::move(Line));
    }
    return W;
}
