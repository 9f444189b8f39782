// The real-name line of a browser window: what the 8.3 names cannot show of the
// focused directory and file, on the bottom frame line.
#include <gtest/gtest.h>

#include "browser/log_window.h"
#include "browser/open_browser.h"
#include "browser/real_name_line.h"
#include "catalog/catalog_builder.h"
#include "platform/views/desktop.h"
#include "support/app_fixture.h"

namespace {

// C:\README.TXT and C:\DOSSTU~1\JAPAN~1.TXT, with real names and a size in full.
std::unique_ptr<TDiskLog> NamedDisk(bool WithNames) {
    auto D = std::make_unique<TDiskLog>();
    D->VolumeLabel.Assign("NAMED");
    D->Drive.Assign("C:");
    TCatalogBuilder B(D->Arena());
    B.BeginDirectory();
    B.Add(TLogEntry(0x20, 0, 2147483647, "README.TXT"));
    B.Add(TLogEntry(0x10, 0, 0, "DOSSTU~1"));
    B.BeginDirectory();
    B.Add(TLogEntry(0x20, 0, 7, "JAPAN~1.TXT"));
    B.EndDirectory();
    D->Root = B.EndDirectory();
    if (WithNames) {
        D->RealNames.Record(0, "README.TXT", "read me.txt", 5'000'000'000ull);
        D->RealNames.Record(1, "DOSSTU~1", "dos stuff", 0);
        D->RealNames.Record(2, "JAPAN~1.TXT", "\xe6\x97\xa5\xe6\x9c\xac plan.txt", 0);  // 日本: not in code page 437
    }
    return D;
}

// The screen row of the window's real-name line, its bottom frame line: the window
// opens at (2, 1) of the desktop, one row below the menu bar, 16 rows high.
constexpr int LineRow = 1 + 1 + 15;

std::string LineText(TMemoryBackend& Term) { return Term.CodePageRows()[LineRow].substr(2 + 27, 46); }

TEST_F(AppTest, TheRealNameLineFollowsTheFocusedDirectoryAndFile) {
    TCatalogApp& App = Start();
    OpenBrowser(NamedDisk(true));
    App.ProcessEvents();
    EXPECT_EQ(LineText(*Term).substr(0, 4), "C:/ ");
    Term->PushKey(kbDown);
    App.ProcessEvents();
    EXPECT_EQ(LineText(*Term).substr(0, 13), "C:/dos stuff ");
    Term->PushKey(kbShiftTab);  // the file list, of DOSSTU~1
    App.ProcessEvents();
    // Each character the code page lacks is one stand-in: the columns stay.
    EXPECT_EQ(LineText(*Term).substr(0, 14), "\xFE\xFE plan.txt   ");
    EXPECT_EQ(LineText(*Term).substr(45), "7");
    Term->PushKey(kbTab);
    Term->PushKey(kbUp);
    Term->PushKey(kbTab);
    App.ProcessEvents();
    const std::string Line = LineText(*Term);
    EXPECT_EQ(Line.substr(0, 12), "read me.txt ");
    EXPECT_EQ(Line.substr(46 - 10), "5000000000");
    // The 8.3 name stays in the list.
    EXPECT_NE(Term->Find("readme   txt"), TPoint(-1, -1));
}

// A note on the disk of a catalogue without a label entry makes one, first in the
// root: the names stay on their entries.
TEST_F(AppTest, TheRealNameLineKeepsToItsEntriesWhenTheDiskTakesANote) {
    TCatalogApp& App = Start();
    OpenBrowser(NamedDisk(true));
    App.ProcessEvents();
    Term->PushKey(kbDown);  // DOSSTU~1, looked at once before the note
    Term->PushKey(kbUp);
    Term->PushKey(kbF4);
    Term->PushText("box 3");
    Term->PushKey(kbEnter);
    App.ProcessEvents();
    Term->PushKey(kbDown);
    App.ProcessEvents();
    EXPECT_EQ(LineText(*Term).substr(0, 13), "C:/dos stuff ");
    Term->PushKey(kbShiftTab);
    App.ProcessEvents();
    EXPECT_EQ(LineText(*Term).substr(0, 14), "\xFE\xFE plan.txt   ");
}

TEST_F(AppTest, AWindowWithoutRealNamesHasNoRealNameLine) {
    TCatalogApp& App = Start();
    OpenBrowser(NamedDisk(false));
    App.ProcessEvents();
    bool Found = false;
    App.DeskTop->ForEach([&](TView* V) {
        if (auto* W = dynamic_cast<TLogWindow*>(V))
            W->ForEach([&](TView* Sub) { Found |= dynamic_cast<TRealNameLine*>(Sub) != nullptr; });
    });
    EXPECT_FALSE(Found);
}

}  // namespace
