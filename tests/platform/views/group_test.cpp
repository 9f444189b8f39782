// Groups: drawing with clipping and Z-order, focus and Tab order, event routing,
// broadcasts and Message.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/views/group.h"
#include "platform/views/window.h"
#include "support/screen_text.h"

namespace {

// A view that fills itself with one character and records what reaches it.
class TFillView : public TView {
public:
    // Pass false for a backdrop that must stay out of the focus order. Broadcasts are added to the
    // event mask so that they are delivered to the view.
    TFillView(const TRect& R, char C, bool Selectable = true) : TView(R), Ch(C) {
        if (Selectable) Options |= ofSelectable;
        EventMask |= evBroadcast;
    }
    void Draw() override {
        // Colour index 1 arrives on the screen as attribute 1, which the shadow test uses as the
        // mark of an unshaded cell.
        for (int Y = 0; Y < Size.Y; ++Y) WriteChar(0, Y, static_cast<uint8_t>(Ch), 1, Size.X);
    }
    void HandleEvent(TEvent& E) override {
        // The base class goes first. If it uses the event up, What becomes evNothing and neither
        // branch below records it.
        TView::HandleEvent(E);
        if (E.What == evKeyDown) {
            Keys += static_cast<char>(E.KeyDown.CharCode());
            if (Consume) ClearEvent(E);
        } else if (E.What == evBroadcast && E.Message.Command == 1000) {
            ++Broadcasts;
            if (Answer) ClearEvent(E);
        }
    }
    char Ch;
    std::string Keys;
    // Clearing an event ends its delivery. Keys are used up by default, while broadcasts pass
    // through unless Answer is set, so that all views can count them.
    bool Consume = true;
    bool Answer = false;
    int Broadcasts = 0;
};

struct Root {
    // Declared before Group, so it is destroyed after it: the group holds a pointer to this
    // buffer.
    TScreenBuffer Screen{20, 6};
    TGroup Group{TRect(0, 0, 20, 6)};
    Root() {
        Group.SetScreen(&Screen);
        Group.Options &= ~ofBuffered;
        // No application or owner is there to activate the group, so its state is set by hand; a
        // child that gets selected can then be focused as well.
        Group.State |= sfActive | sfSelected | sfFocused;
    }
    std::string CodePageRow(int Y) const { return ScreenCodePageRow(Screen, Y); }
    std::string Picture() const { return ScreenPicture(Screen, Group.GetExtent()); }
};

TEST(ViewsGroup, FrontViewsCoverTheOnesBehind) {
    Root R;
    R.Group.Insert(std::make_unique<TFillView>(TRect(0, 0, 20, 6), '.', false));
    R.Group.Insert(std::make_unique<TFillView>(TRect(2, 1, 8, 3), 'a'));
    R.Group.Insert(std::make_unique<TFillView>(TRect(5, 2, 12, 4), 'b'));
    R.Group.DrawView();
    const std::string Layered =
        "....................\n"
        "..aaaaaa............\n"
        "..aaabbbbbbb........\n"
        ".....bbbbbbb........\n"
        "....................\n"
        "....................\n";
    EXPECT_EQ(R.Picture(), Layered);
    // Redrawing the back view leaves the front ones alone.
    R.Group.At(1)->DrawView();
    // At counts from the back starting at 0, so the view redrawn is 'a'. Its columns 5 to 7 on row
    // 2 lie under 'b' and must stay untouched.
    EXPECT_EQ(R.Picture(), Layered);
}
}  // namespace

