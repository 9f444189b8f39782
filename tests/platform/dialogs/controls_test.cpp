// Controls one by one: static text layout, input line editing and its data record,
// check boxes and radio buttons, buttons as drawn.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/list_box.h"
#include "platform/dialogs/static_text.h"
#include "platform/views/scrollbar.h"
#include "support/dialog_harness.h"
#include "support/text.h"

namespace {

// Attribute of entry N of a grey dialog's palette on a root without palette.
constexpr uint8_t DialogEntry(int N) { return static_cast<uint8_t>(0x20 + N - 1); }

// --- Static text ---------------------------------------------------------------

struct LayoutCase {
    const char* Name;
    std::string Text;
    int Width;
    // The most lines that may be produced; text that does not fit is left out.
    int Height;
    std::vector<std::pair<std::string, int>> Lines;  // text shown (trailing blanks cut), column
};

class StaticTextLayout : public testing::TestWithParam<LayoutCase> {};

// Layout returns positions into the text, not copies, so each line is cut out again with Start and
// Length before it is compared.
TEST_P(StaticTextLayout, BreaksAndCentresAsShown) {
    const auto& C = GetParam();
    const auto Lines = TStaticText::Layout(C.Text, C.Width, C.Height);
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(Lines.size(), C.Lines.size());
    for (size_t I = 0; I < Lines.size(); ++I) {
        // A line may include the blank it was broken at, so trailing blanks are cut before
        // comparing.
        const std::string Shown = TrimRight(C.Text.substr(Lines[I].Start, Lines[I].Length));
        EXPECT_EQ(Shown, C.Lines[I].first) << "line " << I;
        EXPECT_EQ(Lines[I].Column, C.Lines[I].second) << "line " << I;
        EXPECT_LE(static_cast<int>(Lines[I].Length), C.Width);
    }
}

// A leading \x03 centres the text up to the next line break, also over wrapped lines. The column
// is half the free width, rounded down: "abc" in 9 starts at 3, and "Replace it?" with 11
// characters in 14 starts at 1. The \x03 stands in a literal of its own because letters such as a,
// b, c and F would otherwise be read as further hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticTextLayout,
    testing::Values(LayoutCase{"fits", "Saving...", 20, 1, {{"Saving...", 0}}},
                    LayoutCase{"wraps_at_blank", "one two three", 8, 3, {{"one two", 0}, {"three", 0}}},
                    LayoutCase{"exact_width", "abcd efgh", 4, 3, {{"abcd", 0}, {"efgh", 0}}},
                    LayoutCase{"long_word_cut", "abcdefghij", 4, 5, {{"abcd", 0}, {"efgh", 0}, {"ij", 0}}},
                    LayoutCase{"centred",
                               "\x03"
                               "abc",
                               9,
                               1,
                               {{"abc", 3}}},
                    LayoutCase{"centring_ends_at_line_end",
                               "\x03"
                               "ab\ncd",
                               6,
                               2,
                               {{"ab", 2}, {"cd", 0}}},
                    LayoutCase{
                        "cr_lf_is_one_break", "ab\r\ncd\n\nef", 10, 4, {{"ab", 0}, {"cd", 0}, {"", 0}, {"ef", 0}}},
                    LayoutCase{"height_limits_lines", "a b c", 1, 2, {{"a", 0}, {"b", 0}}},
                    LayoutCase{"centred_wrapped",
                               "\x03"
                               "File Exists. Replace it?",
                               14,
                               2,
                               {{"File Exists.", 1}, {"Replace it?", 1}}}),
    [](const auto& I) { return std::string(I.param.Name); });

TEST(StaticText, DrawsItsLinesInTheStaticTextColour) {
    TDialogHarness H;
    // The view is 10 wide and 2 high. "Hello big" leaves one free column, which halves to 0, and
    // "world" leaves five, which halves to 2.
    H.Add(std::make_unique<TStaticText>(TRect(2, 2, 12, 4),
                                        "\x03"
                                        "Hello big world"));
    H.Show();
    EXPECT_EQ(H.Text(2, 2, 10), "Hello big ");
    EXPECT_EQ(H.Text(2, 3, 10), "  world   ");
    // Entry 6 works out as attribute 0x20 + 6 - 1 = 0x25.
    EXPECT_EQ(H.Attr(2, 2), DialogEntry(6));
}

