// A copy that cannot be made while a file list fills in idle time, in the running
// program: the out-of-memory box is shown from inside the idle pass, closes with Enter,
// and the list and the program go on.
#include <gtest/gtest.h>

#include <new>

#include "browser/file_list_fixture.h"
#include "support/app_fixture.h"

namespace {

class TListFailingAtThird : public TFileList {
public:
    using TFileList::TFileList;
    bool Fail = true;

protected:
    std::unique_ptr<TFileItem> NewItem(const TLogSearchRec& Hit) override {
        if (Fail && Items.Count() == 2) throw std::bad_alloc();
        return TFileList::NewItem(Hit);
    }
};

TEST_F(AppTest, AFailedCopyWhileFillingShowsTheMemoryBoxAndTheListGoesOn) {
    TCatalogApp& App = Start();
    Term->Watched = &App.Screen();
    std::vector<TEntryPlan> Many;
    for (int I = 0; I < 20; ++I) Many.push_back(File("F" + std::to_string(I + 10) + ".DAT", 1));
    auto Disk = MakeDisk({Dir("DOS", Many)});
    auto W = InsertListWindow<TListFailingAtThird>(*App.DeskTop, *Disk);
    App.ProcessEvents();

    Term->KeysWhenWaiting = {kbEnter};
    const std::string Path = "C:\\DOS";
    Message(App.DeskTop, evBroadcast, cmDirFocused, const_cast<std::string*>(&Path));
    App.ProcessEvents();
    EXPECT_TRUE(Term->SawText("There is not enough memory to"));
    EXPECT_TRUE(Term->SawText("complete this operation."));
    EXPECT_TRUE(Term->KeysWhenWaiting.empty()) << "the box took the Enter";
    EXPECT_TRUE(W->Files->Filled);
    EXPECT_EQ(W->Files->Range, 2);
    EXPECT_EQ(W->Totals->Reports.back().Totals.Files, 2);
    EXPECT_NE(CodePageRow(4).find("f11"), std::string::npos);

    W->Files->Fail = false;
    Message(App.DeskTop, evBroadcast, cmRefreshFiles, nullptr);
    App.ProcessEvents();
    EXPECT_EQ(W->Files->Range, 20);
    EXPECT_EQ(W->Totals->Reports.back().Totals.Files, 20);
}

}  // namespace
