// The display preferences through the resource file's "DisplayPref" dialog, typed at on
// the in-memory terminal: what each confirmation stores and which broadcast follows.
#include "prefs/display_prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "common/commands.h"
#include "common/resources.h"
#include "listing/display_settings.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/input_line.h"
#include "platform/views/desktop.h"
#include "support/recording_backend.h"
#include "support/settings_fixture.h"
#include "support/test_app.h"

namespace {

// Records the broadcasts that the file lists would act on.
class TListStandIn : public TView {
public:
    // The empty rectangle covers nothing on the desktop, and the event mask lets in broadcasts
    // alone.
    TListStandIn() : TView(TRect(0, 0, 0, 0)) { EventMask = evBroadcast; }
    // The event is not cleared, so other views can still get it. Broadcasts with other commands
    // are left out of the record.
    void HandleEvent(TEvent& E) override {
        if (E.What == evBroadcast && (E.Message.Command == cmRefreshFiles || E.Message.Command == cmResortFiles))
            Heard.push_back(E.Message.Command);
    }
    // Keeps order and repeats, so a broadcast sent twice makes the comparison with the expected
    // list fail.
    std::vector<uint16_t> Heard;
};

using Keystroke = std::variant<uint16_t, std::string>;

class DisplayPrefs : public DisplaySettingsTest {
protected:
    // Term is taken before the backend is moved into the application, which owns it from then on.
    // The screen to watch exists only once the application does, so it is set afterwards. Lists
    // likewise points to a view that the desktop owns.
    void SetUp() override {
        DisplaySettingsTest::SetUp();
        auto B = std::make_unique<TRecordingBackend>(80, 25);
        Term = B.get();
        App = std::make_unique<TTestApp>(std::move(B));
        Term->Watched = &App->Screen();
        Lists = App->DeskTop->Insert(std::make_unique<TListStandIn>());
    }
    // The application goes first, in the reverse order of SetUp. Term and Lists point into it and
    // must not be used after this.
    void TearDown() override {
        App.reset();
        DisplaySettingsTest::TearDown();
    }
    // Queues the keys and returns; nothing is handled yet. Call it before the dialog is run,
    // because that call comes back only when the dialog has been closed.
    void Type(const std::vector<Keystroke>& Keys) {
        for (const auto& K : Keys) {
            if (auto* Code = std::get_if<uint16_t>(&K))
                Term->PushKey(*Code);
            else
                Term->PushText(std::get<std::string>(K));
        }
    }