// --- Input line ----------------------------------------------------------------

struct EditCase {
    const char* Name;
    std::string Initial;
    // The limit in characters, not the width of the view.
    int MaxLen;
    std::vector<TEvent> Keys;
    std::string Expect;
    // The expected index into the text after the last key, counted from 0; it equals the text's
    // length when the cursor is at the end.
    int Cursor;
};

std::vector<TEvent> Keys(std::initializer_list<uint16_t> Codes) {
    std::vector<TEvent> V;
    for (uint16_t C : Codes) V.push_back(TEvent::Key(C));
    return V;
}
// Goes through uint8_t first, because a plain char may be signed and a character above 127 would
// then turn into a wrong key code.
std::vector<TEvent> Typed(std::string_view Text) {
    std::vector<TEvent> V;
    for (char C : Text) V.push_back(TEvent::Key(CharKeyCode(static_cast<uint8_t>(C))));
    return V;
}
// Joins key lists so that a case reads as one sequence. The left list is taken by value and
// extended, so neither argument of the caller changes.
std::vector<TEvent> operator+(std::vector<TEvent> A, const std::vector<TEvent>& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

class InputLineEditing : public testing::TestWithParam<EditCase> {};

TEST_P(InputLineEditing, GivesTheExpectedText) {
    const auto& C = GetParam();
    TDialogHarness H;
    auto* Line = H.Add(std::make_unique<TInputLine>(TRect(2, 2, 30, 3), C.MaxLen));
    H.Show();
    // SetText leaves the whole text selected and the cursor at its end. Many cases depend on this:
    // a typed letter or Backspace acts on the selection unless a key such as End or Home drops it
    // first.
    Line->SetText(C.Initial);
    for (const auto& E : C.Keys) H.Root.Feed(E);
    H.Step();
    EXPECT_EQ(Line->Text(), C.Expect);
    EXPECT_EQ(Line->CurPos, C.Cursor);
}

// Three cases traced. Shift-Home: the cursor goes from 7 back to 4, the selection covers "abc ",
// and X replaces it, leaving the cursor at 1. Ctrl arrows: two jumps left go from 14 to 9 and 4, X
// lands there, the jump right reaches "three" at 10, and Y leaves the cursor at 11. WordStar keys:
// Ctrl-S twice goes from 3 to 1, and Ctrl-G deletes the b.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputLineEditing,
    testing::Values(EditCase{"types_into_empty", "", 10, Typed("abc"), "abc", 3},
                    EditCase{"typing_replaces_selected_text", "old", 10, Typed("n"), "n", 1},
                    EditCase{"max_length_refuses_more", "", 3, Typed("abcd"), "abc", 3},
                    EditCase{"full_line_refuses_insert", "abc", 3, Keys({kbEnd}) + Typed("d"), "abc", 3},
                    EditCase{"home_then_insert", "bc", 10, Keys({kbHome}) + Typed("a"), "abc", 1},
                    EditCase{"left_right_move", "ac", 10, Keys({kbHome, kbRight}) + Typed("b"), "abc", 2},
                    EditCase{"backspace_deletes_before_cursor", "abc", 10, Keys({kbEnd, kbBack}), "ab", 2},
                    EditCase{"backspace_deletes_selection", "abc", 10, Keys({kbBack}), "", 0},
                    EditCase{"backspace_at_start_does_nothing", "abc", 10, Keys({kbHome, kbBack}), "abc", 0},
                    EditCase{"del_at_cursor", "abc", 10, Keys({kbHome, kbDel}), "bc", 0},
                    EditCase{"del_at_end_does_nothing", "abc", 10, Keys({kbEnd, kbDel}), "abc", 3},
                    EditCase{"shift_home_selects_and_typing_replaces", "abc def", 10,
                             Keys({kbEnd, kbLeft, kbLeft, kbLeft}) +
                                 std::vector<TEvent>{TEvent::Key(kbHome, kbLeftShift)} + Typed("X"),
                             "Xdef", 1},
                    EditCase{"ctrl_arrows_move_by_words", "one two  three", 20,
                             Keys({kbEnd, kbCtrlLeft, kbCtrlLeft}) + Typed("X") + Keys({kbCtrlRight}) + Typed("Y"),
                             "one Xtwo  Ythree", 11},
                    EditCase{"ctrl_y_clears", "abc", 10, Keys({kbCtrlY}), "", 0},
                    EditCase{"overwrite_mode", "abc", 10, Keys({kbHome, kbIns}) + Typed("XY"), "XYc", 2},
                    EditCase{"wordstar_keys", "abc", 10, Keys({kbCtrlS, kbCtrlS, kbCtrlG}), "ac", 1},
                    EditCase{"code_page_characters", "", 10,
                             std::vector<TEvent>{TEvent::Key(0x0082), TEvent::Key(0x00E1)}, "\x82\xE1", 2}),
    [](const auto& I) { return std::string(I.param.Name); });

