// Load and Store of dialogs and every control: type words, fields, links between
// controls, and damaged streams.
#include <gtest/gtest.h>

#include <typeinfo>

#include "platform/core/collections.h"
#include "platform/core/stream_types.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/history_store.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/list_box.h"
#include "platform/dialogs/static_text.h"
#include "platform/views/scrollbar.h"
#include "support/dialog_harness.h"

namespace {

// Stores dialogs and controls to memory streams, reads them back and compares the results, or
// alters the bytes in between to see how loading copes. The types are registered once for the
// suite, because reading picks the class by the type word that opens a stored object. MakeDialog
// builds the sample, Stored turns an object into bytes, and Loaded turns bytes back into a dialog
// and reports the stream status on request. The tests find the sample's controls by index, so they
// rely on the order of insertion.
class DialogStreams : public testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterObjects();
        RegisterViews();
        RegisterDialogs();
    }

    // A dialog with one control of every stored kind.
    static std::unique_ptr<TDialog> MakeDialog() {
        auto D = std::make_unique<TDialog>(TRect(0, 0, 60, 18), "Everything");
        D->Palette = dpBlueDialog;
        D->HelpCtx = 4242;
        D->Options |= ofCentered;
        // The raw pointer is kept because the history arrow and the label below link to this line,
        // while the dialog owns it. It lands at index 1, and the last button at index 11.
        auto* Line = D->Insert(std::make_unique<TInputLine>(TRect(15, 1, 40, 2), 12));
        Line->SetText("*.LOG");
        D->Insert(std::make_unique<THistory>(TRect(40, 1, 43, 2), Line, 10));
        D->Insert(std::make_unique<TLabel>(TRect(1, 1, 14, 2), "~F~ile Mask:", Line));
        D->Insert(std::make_unique<TStaticText>(TRect(1, 3, 40, 5),
                                                "\x03"
                                                "Some words to show"));
        auto* Boxes = D->Insert(std::make_unique<TCheckBoxes>(
            TRect(1, 6, 20, 8), std::initializer_list<std::string_view>{"~S~ize", "~D~ate"}));
        // A bit mask with one bit for each box: 2 is bit 1, so "Date" is checked and "Size" is
        // not.
        Boxes->Value = 2;
        auto* Radio = D->Insert(std::make_unique<TRadioButtons>(
            TRect(21, 6, 40, 9), std::initializer_list<std::string_view>{"~N~ame", "~E~xt", "Si~z~e"}));
        // For radio buttons the value is an index, not a mask: 2 picks the third button, "Size".
        Radio->Value = 2;
        Radio->Sel = 2;
        // The first argument is a mask, unlike the index that ButtonState takes: 1 is bit 0, so
        // this disables "Name". The round trip expects ButtonState(0) false and ButtonState(1)
        // true.
        Radio->SetButtonState(1, false);
        auto* Bar = D->Insert(std::make_unique<TScrollBar>(TRect(40, 10, 41, 14)));
        auto* List = D->Insert(std::make_unique<TListBox>(TRect(1, 10, 40, 14), 1, Bar));
        auto Items = std::make_unique<TStringCollection>(4, 4);
        Items->InsertText("A:");
        Items->InsertText("C:");
        List->NewList(std::move(Items));
        D->Insert(std::make_unique<TLabel>(TRect(1, 9, 10, 10), "~D~rives", List));
        D->Insert(std::make_unique<TButton>(TRect(5, 15, 15, 17), "~O~K", cmOK, bfDefault));
        D->Insert(std::make_unique<TButton>(TRect(20, 15, 30, 17), "Cancel", cmCancel, bfNormal | bfLeftJust));
        // Chooses the current view before storing; the round trip expects the input line to be
        // current in the loaded copy.
        D->SelectNext(false);
        return D;
    }

    // Put writes the type word and then the object's own fields. A bad status is reported without
    // stopping, so the caller still gets the bytes written so far.
    static std::vector<uint8_t> Stored(const TStreamable& P) {
        TMemoryStream S;
        S.Put(&P);
        EXPECT_EQ(S.Status, stOk);
        return S.Bytes();
    }
    // The status is copied out after the read because the stream ends with this call. Callers must
    // be ready for a null result.
    static std::unique_ptr<TDialog> Loaded(const std::vector<uint8_t>& Bytes, int* Status = nullptr) {
        TMemoryStream S(Bytes);
        auto D = S.GetAs<TDialog>();
        if (Status) *Status = S.Status;
        return D;
    }
    // Counts from the frame at index 0 and gives null when the view there is of another kind.
    template <class T>
    static T* Nth(TDialog& D, int I) {
        return dynamic_cast<T*>(D.At(I));
    }
};

