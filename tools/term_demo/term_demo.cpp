// A window that echoes what is typed, on the ncursesw terminal, for the end-to-end test
// of the terminal layer (keys, mouse, drawing, restoring the terminal on the way out).
#include <memory>
#include <string>

#include "platform/curses/terminal_ncurses.h"
#include "platform/program/application.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"

namespace {

// Keeps what was typed and the mouse counts as its only state. HandleEvent changes them and calls
// DrawView, and Draw rebuilds all three lines from them, so nothing has to be updated in place.
class TEchoView : public TView {
public:
    explicit TEchoView(const TRect& R) : TView(R) {
        Options |= ofSelectable;
        EventMask |= evMouseDown | evMouseWheel;
        ShowCursor();
    }
    void Draw() override {
        TDrawBuffer B;
        uint8_t Color = static_cast<uint8_t>(GetColor(1));
        // B serves all three lines, so each starts by blanking the full width; otherwise the end
        // of a longer line would show after a shorter one.
        B.MoveChar(0, ' ', Color, Size.X);
        B.MoveStr(0, "Typed: " + Typed, Color, Size.X);
        WriteLine(0, 0, Size.X, 1, B);
        B.MoveChar(0, ' ', Color, Size.X);
        B.MoveStr(0,
                  "Clicks: " + std::to_string(Clicks) + " double: " + std::to_string(Doubles) +
                      " wheel: " + std::to_string(Wheel),
                  Color, Size.X);
        WriteLine(0, 1, Size.X, 1, B);
        // Code page characters that have no ASCII look-alike: the terminal must get Unicode.
        B.MoveChar(0, ' ', Color, Size.X);
        B.MoveStr(0, "Marks: \xFA\xFB\xB0\xB1\xB2\xDB", Color, Size.X);
        WriteLine(0, 2, Size.X, 1, B);
        // 7 is the length of "Typed: ", so after "abc" the cursor stands in column 10.
        SetCursor(static_cast<int>(7 + Typed.size()), 0);
    }
    TPalette GetPalette() const override { return "\x06"; }
    void HandleEvent(TEvent& E) override {
        TView::HandleEvent(E);
        // Codes below the space, such as Enter and Backspace, are neither stored nor cleared here,
        // so Typed only grows.
        if (E.What == evKeyDown && E.KeyDown.CharCode() >= ' ') {
            Typed += static_cast<char>(E.KeyDown.CharCode());
            DrawView();
            ClearEvent(E);
        } else if (E.What == evMouseDown) {
            ++Clicks;
            if (E.Mouse.Double) ++Doubles;
            DrawView();
            ClearEvent(E);
        } else if (E.What == evMouseWheel) {
            // A net count: two steps down and one up give 1.
            Wheel += E.Mouse.Wheel == mwDown ? 1 : -1;
            DrawView();
            ClearEvent(E);
        }
    }

private:
    std::string Typed;
    int Clicks = 0, Doubles = 0, Wheel = 0;
};

class TDemoApp : public TApplication {
public:
    TDemoApp() : TApplication(MakeTerminalBackend()) {
        InitViews();
        auto W = std::make_unique<TWindow>(TRect(2, 2, 50, 10), "Demo", 1);
        // Three rows high (2 to 5), one for each line Draw writes. The view goes in before W is
        // moved away, after which W is empty.
        W->Insert(std::make_unique<TEchoView>(TRect(2, 2, 46, 5)));
        InsertWindow(std::move(W));
    }
};

}  // namespace

int main() {
    TDemoApp App;
    App.Run();
    return 0;
}