TEST(InputLine, LeavesDialogKeysAlone) {
    TDialogHarness H;
    auto* Line = H.Add(std::make_unique<TInputLine>(TRect(2, 2, 30, 3), 10));
    H.Show();
    for (uint16_t K : {kbTab, kbEnter, kbEsc, kbAltX, kbF10}) {
        TEvent E = TEvent::Key(K);
        // Called directly on the line, so no other view can take the key first and hide what the
        // line does with it.
        Line->HandleEvent(E);
        // An event still marked evKeyDown was not used up and stays available to the dialog, which
        // needs these keys for moving on and closing.
        EXPECT_EQ(E.What, evKeyDown) << std::hex << K;
    }
    EXPECT_EQ(Line->Text(), "");
}

TEST(InputLine, ScrollsAWideTextAndShowsArrows) {
    TDialogHarness H;
    auto* Line = H.Add(std::make_unique<TInputLine>(TRect(2, 2, 12, 3), 20));  // 8 characters show
    H.Show();
    Line->SetText("abcdefghijkl");
    // Draws at once, so the screen can be read without letting the harness take a step.
    Line->DrawView();
    // All selected, cursor at the end: the tail shows, with the arrow to the left.
    EXPECT_EQ(H.Text(2, 2, 10),
              "\x11"
              "efghijkl ");
    // Column 2 of the view is kept for the arrow, so column 3 holds the first visible character.
    // Of the 12 characters the last 8 show, beginning with e, and the cursor takes the blank after
    // them.
    EXPECT_EQ(H.Attr(3, 2), DialogEntry(20));  // selected text
    // Home drops the selection and scrolls back to the start. Now text is hidden on the right
    // only, so the left arrow gives way to a blank and the first character returns to the normal
    // colour.
    H.Key(kbHome);
    H.Step();
    EXPECT_EQ(H.Text(2, 2, 10), " abcdefgh\x10");
    EXPECT_EQ(H.Attr(3, 2), DialogEntry(19));
    EXPECT_EQ(H.Attr(11, 2), DialogEntry(21));  // arrow
    // The view's cursor counts columns, not characters: text position 0 lies at column 1, after
    // the arrow's place.
    EXPECT_EQ(Line->Cursor, (TPoint{1, 0}));
}