TEST_F(DialogStreams, TypeNumbersAreTheFixedOnes) {
    const std::pair<std::unique_ptr<TStreamable>, uint16_t> Cases[] = {
        {std::make_unique<TDialog>(TRect(0, 0, 20, 6), "x"), StreamType::Dialog},
        {std::make_unique<TInputLine>(TRect(0, 0, 9, 1), 5), StreamType::InputLine},
        {std::make_unique<TButton>(TRect(0, 0, 9, 2), "b", cmOK, 0), StreamType::Button},
        {std::make_unique<TCheckBoxes>(TRect(0, 0, 9, 1), std::initializer_list<std::string_view>{"a"}),
         StreamType::CheckBoxes},
        {std::make_unique<TRadioButtons>(TRect(0, 0, 9, 1), std::initializer_list<std::string_view>{"a"}),
         StreamType::RadioButtons},
        {std::make_unique<TListBox>(TRect(0, 0, 9, 3), 1, nullptr), StreamType::ListBox},
        {std::make_unique<TStaticText>(TRect(0, 0, 9, 1), "t"), StreamType::StaticText},
        {std::make_unique<TLabel>(TRect(0, 0, 9, 1), "l", nullptr), StreamType::Label},
        {std::make_unique<THistory>(TRect(0, 0, 3, 1), nullptr, 1), StreamType::History},
    };
    for (const auto& [Object, Type] : Cases) {
        const auto Bytes = Stored(*Object);
        ASSERT_GE(Bytes.size(), 2u);
        const TStreamable& Item = *Object;
        // The type word is stored low byte first: bytes 0x05 0x01 would read as 0x0105.
        EXPECT_EQ(Bytes[0] | (Bytes[1] << 8), Type) << typeid(Item).name();
    }
}

// Compares in three ways: field by field, by storing the copy again, and through the data records
// of both dialogs.
TEST_F(DialogStreams, RoundTripKeepsEveryFieldAndStoresTheSameBytes) {
    auto Original = MakeDialog();
    const auto Bytes = Stored(*Original);
    int Status = 0;
    auto Copy = Loaded(Bytes, &Status);
    ASSERT_EQ(Status, stOk);
    ASSERT_TRUE(Copy);
    ASSERT_EQ(Copy->Count(), Original->Count());
    for (int I = 0; I < static_cast<int>(Copy->Count()); ++I) {
        const TView& Read = *Copy->At(I);
        const TView& Kept = *Original->At(I);
        EXPECT_EQ(typeid(Read), typeid(Kept)) << I;
    }

    EXPECT_EQ(Copy->Title, "Everything");
    EXPECT_EQ(Copy->Palette, dpBlueDialog);
    // MakeDialog never sets these flags; they are what the TDialog constructor gives.
    EXPECT_EQ(Copy->Flags, wfMove | wfClose);
    EXPECT_EQ(Copy->HelpCtx, 4242);
    EXPECT_EQ(Copy->GetBounds(), Original->GetBounds());

    // Index 0 is the frame; the controls follow in insertion order.
    auto* Line = Nth<TInputLine>(*Copy, 1);
    ASSERT_TRUE(Line);
    EXPECT_EQ(Line->MaxLen, 12);
    EXPECT_EQ(Line->Text(), "*.LOG");
    auto* Arrow = Nth<THistory>(*Copy, 2);
    ASSERT_TRUE(Arrow);
    // Compared with the copy's own line: a link has to lead to the newly loaded view, not back
    // into the original dialog.
    EXPECT_EQ(Arrow->Link, Line);
    EXPECT_EQ(Arrow->HistoryId, 10);
    auto* Label = Nth<TLabel>(*Copy, 3);
    ASSERT_TRUE(Label);
    EXPECT_EQ(Label->Link, Line);
    EXPECT_EQ(Label->Text, "~F~ile Mask:");
    EXPECT_EQ(Nth<TStaticText>(*Copy, 4)->Text,
              "\x03"
              "Some words to show");
    auto* Boxes = Nth<TCheckBoxes>(*Copy, 5);
    EXPECT_EQ(Boxes->Value, 2);
    EXPECT_EQ(Boxes->Strings, (std::vector<std::string>{"~S~ize", "~D~ate"}));
    auto* Radio = Nth<TRadioButtons>(*Copy, 6);
    EXPECT_EQ(Radio->Value, 2);
    EXPECT_EQ(Radio->Sel, 2);
    EXPECT_FALSE(Radio->ButtonState(0));
    EXPECT_TRUE(Radio->ButtonState(1));
    auto* Bar = Nth<TScrollBar>(*Copy, 7);
    auto* List = Nth<TListBox>(*Copy, 8);
    ASSERT_TRUE(List && List->List());
    EXPECT_EQ(List->VScrollBar, Bar);
    // The range follows the two stored texts, "A:" and "C:"; the next check reads the second one
    // by its index 1.
    EXPECT_EQ(List->Range, 2);
    EXPECT_EQ(List->GetText(1, 10), "C:");
    EXPECT_EQ(Nth<TLabel>(*Copy, 9)->Link, List);
    auto* Ok = Nth<TButton>(*Copy, 10);
    EXPECT_EQ(Ok->Title, "~O~K");
    EXPECT_EQ(Ok->Command, cmOK);
    EXPECT_EQ(Ok->Flags, bfDefault);
    EXPECT_TRUE(Ok->AmDefault);
    EXPECT_EQ(Nth<TButton>(*Copy, 11)->Flags, bfNormal | bfLeftJust);
    EXPECT_EQ(Copy->Current, Line);

    // Storing the copy again also covers stored fields that have no check of their own above.
    EXPECT_EQ(Stored(*Copy), Bytes);

    // The data records agree.
    ASSERT_EQ(Copy->DataSize(), Original->DataSize());
    // GetData writes through a bare pointer, so each buffer is sized by the dialog that fills it.
    std::vector<uint8_t> A(Original->DataSize()), B(Copy->DataSize());
    Original->GetData(A.data());
    Copy->GetData(B.data());
    EXPECT_EQ(A, B);
}

