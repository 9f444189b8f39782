// The status line: items by help-context range, key bindings, clicks, hints, streams.
#include <gtest/gtest.h>

#include "platform/menus/status_line.h"
#include "support/scripted_root.h"

namespace {

// Checks a status line that shows the items of the first definition whose range holds the focused
// view's help context, with a hint after them. The tests set the context on a focusable view, call
// Update so that the line picks its definition, and then read the screen, send keys or play mouse
// events. A derived line supplies hints and counts its draws, which shows when Update leaves the
// screen alone. The stream tests store a line, load it again and refuse an oversized count.
constexpr uint16_t cmLoadLog = 31;
constexpr uint16_t cmFar = 400;

// Hints from a table, counting how often the line is drawn.
class THintLine : public TStatusLine {
public:
    using TStatusLine::TStatusLine;
    // Just one context has a hint, so moving from 1001 to 1000 changes the hint and leaves the
    // items as they are.
    std::string Hint(uint16_t Ctx) override { return Ctx == 1000 ? "Reads a log file" : ""; }
    void Draw() override {
        ++Draws;
        TStatusLine::Draw();
    }
    int Draws = 0;
};

// A focusable view whose help context the tests set.
class TFocusable : public TView {
public:
    // Selectable, so that Select can focus it and the line can follow its help context.
    explicit TFocusable(const TRect& R) : TView(R) { Options |= ofSelectable; }
};

// The ranges overlap and their order matters: 1500 lies in both and gets the first. The F9 item
// has no text, so it binds a key without showing anything.
std::vector<TStatusDef> SampleDefs() {
    return {
        TStatusDef(1000, 1999) + TStatusItem{"~F3~ Load", kbF3, cmLoadLog} + TStatusItem{"", kbF9, cmFar},
        TStatusDef(0, 0xFFFF) + TStatusItem{"~Alt+X~ Exit", kbAltX, cmQuit} + TStatusItem{"~F10~ Menu", kbF10, cmMenu}};
}

class StatusLineTest : public ::testing::Test {
protected:
    // The line takes row 4, just below the focusable view, and that view is selected so that its
    // context is the one in force.
    void SetUp() override {
        Saved = TView::GetCommands();
        Focus = Root.Insert(std::make_unique<TFocusable>(TRect(0, 0, 40, 4)));
        Line = Root.Insert(std::make_unique<THintLine>(TRect(0, 4, 40, 5), SampleDefs()));
        Focus->Select();
        Root.Redraw();
    }
    void TearDown() override { TView::SetCommands(Saved); }

    TScriptedRoot Root{40, 5};
    TFocusable* Focus = nullptr;
    THintLine* Line = nullptr;
    TCommandSet Saved;
};

TEST_F(StatusLineTest, ShowsTheItemsOfTheRangeThatHoldsTheFocusedContext) {
    Line->Update();
    EXPECT_EQ(TrimRight(Root.Utf8Row(4)), " Alt+X Exit  F10 Menu");
    EXPECT_EQ(Root.AttrAt(1, 4), 4);  // the "~Alt+X~" part in the hot colour
    // Column 7 is the E of Exit, outside the marked part.
    EXPECT_EQ(Root.AttrAt(7, 4), 2);

    Focus->HelpCtx = 1000;
    Line->Update();
    // The three escaped bytes are the UTF-8 form of the vertical line between items and hint.
    EXPECT_EQ(TrimRight(Root.Utf8Row(4)), " F3 Load \xE2\x94\x82 Reads a log file");
    EXPECT_EQ(Line->ShownHelpCtx(), 1000);
}

TEST_F(StatusLineTest, UpdateRedrawsOnlyWhenDefinitionOrHintChanges) {
    Line->Update();
    // Taken after a first Update, so that the counts below start from a settled line.
    int After = Line->Draws;
    Line->Update();
    Focus->HelpCtx = 5;  // another context under the same definition, with no hint
    Line->Update();
    EXPECT_EQ(Line->Draws, After);  // same items, same (empty) hint
    EXPECT_EQ(Line->ShownHelpCtx(), 5);
    Focus->HelpCtx = 1001;  // other items
    Line->Update();
    EXPECT_EQ(Line->Draws, After + 1);
    Focus->HelpCtx = 1000;  // same items, a hint
    Line->Update();
    EXPECT_EQ(Line->Draws, After + 2);
    Line->Update();
    EXPECT_EQ(Line->Draws, After + 2);
}

TEST_F(StatusLineTest, BoundKeysBecomeCommandsInPlace) {
    struct Case {
        uint16_t Ctx, Key;
        uint16_t What, Command;
    };
    const Case Cases[] = {
        {0, kbAltX, evCommand, cmQuit},
        {0, kbF10, evCommand, cmMenu},
        {0, kbF3, evKeyDown, 0},  // bound only in the other range
        {1500, kbF3, evCommand, cmLoadLog},
        {1500, kbF9, evCommand, cmFar},  // a binding without a text
        {1500, kbAltX, evKeyDown, 0},    // the first range that holds the context wins
    };
    for (const Case& C : Cases) {
        Focus->HelpCtx = C.Ctx;
        // Picks the definition for the new context before the key is sent.
        Line->Update();
        TEvent E = TEvent::Key(C.Key);
        Line->HandleEvent(E);
        EXPECT_EQ(E.What, C.What) << C.Ctx << " " << C.Key;
        // An event that stayed a key press carries no command to compare.
        if (C.What == evCommand) {
            EXPECT_EQ(E.Message.Command, C.Command);
        }
    }
}

TEST_F(StatusLineTest, DisabledCommandsAreDimmedAndNotSent) {
    TView::DisableCommand(cmQuit);
    Line->Update();
    // Drawn explicitly, because disabling a command changes neither the definition nor the hint,
    // and Update redraws for those.
    Line->DrawView();
    EXPECT_EQ(Root.AttrAt(2, 4), 3);
    TEvent E = TEvent::Key(kbAltX);
    Line->HandleEvent(E);
    EXPECT_EQ(E.What, evKeyDown);
    Root.Click(3, 4);
    Root.RunScript();
    EXPECT_TRUE(Root.PutCommands.empty());
}

TEST_F(StatusLineTest, ClickSendsTheCommandOfTheItemUnderTheRelease) {
    Line->Update();
    // "F10 Menu" covers columns 13 to 20 and "Alt+X Exit" columns 1 to 10.
    Root.Click(15, 4);  // F10 Menu
    Root.RunScript();
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmMenu}));

    Root.PutCommands.clear();
    Root.Mouse(evMouseDown, 15, 4);
    Root.Mouse(evMouseMove, 38, 4);  // moved off every item
    Root.Mouse(evMouseUp, 38, 4);
    Root.RunScript();
    EXPECT_TRUE(Root.PutCommands.empty());

    Root.Mouse(evMouseDown, 15, 4);
    // The press was on F10 Menu, yet the item under the release decides.
    Root.Mouse(evMouseUp, 3, 4);  // came up over Alt+X Exit
    Root.RunScript();
    EXPECT_EQ(Root.PutCommands, (std::vector<uint16_t>{cmQuit}));
}

