// The "Select Drive" dialog on the desktop of a framework application: what it shows,
// which line has the focus, and what each way of ending it gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/resources.h"
#include "drives/select_drive.h"
#include "support/desktop_drives.h"

namespace {

class SelectDriveTest : public DesktopDrives {
protected:
    void SetUp() override {
        DesktopDrives::SetUp();
        MakeDir("c");
        MakeDir("d");
        MakeDir("f");
    }
    // The dialog's place on the 80 x 25 screen: centred on the desktop (lines 1 to 23).
    static constexpr TPoint Corner{(80 - 53) / 2, 1 + (23 - 13) / 2};
    static TPoint At(int X, int Y) { return {Corner.X + X, Corner.Y + Y}; }
    // The screen when the dialog first waited for input.
    std::string Shown(int Y, int X, int Len) const {
        EXPECT_FALSE(Term->Seen.empty());
        return Term->Seen.empty() ? std::string() : Term->Seen.front()[size_t(Y)].substr(size_t(X), size_t(Len));
    }
};

TEST_F(SelectDriveTest, ShowsTheDrivesUnderItsLabelWithTheButtonsBelow) {
    Map("C=c;D=d;F=f");
    Term->PushKey(kbEsc);
    EXPECT_EQ(SelectDrive(), ' ');
    EXPECT_NE(Shown(Corner.Y, Corner.X, 53).find(" Select Drive "), std::string::npos);
    EXPECT_EQ(Shown(Corner.Y + 2, Corner.X + 2, 7), " Drives");
    EXPECT_EQ(Shown(Corner.Y + 3, Corner.X + 2, 5), " C:  ");
    // A line longer than the box is cut at its edge.
    const std::string DLine = " D:  " + (Top / "d").string() + std::string(48, ' ');
    EXPECT_EQ(Shown(Corner.Y + 4, Corner.X + 2, 48), DLine.substr(0, 48));
    EXPECT_EQ(Shown(Corner.Y + 5, Corner.X + 3, 2), "F:");
    EXPECT_EQ(Shown(Corner.Y + 6, Corner.X + 2, 10), std::string(10, ' '));
    EXPECT_NE(Shown(Corner.Y + 10, Corner.X + 12, 12).find("OK"), std::string::npos);
    EXPECT_NE(Shown(Corner.Y + 10, Corner.X + 28, 12).find("Cancel"), std::string::npos);
}

TEST_F(SelectDriveTest, EachWayOfEndingGivesTheFocusedLetterOrASpace) {
    struct TCase {
        const char* What;
        std::function<void(TRecordingBackend&)> Input;
        char Expected;
    };
    // D: is the current drive and has the focus; C: is above it, F: below.
    const std::vector<TCase> Cases = {
        {"Enter", [](TRecordingBackend& T) { T.PushKey(kbEnter); }, 'D'},
        {"Down, Enter",
         [](TRecordingBackend& T) {
             T.PushKey(kbDown);
             T.PushKey(kbEnter);
         },
         'F'},
        {"Up, Space",
         [](TRecordingBackend& T) {
             T.PushKey(kbUp);
             T.PushKey(' ');
         },
         'C'},
        {"Down, the OK button",
         [](TRecordingBackend& T) {
             T.PushKey(kbDown);
             T.Click(At(16, 10));
         },
         'F'},
        {"double click on C:", [](TRecordingBackend& T) { T.DoubleClick(At(4, 3)); }, 'C'},
        {"Esc", [](TRecordingBackend& T) { T.PushKey(kbEsc); }, ' '},
        {"Down, the Cancel button",
         [](TRecordingBackend& T) {
             T.PushKey(kbDown);
             T.Click(At(32, 10));
         },
         ' '},
        {"the close icon", [](TRecordingBackend& T) { T.Click(At(3, 0)); }, ' '},
    };
    Map("C=c;D=d;F=f");
    ASSERT_TRUE(SetCurDir("D:\\"));
    for (const TCase& C : Cases) {
        C.Input(*Term);
        EXPECT_EQ(SelectDrive(), C.Expected) << C.What;
        EXPECT_EQ(Term->Pending(), 0u) << C.What;
        EXPECT_EQ(GetCurrentDrive(), 'D') << C.What;
    }
}

TEST_F(SelectDriveTest, TheFirstLineHasTheFocusWhenTheCurrentDriveIsNotListed) {
    Map("C=c;D=d;F=f");
    ASSERT_EQ(GetCurrentDrive(), 'C');
    std::filesystem::remove_all(Top / "c");
    Term->PushKey(kbEnter);
    EXPECT_EQ(SelectDrive(), 'D');
}

TEST_F(SelectDriveTest, NoDriveAtAllShowsMessage10011AndGivesASpace) {
    Map("C=gone");
    Term->PushKey(kbEnter);
    EXPECT_EQ(SelectDrive(), ' ');
    EXPECT_TRUE(Term->SawText(GetString(sNoDrives)));
    EXPECT_TRUE(Term->SawText(" Error "));
    EXPECT_FALSE(Term->SawText("Select Drive"));
}

}  // namespace