TEST(InputLine, DataRecordIsALengthByteAndMaxLenCharacters) {
    TInputLine Line(TRect(0, 0, 20, 1), 12);
    // An assertion that stops the test, since the 13-byte arrays below are only large enough if
    // this holds.
    ASSERT_EQ(Line.DataSize(), 13u);
    std::array<uint8_t, 13> In{};
    // Filler behind the three characters, which must not find its way into the text.
    In.fill(0xEE);
    In[0] = 3;
    std::memcpy(&In[1], "*.*", 3);
    Line.SetData(In.data());
    EXPECT_EQ(Line.Text(), "*.*");
    std::array<uint8_t, 13> Out{};
    // Filler that has to vanish completely: GetData writes the whole record and pads the unused
    // characters with zeros, so no old bytes remain in it.
    Out.fill(0xAA);
    Line.GetData(Out.data());
    const std::array<uint8_t, 13> Expect{3, '*', '.', '*', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Out, Expect);

    // A length byte beyond MaxLen is cut to MaxLen.
    In[0] = 200;
    // The text becomes "*.*" and nine filler bytes, 12 characters in all. Reading stops at the end
    // of the 13-byte record whatever its length byte claims.
    Line.SetData(In.data());
    EXPECT_EQ(Line.Text().size(), 12u);
}

TEST(InputLine, MaxLenIsCappedAtTheTextLimit) {
    TInputLine Line(TRect(0, 0, 20, 1), 1000);
    // The length has to fit the record's single length byte, so 1000 becomes 255, and the record
    // is one byte longer than that.
    EXPECT_EQ(Line.MaxLen, 255);
    EXPECT_EQ(Line.DataSize(), 256u);
}

// --- Clusters ------------------------------------------------------------------

TEST(CheckBoxes, SpaceArrowsAndHotLettersToggleBits) {
    TDialogHarness H;
    auto* Boxes = H.Add(std::make_unique<TCheckBoxes>(
        TRect(2, 2, 20, 5), std::initializer_list<std::string_view>{"~S~ize", "~D~ate", "~T~ime"}));
    H.Show();
    // The value is a set of bits, one for each item from bit 0 up: 0x05 is bits 0 and 2, Size and
    // Time.
    const uint8_t Rec[2] = {0x05, 0x00};
    Boxes->SetData(Rec);
    EXPECT_EQ(H.Text(2, 2, 11), " [X] Size  ");
    EXPECT_EQ(H.Text(2, 3, 11), " [ ] Date  ");
    EXPECT_EQ(H.Text(2, 4, 11), " [X] Time  ");

    // Moves to Date without changing anything; only the keys after it toggle. The value goes from
    // 0x0005 to 0x0007, then 0x0003, then 0x0002.
    H.Key(kbDown);
    H.Key(kbSpace);  // Date on
    H.Key(kbAltT);   // Time off
    H.Type("s");     // Size off (plain letter: the boxes have the focus)
    H.Step();
    EXPECT_EQ(Boxes->Value, 0x0002);
    // Preset to 0xFF so that the zero in the high byte proves both bytes were written.
    uint8_t Out[2] = {0xFF, 0xFF};
    Boxes->GetData(Out);
    EXPECT_EQ(Out[0], 0x02);
    EXPECT_EQ(Out[1], 0x00);
    EXPECT_EQ(H.Text(2, 3, 11), " [X] Date  ");
}

TEST(CheckBoxes, ValueIsASixteenBitWord) {
    TCheckBoxes Boxes(TRect(0, 0, 20, 1), {"a"});
    // Stored low byte first. All 16 bits are kept, even those for which the cluster has no item.
    const uint8_t Rec[2] = {0x34, 0x12};
    Boxes.SetData(Rec);
    EXPECT_EQ(Boxes.Value, 0x1234);
    EXPECT_EQ(Boxes.DataSize(), 2u);
}

