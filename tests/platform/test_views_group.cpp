// Groups: drawing with clipping and Z-order, focus and Tab order, event routing,
// broadcasts and Message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/group.h"
#include "platform/window.h"

namespace {

// A view that fills itself with one character and records what reaches it.
class TFillView : public TView {
public:
    TFillView(const TRect& R, char C, bool Selectable = true) : TView(R), Ch(C) {
        // Passing false gives a plain backdrop that cannot become current.
        if (Selectable) Options |= ofSelectable;
        EventMask |= evBroadcast;
    }
    void Draw() override {
        for (int Y = 0; Y < Size.Y; ++Y) WriteChar(0, Y, static_cast<uint8_t>(Ch), 1, Size.X);
    }
    void HandleEvent(TEvent& E) override {
        TView::HandleEvent(E);
        if (E.What == evKeyDown) {
            Keys += static_cast<char>(E.KeyDown.CharCode());
            // Clearing the event ends its delivery; with Consume off the key is recorded and
            // travels on.
            if (Consume) ClearEvent(E);
        } else if (E.What == evBroadcast && E.Message.Command == 1000) {
            ++Broadcasts;
            if (Answer) ClearEvent(E);
        }
    }
    char Ch;
    std::string Keys;
    bool Consume = true;
    bool Answer = false;
    int Broadcasts = 0;
};

// A group without an owner that draws straight into a small screen buffer.
struct Root {
    TScreenBuffer Screen{20, 6};
    TGroup Group{TRect(0, 0, 20, 6)};
    Root() {
        Group.SetScreen(&Screen);
        // Without a buffer of its own, the group's drawing lands directly in Screen, where Row
        // reads it.
        Group.Options &= ~ofBuffered;
        // No owner is there to hand out these states, so they are set by hand.
        Group.State |= sfActive | sfSelected | sfFocused;
    }
    std::string Row(int Y) const {
        std::string S;
        for (const TCell& C : Screen.Row(Y)) S.push_back(static_cast<char>(C.Ch));
        return S;
    }
};

TEST(ViewsGroup, FrontViewsCoverTheOnesBehind) {
    Root R;
    R.Group.Insert(std::make_unique<TFillView>(TRect(0, 0, 20, 6), '.', false));
    R.Group.Insert(std::make_unique<TFillView>(TRect(2, 1, 8, 3), 'a'));
    R.Group.Insert(std::make_unique<TFillView>(TRect(5, 2, 12, 4), 'b'));
    R.Group.DrawView();
    EXPECT_EQ(R.Row(0), "....................");
    EXPECT_EQ(R.Row(1), "..aaaaaa............");
    // Here b covers a from column 5 on, leaving a only columns 2 to 4.
    EXPECT_EQ(R.Row(2), "..aaabbbbbbb........");
    EXPECT_EQ(R.Row(3), ".....bbbbbbb........");
    // Redrawing the back view leaves the front ones alone.
    R.Group.At(1)->DrawView();
    // At counts from the back, so the view redrawn is a, and it must still be clipped by b.
    EXPECT_EQ(R.Row(2), "..aaabbbbbbb........");
}
}  // namespace
