// The file list in a window on the in-memory screen, driven through the event loop.
#include "browser/file_list.h"

#include <gtest/gtest.h>

#include <new>

#include "browser/file_list_fixture.h"
#include "host/dos_types.h"
#include "listing/file_line.h"

namespace {

// Drives a file list in a real window through the event loop and checks what it holds, draws and
// reports. A fixture test builds a catalogue in memory with Disk, inserts a window showing it,
// names a directory with Focus, and then runs the loop for a counted number of passes or until
// nothing is left to do. The display settings are global, so a test changes them before it sends
// the message that makes the list use them. The last test builds its own application, because it
// has to watch the backend's waits.
const uint32_t Jan5th1994 = PackTime({1994, 1, 5, 13, 4, 8});

std::vector<TEntryPlan> Files(const std::string& Prefix, int N) {
    std::vector<TEntryPlan> F;
    for (int I = 0; I < N; ++I) F.push_back(File(Prefix + std::to_string(I) + ".DAT", I + 1));
    return F;
}

std::vector<std::string> Names(const TFileList& L) {
    std::vector<std::string> N;
    for (int I = 0; I < L.Items.Count(); ++I) N.emplace_back(L.Items.ItemAt(I)->Name.Text());
    return N;
}

class FileList : public FileListTest {
protected:
    // The list keeps a bare pointer to its catalogue, so the fixture owns it. The reference stays
    // good when a test asks for another one, as a growing vector moves the pointers and not the
    // catalogues.
    const TDiskLog& Disk(const std::vector<TEntryPlan>& Root) {
        Disks.push_back(MakeDisk(Root));
        return *Disks.back();
    }
    // Outlives the windows that point into it: TearDown destroys the application before the
    // fixture's members go.
    std::vector<std::unique_ptr<TDiskLog>> Disks;
};

// Ten files take ten idle passes: Focus takes the first, nine passes take one each, and the tenth
// finds no more and completes the listing.
TEST_F(FileList, FillsOneEntryPerIdlePassAndCompletesRangeAndTotalsTogether) {
    auto& D = Disk({Dir("DOS", Files("F", 10)), Dir("UTIL", Files("U", 3))});
    auto W = InsertListWindow(*App->DeskTop, D);
    TFileList& L = *W->Files;

    Focus("C:\\DOS");
    EXPECT_EQ(L.Dir, "C:\\DOS");
    EXPECT_EQ(L.Items.Count(), 1) << "the first hit is taken at once";
    EXPECT_FALSE(L.Filled);
    for (int Pass = 1; Pass < 10; ++Pass) {
        App->ProcessEvents(1);
        EXPECT_EQ(L.Items.Count(), 1 + Pass);
        EXPECT_EQ(L.Range, 0) << "the range stays until the listing is complete";
    }
    EXPECT_TRUE(W->Totals->Reports.empty());
    App->ProcessEvents(1);  // the query runs dry
    ASSERT_TRUE(L.Filled);
    ASSERT_EQ(W->Totals->Reports.size(), 1u);
    EXPECT_EQ(W->Totals->Reports[0].Totals.Files, 10);
    EXPECT_EQ(W->Totals->Reports[0].Totals.Bytes, 55);
    EXPECT_EQ(W->Totals->Reports[0].Range, 10) << "range set before the totals are sent";
    EXPECT_EQ(App->IdlePasses, 10);
    // Left to itself the loop makes one more pass, finds nothing to fill and stops, hence 11.
    App->ProcessEvents();
    EXPECT_EQ(App->IdlePasses, 11) << "no more passes are asked for once filled";

    // A new listing keeps the old range while it fills.
    Focus("C:\\UTIL");
    // Ten is still the count of C:\DOS, while Items holds one entry of C:\UTIL. During a fill
    // Range must not be taken for the number of items.
    EXPECT_EQ(L.Range, 10);
    EXPECT_EQ(L.Items.Count(), 1);
    Settle();
    EXPECT_EQ(L.Range, 3);
    ASSERT_EQ(W->Totals->Reports.size(), 2u);
    EXPECT_EQ(W->Totals->Reports[1].Totals.Files, 3);
    EXPECT_EQ(W->Totals->Reports[1].Totals.Bytes, 6);

    // Another directory abandons a listing that is still filling: only its own follows.
    Focus("C:\\DOS");
    App->ProcessEvents(3);
    // The abandoned DOS listing sends no totals, so the reports go from two to three, not four.
    Focus("C:\\UTIL");
    Settle();
    EXPECT_EQ(Names(L), (std::vector<std::string>{"U0.DAT", "U1.DAT", "U2.DAT"}));
    ASSERT_EQ(W->Totals->Reports.size(), 3u);
    EXPECT_EQ(W->Totals->Reports[2].Totals.Files, 3);
}

// Each size fits in a signed 32-bit number but the sums do not: 6,000,000,000 would wrap to
// 1,705,032,704. In MIXED the -5 has to lower the sum; read as unsigned it would add
// 4,294,967,291.
TEST_F(FileList, TotalsAddTheSizesIn64BitsWithTheirSigns) {
    auto& D = Disk({Dir("BIG", {File("A", 2'000'000'000), File("B", 2'000'000'000), File("C", 2'000'000'000)}),
                    Dir("MIXED", {File("A", 2'000'000'000), File("B", 2'000'000'000), File("NEG", -5)})});
    auto W = InsertListWindow(*App->DeskTop, D);
    const struct {
        const char* Path;
        int64_t Bytes;
    } Cases[] = {{"C:\\BIG", 6'000'000'000}, {"C:\\MIXED", 3'999'999'995}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Path);
        Focus(C.Path);
        Settle();
        EXPECT_EQ(W->Totals->Reports.back().Totals.Files, 3);
        EXPECT_EQ(W->Totals->Reports.back().Totals.Bytes, C.Bytes);
    }
}

TEST_F(FileList, DrawsFileLinesAndTheEmptyMessage) {
    auto& D = Disk({TEntryPlan{"README.TXT", 0x20, Jan5th1994, 512, {}, {}}, File("AUTOEXEC.BAT", 80), Dir("EMPTY")});
    auto W = InsertListWindow(*App->DeskTop, D);
    Focus("C:");
    Settle();
    // The window stands at (2,1) of the desktop, which begins on screen row 1; the list
    // at (25,1) of the window, its text one column in.
    EXPECT_EQ(CodePageRow(3).substr(28, 45), FormatFileLine(*W->Files->Items.ItemAt(0)));
    // Literal text pins the layout itself; the comparison with FormatFileLine would also pass if
    // the formatter changed.
    EXPECT_EQ(CodePageRow(3).substr(28, 45), " autoexec bat       80 " + DateTimeText(0, 3) + " a\xFA\xFA\xFA");
    EXPECT_EQ(CodePageRow(4).substr(28, 45), " readme   txt      512  1-05-94 13:04:08 a\xFA\xFA\xFA");

    const std::string NoFiles = GetString(sNoFiles);
    // With an empty message the comparison below would compare nothing and pass.
    ASSERT_FALSE(NoFiles.empty());
    // A directory without entries, a path that does not exist and the path of a file all give the
    // same empty listing.
    for (const char* Path : {"C:\\EMPTY", "C:\\NOWHERE", "C:\\README.TXT"}) {
        SCOPED_TRACE(Path);
        Focus(Path);
        Settle();
        EXPECT_EQ(CodePageRow(3).substr(27, NoFiles.size()), NoFiles);
        EXPECT_EQ(CodePageRow(4).substr(27, 49), std::string(49, ' ')) << "the old lines are gone";
        EXPECT_EQ(W->Files->Range, 0);
        EXPECT_EQ(W->Totals->Reports.back().Totals.Files, 0);
        EXPECT_EQ(W->Totals->Reports.back().Totals.Bytes, 0);
    }

    // Filling after an empty listing: a redraw shows the entries only below the old
    // range, so the first line stays blank until the listing completes.
    Focus("C:");
    // Forces a redraw in the middle of the fill, with one item held and the range still 0 from the
    // empty listing.
    W->Files->DrawView();
    App->ProcessEvents(1);
    ASSERT_FALSE(W->Files->Filled);
    EXPECT_EQ(CodePageRow(3).substr(27, 49), std::string(49, ' '));
    Settle();
    EXPECT_EQ(CodePageRow(3).substr(28, 9), " autoexec");
}

// Bits 0x02 and 0x04 mark hidden and system files and depend on HiddenAttrMask. The label (0x08)
// and the directory SUB.TXT are in no expected list, though the directory's name fits "*.TXT".
TEST_F(FileList, LeavesOutHiddenAttributesAndNamesOutsideTheMask) {
    auto& D = Disk({
        File("PLAIN.TXT", 1, 0x20), File("RO.TXT", 1, 0x01), File("HIDDEN.TXT", 1, 0x22), File("SYSTEM.DOC", 1, 0x24),
        File("NOATTR.TXT", 1, 0x00), TEntryPlan{"LABEL", 0x08, 0, 0, {}, {}}, Dir("SUB.TXT", {File("X")}),
        File("lower.txt", 1, 0x20),  // fits "*.*", never a mask with letters
    });
    const struct {
        uint16_t Hidden;
        const char* Mask;
        std::vector<std::string> Listed;
    } Cases[] = {
        // A file of attribute 0 (its archive bit cleared by a backup) is a plain file.
        {HiddenAttrsDefault, "*.*", {"NOATTR.TXT", "PLAIN.TXT", "RO.TXT", "lower.txt"}},
        {HiddenAttrsShown, "*.*", {"HIDDEN.TXT", "NOATTR.TXT", "PLAIN.TXT", "RO.TXT", "SYSTEM.DOC", "lower.txt"}},
        {HiddenAttrsShown, "*.TXT", {"HIDDEN.TXT", "NOATTR.TXT", "PLAIN.TXT", "RO.TXT"}},
        {HiddenAttrsDefault, "*.DOC", {}},
    };
    auto W = InsertListWindow(*App->DeskTop, D);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Mask);
        // Both filters are set before Focus, since that call already takes the first entry.
        HiddenAttrMask = C.Hidden;
        DisplaySettings.FileMask.Assign(C.Mask);
        Focus("C:");
        Settle();
        EXPECT_EQ(Names(*W->Files), C.Listed);
    }
}

// The length adds up as 2 for "C:", 19 times 13 for a backslash and a name, and 6 for "\LAST5": 2
// + 247 + 6 = 255.
TEST_F(FileList, KeepsTheWholePathUpTo255Characters) {
    // Nineteen levels of 12-character names and one of 5: a path of 255 characters,
    // which with "\" and the mask is longer than that.
    TEntryPlan Deep = Dir("LAST5", {File("BOTTOM.TXT", 7)});
    std::string Path = "C:";
    // Starting at 10 keeps the number at two digits for levels 0 to 18, so that each name has 12
    // characters.
    const auto Level = [](int I) { return "L" + std::to_string(10 + I) + "34567.DIR"; };
    for (int I = 0; I < 19; ++I) Path += "\\" + Level(I);
    Path += "\\LAST5";
    // Wraps from the innermost directory outwards, so it counts down where the path above counts
    // up.
    for (int I = 18; I >= 0; --I) Deep = Dir(Level(I), {Deep});
    auto& D = Disk({Deep});
    auto W = InsertListWindow(*App->DeskTop, D);
    ASSERT_EQ(Path.size(), 255u);
    Focus(Path);
    Settle();
    EXPECT_EQ(W->Files->Dir, Path);
    EXPECT_EQ(Names(*W->Files), std::vector<std::string>{"BOTTOM.TXT"});

    const std::string TooLong = "C:\\" + std::string(300, 'A');
    Focus(TooLong);
    // The name given has 303 characters; the list keeps the first 255 and drops the rest.
    EXPECT_EQ(W->Files->Dir, TooLong.substr(0, 255));
}

TEST_F(FileList, DirFocusedReachesTheFrontListRefreshAndResortReachEvery) {
    auto& D = Disk({Dir("A", {File("Z1", 1), File("M2", 300), File("B3", 20)}), File("ROOT.TXT", 5)});
    auto Back = InsertListWindow(*App->DeskTop, D);
    Focus("C:");
    Settle();
    auto Front = InsertListWindow(*App->DeskTop, D, 3, 2);
    Focus("C:\\A");
    Settle();
    EXPECT_EQ(Front->Files->Dir, "C:\\A");
    EXPECT_EQ(Back->Files->Dir, "C:") << "only the frontmost list takes the directory";
    EXPECT_EQ(Names(*Front->Files), (std::vector<std::string>{"B3", "M2", "Z1"}));

    // A re-sort changes the order of both, never the range or the totals.
    Front->Files->FocusItemNum(2);
    // Counted before the re-sort, to show that it sends no report of its own.
    const size_t Reports = Front->Totals->Reports.size();
    DisplaySettings.SortKey = 2;
    DisplaySettings.SortDescending = 1;
    Message(App->DeskTop, evBroadcast, cmResortFiles, nullptr);
    Settle();
    EXPECT_EQ(Names(*Front->Files), (std::vector<std::string>{"M2", "B3", "Z1"}));
    EXPECT_EQ(Front->Files->Focused, 2);
    EXPECT_EQ(Front->Files->Range, 3);
    EXPECT_EQ(Front->Totals->Reports.size(), Reports);

    // A refresh fills every list again for its own directory, with the new mask; the
    // list behind goes on filling in idle time.
    const size_t BackReports = Back->Totals->Reports.size();
    DisplaySettings.FileMask.Assign("*.TXT");
    Message(App->DeskTop, evBroadcast, cmRefreshFiles, nullptr);
    Settle();
    EXPECT_EQ(Back->Totals->Reports.size(), BackReports + 1);
    // None of the names in C:\A has an extension, so nothing there fits "*.TXT". The empty result
    // is still reported, as 0 files.
    EXPECT_TRUE(Front->Files->Items.Count() == 0);
    EXPECT_EQ(Names(*Back->Files), std::vector<std::string>{"ROOT.TXT"});
    EXPECT_EQ(Front->Totals->Reports.back().Totals.Files, 0);
    EXPECT_EQ(Back->Totals->Reports.back().Totals.Files, 1);
}

// At most 16 of the 40 entries are in when the order changes. The later ones must be placed by
// size descending too, or the list would end up in two mixed orders.
TEST_F(FileList, ResortWhileFillingKeepsInsertingInTheNewOrder) {
    auto& D = Disk({Dir("DOS", Files("F", 40))});
    auto W = InsertListWindow(*App->DeskTop, D);
    Focus("C:\\DOS");
    App->ProcessEvents(15);
    ASSERT_FALSE(W->Files->Filled);
    DisplaySettings.SortKey = 2;
    DisplaySettings.SortDescending = 1;
    Message(App->DeskTop, evBroadcast, cmResortFiles, nullptr);
    Settle();
    ASSERT_EQ(W->Files->Items.Count(), 40);
    // Size 40 belongs to F39.DAT, which now leads; F0.DAT with size 1 comes last.
    for (int I = 0; I < 40; ++I) EXPECT_EQ(W->Files->Items.ItemAt(I)->Size, 40 - I);
}

TEST_F(FileList, ShowsScrollBarsOnlyWhileTheFocusedPaneOfTheActiveWindow) {
    auto& D = Disk({Dir("DOS", Files("F", 30))});
    auto W = InsertListWindow(*App->DeskTop, D);
    Focus("C:\\DOS");
    Settle();
    // Shown and Hidden each ask for both bars, so one bar visible without the other fails either
    // check.
    auto Shown = [&] { return W->VBar->GetState(sfVisible) && W->HBar->GetState(sfVisible); };
    auto Hidden = [&] { return !W->VBar->GetState(sfVisible) && !W->HBar->GetState(sfVisible); };
    // Column 76 of the screen is the window's right frame line, where the bar lies.
    EXPECT_TRUE(Hidden()) << "the tree pane has the focus";
    // Screen column 76 is the window's left edge at 2 plus the bar's column 74. With the bar
    // hidden the frame's own character shows there.
    EXPECT_EQ(Term->CharAt(76, 5), 0xBA);
    Term->PushKey(kbTab);
    Settle();
    EXPECT_TRUE(W->Window->Current == W->Files);
    EXPECT_TRUE(Shown());
    EXPECT_NE(Term->CharAt(76, 5), 0xBA);
    auto Other = InsertListWindow(*App->DeskTop, D, 4, 3);
    Settle();
    EXPECT_TRUE(Hidden()) << "the window is no longer active";
    // Closing the front window makes the first one active again, with the list still its current
    // pane, so the bars return without a key.
    Other->Window->Close();
    Settle();
    EXPECT_TRUE(Shown());
    Term->PushKey(kbTab);
    Settle();
    EXPECT_TRUE(Hidden());
}

TEST_F(FileList, ListItemSelectedIsTakenOnlyWithLines) {
    auto& D = Disk({File("ONE.TXT", 1), Dir("EMPTY")});
    auto W = InsertListWindow(*App->DeskTop, D);
    Focus("C:");
    Settle();
    // Message returns the view that took the event, or null when none did.
    EXPECT_EQ(Message(W->Window, evBroadcast, cmListItemSelected, W->Files), W->Files);
    Focus("C:\\EMPTY");
    Settle();
    EXPECT_EQ(Message(W->Window, evBroadcast, cmListItemSelected, W->Files), nullptr);
}

// Copies that cannot be made end the listing with what it holds.
class TFailingList : public TFileList {
public:
    using TFileList::TFileList;
    // Number of the copy that fails, counted from 0 by Made; -1 matches none.
    int FailAt = -1;
    int Made = 0;

protected:
    std::unique_ptr<TFileItem> NewItem(const TLogSearchRec& Hit) override {
        // Made goes up on the failing call too and runs on across listings. With FailAt at 3,
        // three copies succeed and the fourth throws.
        if (Made++ == FailAt) throw std::bad_alloc();
        return TFileList::NewItem(Hit);
    }
};

// After a failed copy the listing must end like a complete one, with Filled, range and totals
// agreeing on the items held, and OutOfMemory called once.
TEST_F(FileList, MemoryFailuresEndTheListingWithASoundList) {
    auto& D = Disk({Dir("DOS", Files("F", 10)), Dir("UTIL", Files("U", 4))});
    auto W = InsertListWindow<TFailingList>(*App->DeskTop, D);
    TFailingList& L = *W->Files;

    L.FailAt = 3;  // while filling in idle time
    Focus("C:\\DOS");
    Settle();
    EXPECT_TRUE(L.Filled);
    EXPECT_EQ(Names(L), (std::vector<std::string>{"F0.DAT", "F1.DAT", "F2.DAT"}));
    EXPECT_EQ(L.Range, 3);
    ASSERT_EQ(W->Totals->Reports.size(), 1u);
    EXPECT_EQ(W->Totals->Reports[0].Totals.Files, 3);
    EXPECT_EQ(App->OutOfMemoryCalls, 1);

    L.FailAt = -1;  // the list goes on working
    Focus("C:\\UTIL");
    Settle();
    EXPECT_EQ(L.Items.Count(), 4);
    EXPECT_EQ(App->OutOfMemoryCalls, 1);

    // Made still holds the count of the earlier listings; without this reset FailAt 0 would never
    // match.
    L.Made = 0;
    L.FailAt = 0;  // the very first copy
    Focus("C:\\DOS");
    // No Settle is needed: the first copy is made, and fails, inside Focus.
    EXPECT_TRUE(L.Filled);
    EXPECT_EQ(L.Items.Count(), 0);
    EXPECT_EQ(App->OutOfMemoryCalls, 2);

    // Memory low when a listing starts: it stops after its first step.
    L.FailAt = -1;
    App->Low = true;
    Focus("C:\\UTIL");
    EXPECT_TRUE(L.Filled);
    EXPECT_EQ(L.Items.Count(), 1);
    EXPECT_EQ(L.Range, 1);
    EXPECT_EQ(App->OutOfMemoryCalls, 3);
    EXPECT_EQ(W->Totals->Reports.back().Totals.Files, 1);
}

// The event loop itself: while a list fills it never waits for input.
class TWaitCounter : public TMemoryBackend {
public:
    using TMemoryBackend::TMemoryBackend;
    // Set by the test once the window exists; until then waits are counted without regard to a
    // list.
    const TFileList* List = nullptr;
    int WaitsWhileFilling = 0;
    int Waits = 0;
    // A positive timeout is taken as a wait for input, zero as a mere poll.
    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        if (TimeoutMs > 0) {
            ++Waits;
            if (List && !List->Filled) ++WaitsWhileFilling;
            // Pushed before the base class is asked, so this same call can find the key. A wait
            // during the fill would therefore end the run early, with fewer than 500 items.
            if (Waits == 1) PushKey(kbAltX);  // the first wait ends the run
        }
        return TMemoryBackend::GetEvent(Event, TimeoutMs);
    }
};