    TRecordingBackend* Term = nullptr;
    std::unique_ptr<TTestApp> App;
    TListStandIn* Lists = nullptr;
};

// Leaves ScreenMode at its default. A test that cares about it sets it on the result.
TDisplaySettings With(const char* Mask, uint16_t Hidden, uint16_t Key, uint16_t Desc, uint16_t Upper,
                      uint16_t Columns) {
    TDisplaySettings S;
    S.FileMask.Assign(Mask);
    S.ShowHidden = Hidden;
    S.SortKey = Key;
    S.SortDescending = Desc;
    S.UpperCase = Upper;
    S.ColumnFlags = Columns;
    return S;
}

// Compares all bytes of the block, with the mask characters behind the length as well, so two
// equal texts with different remains behind them count as different.
bool SameBlock(const TDisplaySettings& A, const TDisplaySettings& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// A confirmation that changes the mask or the hidden flag sends cmRefreshFiles; any other sends
// cmResortFiles, even if nothing changed. Typing "*.txt" over "*.TXT" gives the same mask once
// upper-cased, so the lists only re-sort. Cancelling sends nothing.
TEST_F(DisplayPrefs, EachConfirmationStoresTheBlockAndTellsTheLists) {
    const uint16_t Tab = kbTab;
    // The keys start in the mask field, where typing replaces the old text. Tab then goes to
    // hidden, sort key, descending, case, columns, OK and Cancel: six Tabs reach OK, seven reach
    // Cancel. Space on the first column box clears bit 0, turning 0xFF into 0xFE.
    const struct {
        const char* What;
        TDisplaySettings Before;
        std::vector<Keystroke> Keys;
        TDisplaySettings After;
        uint16_t HiddenMask;
        std::vector<uint16_t> Heard;
    } Cases[] = {
        {"a new mask is upper-cased and refills the lists",
         TDisplaySettings(),
         {std::string("*.txt"), kbEnter},
         With("*.TXT", 0, 0, 0, 0, 0xFF),
         HiddenAttrsDefault,
         {cmRefreshFiles}},
        {"only the sort key changed: the lists re-sort",
         TDisplaySettings(),
         {Tab, Tab, kbDown, kbDown, kbEnter},
         With("*.*", 0, 2, 0, 0, 0xFF),
         HiddenAttrsDefault,
         {cmResortFiles}},
        {"a mask that differs only in case counts as unchanged",
         With("*.TXT", 0, 0, 0, 0, 0xFF),
         {std::string("*.txt"), kbEnter},
         With("*.TXT", 0, 0, 0, 0, 0xFF),
         HiddenAttrsDefault,
         {cmResortFiles}},
        {"hidden entries shown: the lists fill again with them",
         TDisplaySettings(),
         {Tab, kbSpace, kbEnter},
         With("*.*", 1, 0, 0, 0, 0xFF),
         HiddenAttrsShown,
         {cmRefreshFiles}},
        {"hidden entries no longer shown",
         With("*.*", 1, 0, 0, 0, 0xFF),
         {Tab, kbSpace, kbEnter},
         With("*.*", 0, 0, 0, 0, 0xFF),
         HiddenAttrsDefault,
         {cmRefreshFiles}},
        {"hidden entries shown and the mask first derived from it",
         With("*.*", 1, 0, 0, 0, 0xFF),
         {Tab, Tab, kbDown, kbEnter},
         With("*.*", 1, 1, 0, 0, 0xFF),
         HiddenAttrsShown,
         {cmResortFiles}},
        {"descending, stored case and one column off, in tab order",
         TDisplaySettings(),
         {Tab, Tab, Tab, kbSpace, Tab, kbSpace, Tab, kbSpace, kbEnter},
         With("*.*", 0, 0, 1, 1, 0xFE),
         HiddenAttrsDefault,
         {cmResortFiles}},
        {"OK with the keyboard confirms",
         TDisplaySettings(),
         {std::string("A*.*"), Tab, Tab, Tab, Tab, Tab, Tab, kbEnter},
         With("A*.*", 0, 0, 0, 0, 0xFF),
         HiddenAttrsDefault,
         {cmRefreshFiles}},
        {"Cancel changes nothing, whatever was typed",
         With("*.DOC", 0, 3, 1, 1, 0x01),
         {std::string("*.bak"), Tab, kbSpace, kbEsc},
         With("*.DOC", 0, 3, 1, 1, 0x01),
         HiddenAttrsDefault,
         {}},
        {"the Cancel button too",
         TDisplaySettings(),
         {Tab, kbSpace, Tab, Tab, Tab, Tab, Tab, Tab, kbEnter},
         TDisplaySettings(),
         HiddenAttrsDefault,
         {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        DisplaySettings = C.Before;
        // Differs from the default 0, so a dialog that reset the screen mode would be noticed.
        DisplaySettings.ScreenMode = 0x100;
        // This mask is a global outside the block, so it has to be made to agree with the case's
        // hidden flag before the dialog runs.
        HiddenAttrMask = C.Before.ShowHidden ? HiddenAttrsShown : HiddenAttrsDefault;
        Lists->Heard.clear();
        Type(C.Keys);
        RunDisplayPrefs();
        TDisplaySettings Want = C.After;
        Want.ScreenMode = 0x100;  // the dialog leaves the screen mode alone
        EXPECT_TRUE(SameBlock(DisplaySettings, Want))
            << "mask " << DisplaySettings.FileMask.Text() << " hidden " << DisplaySettings.ShowHidden << " key "
            << DisplaySettings.SortKey << " desc " << DisplaySettings.SortDescending << " case "
            << DisplaySettings.UpperCase << " columns " << DisplaySettings.ColumnFlags;
        EXPECT_EQ(HiddenAttrMask, C.HiddenMask);
        EXPECT_EQ(Lists->Heard, C.Heard);
        // A key left in the queue would be read by the next case's dialog and spoil its result.
        EXPECT_EQ(Term->Pending(), 0u) << "every key was used";
    }
}

TEST_F(DisplayPrefs, TheDialogShowsTheSettingsItEdits) {
    // Sort key 3 is the fourth radio button, counted from 0. Columns 0x05 has bits 0 and 2 set,
    // which tick Size and Time and leave Date and Attributes empty.
    DisplaySettings = With("*.EXE", 1, 3, 0, 0, 0x05);
    Type({kbEsc});
    RunDisplayPrefs();
    // Stops here if nothing was recorded, as front() may not be called on an empty vector.
    ASSERT_FALSE(Term->Seen.empty());
    const auto& Screen = Term->Seen.front();
    // Searches row by row, so a text is found only if it stands whole in a single row. The last
    // check below depends on that.
    auto Shows = [&](const std::string& Text) {
        for (const auto& Row : Screen)
            if (Row.find(Text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(Shows("Display Preferences"));
    EXPECT_TRUE(Shows("*.EXE"));
    EXPECT_TRUE(Shows("[X] Show hidden and system files"));
    EXPECT_TRUE(Shows("( ) Name"));
    EXPECT_TRUE(Shows("(\x07) Date and time"));
    EXPECT_TRUE(Shows("[ ] Descending"));
    EXPECT_TRUE(Shows("[X] Size"));
    EXPECT_TRUE(Shows("[ ] Date"));
    EXPECT_TRUE(Shows("[X] Time"));
    EXPECT_TRUE(Shows("[ ] Attributes"));
    // The columns in one row, in the order the file lines show them.
    EXPECT_TRUE(Shows("[X] Size  [ ] Date  [X] Time  [ ] Attributes"));
}

// The dialog's data record is the block, field by field in tab order.
TEST_F(DisplayPrefs, TheResourceDialogsRecordIsTheBlockInTabOrder) {
    auto D = GetResource<TDialog>("DisplayPref");
    ASSERT_NE(D, nullptr);
    std::vector<TView*> Data;
    // Views without data, such as buttons, are passed over; what remains makes up the record.
    D->ForEach([&](TView* V) {
        if (V->DataSize()) Data.push_back(V);
    });
    std::reverse(Data.begin(), Data.end());  // front to back is the reverse of insertion
    ASSERT_EQ(Data.size(), 6u);
    auto* Mask = dynamic_cast<TInputLine*>(Data[0]);
    ASSERT_NE(Mask, nullptr);
    EXPECT_EQ(Mask->DataSize(), sizeof(TMaskText));
    EXPECT_NE(dynamic_cast<TCheckBoxes*>(Data[1]), nullptr);
    auto* Sort = dynamic_cast<TRadioButtons*>(Data[2]);
    ASSERT_NE(Sort, nullptr);
    EXPECT_EQ(Sort->Strings.size(), 4u);
    for (int I : {3, 4, 5}) EXPECT_NE(dynamic_cast<TCheckBoxes*>(Data[size_t(I)]), nullptr) << I;
    EXPECT_EQ(dynamic_cast<TCheckBoxes*>(Data[5])->Strings.size(), 4u);
    // The record ends where ScreenMode begins: 13 bytes of mask and five words of two bytes make
    // 23 of the block's 25.
    EXPECT_EQ(D->DataSize(), offsetof(TDisplaySettings, ScreenMode));

    // Every field goes in and comes back as it was, the unused column bits too.
    const TDisplaySettings In = With("AB?.C*", 1, 2, 1, 1, 0x00F6);
    // Starts with values unlike those of In, so a field that GetData skipped would show. Of In's
    // column bits 0x00F6, the low four belong to the check boxes; the F above them has no box and
    // must still come back.
    TDisplaySettings Out = With("", 0, 0, 0, 0, 0);
    Out.ScreenMode = 0xEEEE;
    D->SetData(&In);
    D->GetData(&Out);
    EXPECT_EQ(std::memcmp(&In, &Out, offsetof(TDisplaySettings, ScreenMode)), 0);
    const uint16_t Mode = Out.ScreenMode;  // a field of the packed block: taken by value
    EXPECT_EQ(Mode, 0xEEEE) << "the screen mode is not the dialog's";
}

// A dialog whose controls hold more than the block writes no further than the block.
TEST_F(DisplayPrefs, ALargerDialogNeverWritesPastTheBlock) {
    auto D = std::make_unique<TDialog>(TRect(0, 0, 40, 8), "Big");
    // A line of up to 60 characters needs more room than the whole block of 25 bytes, so copying
    // its record straight into DisplaySettings would run over the end.
    D->Insert(std::make_unique<TInputLine>(TRect(2, 2, 30, 3), 60));
    D->Insert(std::make_unique<TButton>(TRect(2, 4, 12, 6), "O~K~", cmOK, bfDefault));
    // Gives the input line the focus, so that the typed text goes there.
    D->SelectNext(false);
    Type({std::string("*.c"), kbEnter});
    EXPECT_EQ(EditDisplaySettings(std::move(D)), cmOK);
    EXPECT_EQ(DisplaySettings.FileMask.Text(), "*.C");
    EXPECT_EQ(Lists->Heard, std::vector<uint16_t>{cmRefreshFiles});
    // Without a dialog the answer is cmCancel. No keys are queued for this call, so it must return
    // without waiting for one.
    EXPECT_EQ(EditDisplaySettings(nullptr), cmCancel);
}

}  // namespace