TEST_F(StatusLineTest, HintIsCutAtTheRightEdge) {
    std::vector<TStatusDef> Defs{TStatusDef(0, 0xFFFF) + TStatusItem{"~F3~ Load", kbF3, cmLoadLog}};
    TScriptedRoot Small{20, 1};
    auto* F = Small.Insert(std::make_unique<TFocusable>(TRect(0, 0, 1, 1)));
    auto* L = Small.Insert(std::make_unique<THintLine>(TRect(0, 0, 20, 1), Defs));
    F->HelpCtx = 1000;
    F->Select();
    L->Update();
    // Twenty columns: eight for " F3 Load", three for the line and its blanks, nine for the start
    // of the hint.
    EXPECT_EQ(Small.Utf8Row(0), " F3 Load \xE2\x94\x82 Reads a l");
}

TEST(StatusLineStream, RoundTripAndReuseByADerivedType) {
    // Static, because a member function of a local class may not use an automatic variable of the
    // enclosing function. The record names THintLine, so loading number 920 creates a THintLine
    // and not a TCustom.
    static const TStreamRec RCustom = MakeStreamRec<THintLine>(920, "TCustomStatusLine");
    struct TCustom : THintLine {
        using THintLine::THintLine;
        const TStreamRec* StreamRec() const override { return &RCustom; }
    };
    RegisterStatusLine();
    RegisterType(RCustom);

    TCustom Line(TRect(0, 24, 80, 25), SampleDefs());
    TMemoryStream S;
    S.Put(&Line);
    ASSERT_EQ(S.Status, stOk);
    EXPECT_EQ(S.Bytes()[0] | (S.Bytes()[1] << 8), 920);
    S.Seek(0);
    auto Loaded = S.GetAs<THintLine>();
    ASSERT_TRUE(Loaded);
    EXPECT_EQ(S.GetPos(), S.GetSize());
    EXPECT_EQ(Loaded->GetBounds(), TRect(0, 24, 80, 25));
    ASSERT_EQ(Loaded->Defs.size(), 2u);
    EXPECT_EQ(Loaded->Defs[0].Min, 1000);
    EXPECT_EQ(Loaded->Defs[0].Max, 1999);
    ASSERT_EQ(Loaded->Defs[1].Items.size(), 2u);
    EXPECT_EQ(Loaded->Defs[1].Items[1].Text, "~F10~ Menu");
    EXPECT_EQ(Loaded->Defs[1].Items[1].KeyCode, kbF10);
    EXPECT_EQ(Loaded->Defs[1].Items[1].Command, cmMenu);
    // The loaded line is the derived kind, with its own hints.
    EXPECT_EQ(Loaded->Hint(1000), "Reads a log file");

    // The plain kind under its own number.
    TStatusLine Plain(TRect(0, 0, 80, 1), SampleDefs());
    TMemoryStream P;
    P.Put(&Plain);
    EXPECT_EQ(P.Bytes()[0], 42);
}

TEST(StatusLineStream, TooManyDefinitionsAreRefused) {
    TView V(TRect(0, 0, 80, 1));
    TMemoryStream S;
    V.Store(S);
    // A count with no definitions after it. The view's fields come first and there is no type
    // number, since the constructor reads the stream directly and not through Get.
    S.WriteWord(5000);
    S.Seek(0);
    TStatusLine L(S);
    // A constructor cannot return null, so the refusal shows in the stream's status and in the
    // empty list.
    EXPECT_NE(S.Status, stOk);
    EXPECT_TRUE(L.Defs.empty());
}

}  // namespace