TEST(FileListLoop, IdlePassesRunBackToBackWhileAListFillsAndTheLoopWaitsAfter) {
    // Without the fixture the strings may not be loaded yet; another test in the same run may have
    // done it already.
    if (!Strings) OpenResources(BuiltResourceFile());
    auto Disk = MakeDisk({Dir("DOS", Files("F", 500))});
    auto B = std::make_unique<TWaitCounter>(80, 25);
    // Taken before the backend is moved into the application, which then owns it; the object
    // itself stays where it is.
    TWaitCounter& Term = *B;
    TIdleApp App(std::move(B));
    auto W = InsertListWindow(*App.DeskTop, *Disk);
    Term.List = W->Files;
    const std::string Path = "C:\\DOS";
    Message(App.DeskTop, evBroadcast, cmDirFocused, const_cast<std::string*>(&Path));
    App.Run();
    EXPECT_TRUE(W->Files->Filled);
    EXPECT_EQ(W->Files->Items.Count(), 500);
    EXPECT_EQ(Term.WaitsWhileFilling, 0);
    EXPECT_EQ(Term.Waits, 1);
    // Focusing takes the first of the 500 entries, 499 passes take the others and one more finds
    // the end.
    EXPECT_GE(App.IdlePasses, 500);
}

}  // namespace