TEST(RadioButtons, MovingTheCursorChoosesAndColumnsFollowTheHeight) {
    TDialogHarness H;
    // Five items in three rows: two columns, the second after the widest text + 6.
    auto* Radio = H.Add(std::make_unique<TRadioButtons>(
        TRect(2, 2, 40, 5),
        std::initializer_list<std::string_view>{"~N~ame", "~E~xtension", "Si~z~e", "~D~ate", "~F~ree"}));
    H.Show();
    // For radio buttons the value is the index of the chosen item, not a set of bits: 2 is Size.
    // Setting the data also moves the cursor there.
    const uint8_t Rec[2] = {2, 0};
    Radio->SetData(Rec);
    EXPECT_EQ(Radio->Sel, 2);
    EXPECT_EQ(H.Text(2, 4, 10), " (\x07) Size ");
    // Items fill the columns from top to bottom, so Date, with index 3, heads the second column.
    // That column starts 9 + 6 = 15 places to the right of the first.
    EXPECT_EQ(H.Text(2 + 15, 2, 10), " ( ) Date ");  // "Extension" is 9 wide

    H.Key(kbUp);
    H.Step();
    EXPECT_EQ(Radio->Value, 1);
    // From index 1, one column to the right means three rows' worth of items further: 1 + 3 = 4,
    // which is Free.
    H.Key(kbRight);  // to the second column, same row
    H.Step();
    EXPECT_EQ(Radio->Value, 4);
    H.Key(kbAltN);
    H.Step();
    EXPECT_EQ(Radio->Value, 0);
    // From index 0 there is nothing above, so the cursor goes round to index 4, and the choice
    // follows it.
    H.Key(kbUp);  // wraps to the last item
    H.Step();
    EXPECT_EQ(Radio->Value, 4);
    uint8_t Out[2];
    Radio->GetData(Out);
    EXPECT_EQ(Out[0], 4);
    EXPECT_EQ(Out[1], 0);
}

TEST(Cluster, DisabledItemsAreSkippedAndCannotBePressed) {
    TDialogHarness H;
    auto* Radio = H.Add(std::make_unique<TRadioButtons>(TRect(2, 2, 20, 5),
                                                        std::initializer_list<std::string_view>{"~A~", "~B~", "~C~"}));
    H.Show();
    // The first argument is a mask of items, so 1u << 1 means index 1, the B, which is switched
    // off here.
    Radio->SetButtonState(1u << 1, false);
    // The cursor starts at index 0 and passes over the disabled index 1, which leaves 2 chosen.
    H.Key(kbDown);
    H.Step();
    EXPECT_EQ(Radio->Value, 2);
    // The hot letter of a disabled item has no effect, so the choice stays where it was.
    H.Key(kbAltB);
    H.Step();
    EXPECT_EQ(Radio->Value, 2);
    EXPECT_EQ(H.Attr(3, 3), DialogEntry(31));  // disabled colour
}

TEST(Cluster, ClickPressesTheItemUnderTheMouse) {
    TDialogHarness H;
    auto* Boxes = H.Add(std::make_unique<TCheckBoxes>(TRect(2, 2, 20, 5),
                                                      std::initializer_list<std::string_view>{"one", "two", "three"}));
    H.Show();
    // Row 4 lies two rows below the top of the cluster at row 2, so item 2 is hit, and its bit is
    // 1 << 2 = 0x0004. The click moves the cursor there as well.
    H.Root.Click(4, 4);
    H.Step();
    EXPECT_EQ(Boxes->Value, 0x0004);
    EXPECT_EQ(Boxes->Sel, 2);
}

// --- Buttons -------------------------------------------------------------------

TEST(Button, DrawsACentredTitleWithAShadow) {
    TDialogHarness H;
    H.Add(std::make_unique<TButton>(TRect(2, 2, 12, 4), "~O~K", cmOK, bfDefault));
    // Takes the focus away from the button, which is then drawn as the default button and not as
    // the selected one.
    auto* Line = H.Add(std::make_unique<TInputLine>(TRect(2, 6, 20, 7), 10));
    H.Show();
    Line->Focus();
    // Of the ten columns the last belongs to the shadow, and so does the whole lower row; the
    // title is centred on the part that remains.
    EXPECT_EQ(H.Text(2, 2, 10), "    OK   \xDC");
    EXPECT_EQ(H.Text(2, 3, 10), "  \xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF");
    EXPECT_EQ(H.Attr(3, 2), DialogEntry(11));  // default text
    // The title starts four columns into the view, so its O is at column 2 + 4 = 6.
    EXPECT_EQ(H.Attr(6, 2), DialogEntry(14));  // hot letter
    EXPECT_EQ(H.Attr(2, 2), DialogEntry(15));  // shadow
    EXPECT_EQ(H.Attr(11, 2), DialogEntry(15));
}

