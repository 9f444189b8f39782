// A window that echoes what is typed, on the ncursesw terminal, for the end-to-end test
// of the terminal layer (keys, mouse, drawing, restoring the terminal on the way out).
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/desktop.h"
#include "platform/window.h"

namespace {

class TEchoView : public TView {
public:
    explicit TEchoView(const TRect& R) : TView(R) {
        Options |= ofSelectable;
        EventMask |= evMouseDown;
        ShowCursor();
    }
    void Draw() override {
        TDrawBuffer B;
        uint8_t Color = static_cast<uint8_t>(GetColor(1));
        B.MoveChar(0, ' ', Color, Size.X);
        B.MoveStr(0, "Typed: " + Typed, Color, Size.X);
        WriteLine(0, 0, Size.X, 1, B);
        B.MoveChar(0, ' ', Color, Size.X);
        B.MoveStr(0, "Clicks: " + std::to_string(Clicks), Color, Size.X);
        WriteLine(0, 1, Size.X, 1, B);
        SetCursor(static_cast<int>(7 + Typed.size()), 0);
    }
    TPalette GetPalette() const override { return "\x06"; }
    void HandleEvent(TEvent& E) override {
        TView::HandleEvent(E);
        if (E.What == evKeyDown && E.KeyDown.CharCode() >= ' ') {
            Typed += static_cast<char>(E.KeyDown.CharCode());
            DrawView();
            ClearEvent(E);
        } else if (E.What == evMouseDown) {
            ++Clicks;
            DrawView();
            ClearEvent(E);
        }
    }

private:
    std::string Typed;
    int Clicks = 0;
};

class TDemoApp : public TApplication {
public:
    TDemoApp() {
        InitViews();
        auto W = std::make_unique<TWindow>(TRect(2, 2, 50, 10), "Demo", 1);
        W->Insert(std::make_unique<TEchoView>(TRect(2, 2, 46, 4)));
        InsertWindow(std::move(W));
    }
};

}  // namespace

int main() {
    TDemoApp App;
    App.Run();
    return 0;
}