TEST_F(DialogStreams, LoadedDialogWorks) {
    // The history store is shared by the whole run, so it is emptied here and again at the end to
    // keep texts from passing between tests.
    ClearHistory();
    TDialogHarness H;
    H.Dialog = Loaded(Stored(*MakeDialog()));
    ASSERT_TRUE(H.Dialog);
    H.Dialog->MoveTo(0, 0);
    H.Key(kbAltD);  // the label of the list box
    // Keys and probes are queued and handled in order during Run, so this looks at the focus after
    // Alt-D and before Alt-F.
    H.Root.Probe([&] { EXPECT_TRUE(dynamic_cast<TListBox*>(H.D()->Current)); });
    H.Key(kbAltF);  // back to the input line through its label
    // The line's stored text is selected when it gets the focus, so typing replaces "*.LOG" and
    // the history ends up with just "X".
    H.Type("X");
    H.Key(kbDown);  // opens the history list through the restored link
    // Closes only the history list; the Enter after it presses the default button.
    H.Key(kbEsc);
    H.Key(kbEnter);
    EXPECT_EQ(H.Run(), cmOK);
    EXPECT_EQ(HistoryStr(10, 0), "X");
    ClearHistory();
}

TEST_F(DialogStreams, DamagedStreamsFailWithoutHarm) {
    const auto Bytes = Stored(*MakeDialog());
    // Every cut of the stream is refused (or loads with an error status), never read
    // beyond its end.
    for (size_t Cut = 0; Cut < Bytes.size(); Cut += 3) {
        // Keeps the first Cut bytes: 0 gives an empty stream, then 3, 6 and so on, always short of
        // the full length.
        std::vector<uint8_t> Part(Bytes.begin(), Bytes.begin() + static_cast<long>(Cut));
        int Status = 0;
        auto D = Loaded(Part, &Status);
        EXPECT_NE(Status, stOk) << "cut at " << Cut;
    }
}

TEST_F(DialogStreams, ClusterWithTooManyItemsIsRefused) {
    TMemoryStream S;
    TCheckBoxes Boxes(TRect(0, 0, 10, 2), {"a"});
    S.Put(&Boxes);
    auto Bytes = S.Bytes();
    // The item count sits just before the one stored text ("a": length 1, 'a').
    const size_t CountAt = Bytes.size() - 4;
    // Makes sure the offset still hits the count. The last four bytes are the count word (1, 0),
    // the length 1 and 'a', so a changed layout stops the test here.
    ASSERT_EQ(Bytes[CountAt], 1);
    // Claims 200 items while the stream holds a single text.
    Bytes[CountAt] = 200;
    TMemoryStream In(Bytes);
    auto Loaded = In.GetAs<TCheckBoxes>();
    EXPECT_NE(In.Status, stOk);
}

TEST_F(DialogStreams, InputLineFromAStreamKeepsItsPositionsInsideTheText) {
    TInputLine Line(TRect(0, 0, 10, 1), 5);
    Line.SetText("abc");
    TMemoryStream S;
    S.Put(&Line);
    auto Bytes = S.Bytes();
    // CurPos lies after the view part and MaxLen: make it point far beyond the text.
    const size_t TextAt = Bytes.size() - 4;  // length byte of "abc"
    // CurPos starts eight bytes before the length byte of the text, so a change to the fields
    // between them must change this offset too.
    const size_t CurPosAt = TextAt - 8;
    // Sets the low byte to 112, far past the three characters of the text.
    Bytes[CurPosAt] = 0x70;
    TMemoryStream In(Bytes);
    auto Copy = In.GetAs<TInputLine>();
    ASSERT_TRUE(Copy);
    // The position is pulled back to 3, just behind the last character, and the object still
    // loads; a bad position is corrected, not refused.
    EXPECT_EQ(Copy->CurPos, 3);
    EXPECT_EQ(Copy->Text(), "abc");
}

}  // namespace