TEST(Button, FocusedButtonIsDrawnSelectedAndTakesTheDefault) {
    TDialogHarness H;
    auto* Ok = H.Add(std::make_unique<TButton>(TRect(2, 2, 12, 4), "~O~K", cmOK, bfDefault));
    auto* Cancel = H.Add(std::make_unique<TButton>(TRect(14, 2, 24, 4), "Cancel", cmCancel, bfNormal));
    H.Show();
    // A focused button becomes the default for as long as it has the focus. OK gives the role up,
    // although it was created with bfDefault, and is drawn in the normal colour.
    Cancel->Focus();
    EXPECT_TRUE(Cancel->AmDefault);
    EXPECT_FALSE(Ok->AmDefault);
    EXPECT_EQ(H.Attr(15, 2), DialogEntry(12));
    EXPECT_EQ(H.Attr(3, 2), DialogEntry(10));
    // The default returns to OK, so there is one default button at a time.
    Ok->Focus();
    EXPECT_FALSE(Cancel->AmDefault);
    EXPECT_TRUE(Ok->AmDefault);
}

// --- List box ------------------------------------------------------------------

int LiveItems = 0;
// Counts the items that exist at the moment, so a test can see when a list is really released and
// not just detached.
struct TCountedItem : TStringItem {
    explicit TCountedItem(std::string_view T) : TStringItem(T) { ++LiveItems; }
    ~TCountedItem() override { --LiveItems; }
};

// The collection owns the items put into it, so destroying it brings LiveItems down by as many.
std::unique_ptr<TCollection> Lines(std::initializer_list<std::string_view> Texts) {
    auto C = std::make_unique<TCollection>(4, 4);
    for (auto T : Texts) C->Insert(std::make_unique<TCountedItem>(T));
    return C;
}

TEST(ListBox, OwnsItsListShowsItAndFocusesTheFirstLine) {
    // The counter is shared by the whole file, so it is set to zero before it is used.
    LiveItems = 0;
    {
        TDialogHarness H;
        // Created before the list box, whose constructor needs the pointer; the harness owns both.
        auto* Bar = H.Add(std::make_unique<TScrollBar>(TRect(20, 2, 21, 5)));
        auto* Box = H.Add(std::make_unique<TListBox>(TRect(2, 2, 20, 5), 1, Bar));
        H.Show();
        EXPECT_EQ(H.Text(2, 2, 9), " <empty> ");
        Box->NewList(Lines({"C:", "D:  SRV\\DATA", "E:", "F:"}));
        EXPECT_EQ(Box->Range, 4);
        EXPECT_EQ(Box->Focused, 0);
        EXPECT_EQ(H.Text(2, 3, 16), " D:  SRV\\DATA   ");
        // The second argument limits the length: four characters of "D:  SRV\DATA" are "D:  ".
        EXPECT_EQ(Box->GetText(1, 4), "D:  ");
        // An index beyond the four lines gives an empty text, not an error.
        EXPECT_EQ(Box->GetText(9, 10), "");

        Box->NewList(Lines({"X"}));  // the old list is released
        // Of five items created so far only the new one is left, so replacing a list destroys the
        // old one.
        EXPECT_EQ(LiveItems, 1);
        // Ownership passes to the caller. The box is empty from here on, but the item lives until
        // Taken is reset.
        auto Taken = Box->TakeList();
        EXPECT_EQ(Box->Range, 0);
        EXPECT_EQ(LiveItems, 1);
        Taken.reset();
        EXPECT_EQ(LiveItems, 0);
        // Leaves a list in the box on purpose, so that the check after the block can show that the
        // box's own destruction releases it.
        Box->NewList(Lines({"Y", "Z"}));
        // The box adds no bytes to a dialog's data record, unlike the input lines and clusters
        // above.
        EXPECT_EQ(Box->DataSize(), 0u);
    }
    EXPECT_EQ(LiveItems, 0);  // released with the box
}

}  // namespace