namespace {

TEST(ViewsGroup, ShadowsDarkenWhatLiesBesideAndBelow) {
    Root R;
    R.Group.Insert(std::make_unique<TFillView>(TRect(0, 0, 20, 6), '.', false));
    auto* W = R.Group.Insert(std::make_unique<TFillView>(TRect(2, 1, 6, 3), 'w'));
    W->SetState(sfShadow, true);
    // The shadow is the view's own rectangle moved 2 right and 1 down: (2, 1, 6, 3) shades columns
    // 4 to 7 of rows 2 and 3, except where the view itself lies. The cells checked below sit on
    // both sides of that border.
    R.Group.DrawView();
    EXPECT_EQ(R.CodePageRow(1), "..wwww..............");
    EXPECT_EQ(R.Screen.At(6, 1).Attr, 1) << "the first row beside is not in shadow";
    EXPECT_EQ(R.Screen.At(6, 2).Attr, TView::ShadowAttr);
    EXPECT_EQ(R.Screen.At(7, 2).Attr, TView::ShadowAttr);
    EXPECT_EQ(R.Screen.At(8, 2).Attr, 1);
    EXPECT_EQ(R.Screen.At(3, 3).Attr, 1);
    EXPECT_EQ(R.Screen.At(4, 3).Attr, TView::ShadowAttr);
    EXPECT_EQ(R.Screen.At(7, 3).Attr, TView::ShadowAttr);
    EXPECT_EQ(R.Screen.At(4, 3).Ch, '.') << "a shadow keeps the characters";
    // Moving it uncovers and unshades the old place.
    W->MoveTo(10, 2);
    EXPECT_EQ(R.CodePageRow(1), "....................");
    // The view now covers columns 10 to 13 from row 2 down, so its new shadow does not reach this
    // cell.
    EXPECT_EQ(R.Screen.At(6, 2).Attr, 1);
}

TEST(ViewsGroup, TabOrderIsInsertionOrderAndWraps) {
    Root R;
    auto* A = R.Group.Insert(std::make_unique<TFillView>(TRect(0, 0, 1, 1), 'a'));
    R.Group.Insert(std::make_unique<TFillView>(TRect(1, 0, 2, 1), '-', false));
    auto* B = R.Group.Insert(std::make_unique<TFillView>(TRect(2, 0, 3, 1), 'b'));
    auto* C = R.Group.Insert(std::make_unique<TFillView>(TRect(3, 0, 4, 1), 'c'));
    EXPECT_EQ(R.Group.Current, C) << "the last selectable view inserted is current";
    R.Group.SelectNext(false);
    EXPECT_EQ(R.Group.Current, A) << "forward from the newest wraps to the oldest";
    R.Group.SelectNext(false);
    EXPECT_EQ(R.Group.Current, B) << "views that are not selectable are skipped";
    R.Group.SelectNext(true);
    EXPECT_EQ(R.Group.Current, A);
    EXPECT_TRUE(A->GetState(sfSelected | sfFocused));
    EXPECT_FALSE(B->GetState(sfSelected));
    // B is disabled directly in State, so nothing but the search in SelectNext reacts to it. Going
    // on from A, it passes '-' and B and stops at C.
    B->State |= sfDisabled;
    R.Group.SelectNext(false);
    EXPECT_EQ(R.Group.Current, C) << "disabled views are skipped";
}

TEST(ViewsGroup, KeysGoToPreProcessThenCurrentThenPostProcess) {
    Root R;
    std::string Order;
    // The recorders append to one shared string, which keeps the order of delivery across views.
    // Consume is off so that a key travels on to the next one.
    struct TRecorder : TFillView {
        TRecorder(TRect Rc, char C, std::string& O) : TFillView(Rc, C), Out(O) { Consume = false; }
        void HandleEvent(TEvent& E) override {
            // Must come before the base handler, which clears the key when Consume is set;
            // afterwards the 'c' of the second run would be lost.
            if (E.What == evKeyDown) Out += Ch;
            TFillView::HandleEvent(E);
        }
        std::string& Out;
    };
    // The views go in as o, e, c. Neither that order nor its reverse is the expected "eco", so
    // plain stacking order cannot pass the test.
    auto* Post = R.Group.Insert(std::make_unique<TRecorder>(TRect(0, 0, 1, 1), 'o', Order));
    Post->Options |= ofPostProcess;
    auto* Pre = R.Group.Insert(std::make_unique<TRecorder>(TRect(1, 0, 2, 1), 'e', Order));
    Pre->Options |= ofPreProcess;
    auto* Cur = R.Group.Insert(std::make_unique<TRecorder>(TRect(2, 0, 3, 1), 'c', Order));
    Cur->Select();
    TEvent E = TEvent::Key('k');
    R.Group.HandleEvent(E);
    EXPECT_EQ(Order, "eco");
    // A view that consumes the key ends the delivery.
    Order.clear();
    Cur->Consume = true;
    E = TEvent::Key('k');
    R.Group.HandleEvent(E);
    EXPECT_EQ(Order, "ec");
    // The cleared event tells the caller that the key was used, and the post-process view 'o' did
    // not see it.
    EXPECT_EQ(E.What, evNothing);
}

TEST(ViewsGroup, BroadcastGoesFrontToBackAndMessageReturnsTheAnswer) {
    Root R;
    auto* Back = R.Group.Insert(std::make_unique<TFillView>(TRect(0, 0, 1, 1), 'a'));
    auto* Middle = R.Group.Insert(std::make_unique<TFillView>(TRect(1, 0, 2, 1), 'b'));
    auto* Front = R.Group.Insert(std::make_unique<TFillView>(TRect(2, 0, 3, 1), 'c'));
    EXPECT_EQ(Message(&R.Group, evBroadcast, 1000, nullptr), nullptr);
    EXPECT_EQ(Back->Broadcasts + Middle->Broadcasts + Front->Broadcasts, 3);
    Back->Answer = Middle->Answer = true;
    // Front does not answer and counts its second broadcast. Middle clears the event and is
    // returned, so Back, though ready to answer, stays at one.
    EXPECT_EQ(Message(&R.Group, evBroadcast, 1000, nullptr), Middle);
    EXPECT_EQ(Back->Broadcasts, 1) << "delivery ends at the first answer";
    EXPECT_EQ(Front->Broadcasts, 2);
}

TEST(ViewsGroup, ViewsMayDestroyThemselvesDuringABroadcast) {
    Root R;
    struct TCloser : TFillView {
        using TFillView::TFillView;
        void HandleEvent(TEvent& E) override {
            TFillView::HandleEvent(E);
            if (E.What == evBroadcast && E.Message.Command == 1001) {
                ++*Deliveries;
                // The view no longer exists after this call, so nothing may touch a member from
                // here on. That is why the count goes up first, in a variable outside the view.
                Destroy(this);
            }
        }
        int* Deliveries = nullptr;
    };
    int Deliveries = 0;
    for (int I = 0; I < 3; ++I) R.Group.Insert(std::make_unique<TCloser>(TRect(I, 0, I + 1, 1), 'x'));
    auto* Stay = R.Group.Insert(std::make_unique<TFillView>(TRect(5, 0, 6, 1), 's'));
    // The casts hold because the three closers were inserted first and are At(0) to At(2); Stay is
    // At(3).
    for (int I = 0; I < 3; ++I) static_cast<TCloser*>(R.Group.At(I))->Deliveries = &Deliveries;
    // Stay does not react to command 1001. Three deliveries show that the walk goes on although
    // the view it has just visited is gone.
    Message(&R.Group, evBroadcast, 1001, nullptr);
    EXPECT_EQ(Deliveries, 3);
    EXPECT_EQ(R.Group.Count(), 1u);
    EXPECT_EQ(R.Group.First(), Stay);
    EXPECT_EQ(R.Group.Current, Stay);
}

TEST(ViewsGroup, MouseGoesToTheFrontViewUnderItAndSelectsIt) {
    Root R;
    auto* Back = R.Group.Insert(std::make_unique<TFillView>(TRect(0, 0, 10, 3), 'a'));
    auto* Front = R.Group.Insert(std::make_unique<TFillView>(TRect(5, 0, 15, 3), 'b'));
    EXPECT_EQ(R.Group.Current, Front);
    // Column 2 lies in Back alone, since Front begins at column 5. The click therefore passes the
    // front view and selects the one behind.
    TEvent E = TEvent::MouseAt(evMouseDown, {2, 1});
    R.Group.HandleEvent(E);
    EXPECT_EQ(R.Group.Current, Back);
    EXPECT_EQ(E.What, evNothing) << "the selecting click is used up without ofFirstClick";
}

TEST(ViewsGroup, DataRecordsFollowInsertionOrder) {
    struct TByte : TView {
        explicit TByte(uint8_t V) : TView(TRect(0, 0, 1, 1)), Value(V) {}
        size_t DataSize() override { return 1; }
        // Writes exactly as many bytes as DataSize reports, because the views of a group share one
        // record and a longer write would spill into the next view's part.
        void GetData(void* R) override { *static_cast<uint8_t*>(R) = Value; }
        void SetData(const void* R) override { Value = *static_cast<const uint8_t*>(R); }
        uint8_t Value;
    };
    TGroup G(TRect(0, 0, 10, 10));
    auto* First = G.Insert(std::make_unique<TByte>(1));
    // A plain view between the two adds no bytes, so the record is 2 bytes long and the values lie
    // side by side.
    G.Insert(std::make_unique<TView>(TRect(0, 0, 1, 1)));
    G.Insert(std::make_unique<TByte>(2));
    ASSERT_EQ(G.DataSize(), 2u);
    uint8_t Out[2] = {};
    G.GetData(Out);
    EXPECT_EQ(Out[0], 1);
    EXPECT_EQ(Out[1], 2);
    const uint8_t In[2] = {7, 9};
    G.SetData(In);
    EXPECT_EQ(First->Value, 7);
}

TEST(ViewsGroup, GrowModesFollowTheOwnersEdges) {
    struct Case {
        uint8_t Mode;
        TRect Expected;
    };
    // The owner grows from 10 by 5 to 20 by 10, so a tied edge moves by 10 across or 5 down. With
    // gfGrowRel the edges are scaled instead: 2 and 6 across become 4 and 12.
    const Case Cases[] = {
        {0, TRect(2, 2, 6, 4)},
        {gfGrowHiX | gfGrowHiY, TRect(2, 2, 16, 9)},
        {gfGrowLoX | gfGrowHiX, TRect(12, 2, 16, 4)},
        {gfGrowAll, TRect(12, 7, 16, 9)},
        {gfGrowAll | gfGrowRel, TRect(4, 4, 12, 8)},
    };
    for (const Case& C : Cases) {
        // A fresh group for each mode, so that growth starts from the same bounds.
        TGroup G(TRect(0, 0, 10, 5));
        auto* V = G.Insert(std::make_unique<TView>(TRect(2, 2, 6, 4)));
        V->GrowMode = C.Mode;
        G.ChangeBounds(TRect(0, 0, 20, 10));
        EXPECT_EQ(V->GetBounds(), C.Expected) << "grow mode " << int(C.Mode);
    }
}

TEST(ViewsGroup, PalettesMapThroughEveryOwner) {
    struct TPaletted : TGroup {
        TPaletted(TRect R, TPalette P) : TGroup(R), Pal(P) {}
        TPalette GetPalette() const override { return Pal; }
        TPalette Pal;
    };
    TPaletted Outer(TRect(0, 0, 10, 10), "\x31\x32\x33");
    auto* Inner = Outer.Insert(std::make_unique<TPaletted>(TRect(0, 0, 5, 5), "\x03\x01"));
    auto* Leaf = Inner->Insert(std::make_unique<TView>(TRect(0, 0, 1, 1)));
    EXPECT_EQ(Leaf->GetColor(1), 0x33);
    // Two colours travel in one value and are mapped byte by byte. The high byte 1 goes through
    // Inner's entry 3 to 0x33, the low byte 2 through entry 1 to 0x31.
    EXPECT_EQ(Leaf->GetColor(0x0102), 0x3331);
    EXPECT_EQ(Leaf->GetColor(3), ErrorAttr) << "beyond the owner's palette";
}

}  // namespace
