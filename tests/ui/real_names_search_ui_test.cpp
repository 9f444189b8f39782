// The "Search Results" window with what companions told of its lines: the focused
// line's real name or path on the bottom frame line, only where it differs.
#include <gtest/gtest.h>

#include "platform/views/desktop.h"
#include "search/detail/results_window.h"
#include "support/app_fixture.h"

namespace {

TEST_F(AppTest, TheResultsWindowShowsTheFocusedLinesRealNameOnItsFrame) {
    TCatalogApp& App = Start();
    auto Lines = std::make_unique<TLineCollection>();
    for (const char* L : {"-------> WORK  (C:\\WORK.LOG) <------------)", "D:\\DOCUME~1\\", " letter~1 txt",
                          " plain    txt", " big      iso"})
        Lines->AddLine(L);
    auto Details = std::make_unique<TLineDetails>();
    Details->Add(1, {"D:/documents/", 0, false, true});
    Details->Add(2, {"D:/documents/letter to ann.txt", 12, true, true});
    Details->Add(4, {"D:/documents/big.iso", 5'000'000'000ull, true, true});
    App.InsertWindow(NewResultsWindow(std::move(Lines), std::move(Details)));
    App.ProcessEvents();
    EXPECT_EQ(Term->Find("D:/"), TPoint(-1, -1)) << "the header line has no details";
    Term->PushKey(kbDown);
    App.ProcessEvents();
    EXPECT_NE(Term->Find("\xCD D:/documents/ \xCD"), TPoint(-1, -1));
    Term->PushKey(kbDown);
    App.ProcessEvents();
    EXPECT_NE(Term->Find(" letter to ann.txt "), TPoint(-1, -1));
    Term->PushKey(kbDown);  // a line whose names are its 8.3 names: the frame as ever
    App.ProcessEvents();
    EXPECT_EQ(Term->Find("letter to ann"), TPoint(-1, -1));
    Term->PushKey(kbDown);
    App.ProcessEvents();
    EXPECT_NE(Term->Find(" big.iso  5000000000 bytes "), TPoint(-1, -1));
}

}  // namespace
