// The file list's order: the examples of each key as one table, each checked both as a
// list fills (sorted insertion) and as a re-sort of the same entries in another order.
#include "browser/file_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "host/dos_types.h"

namespace {

// Checks the order in which a TFileItemCollection keeps file entries, for each sort key in both
// directions. Insertion and ResortItems read the order from the global DisplaySettings, so a test
// sets the key and direction first, then fills or re-sorts, and compares the names in sequence.
// SettingsGuard puts the global back afterwards. Two ways to the same order are compared
// throughout: placing entries one by one, and sorting a collection that was filled under another
// order.
struct Entry {
    const char* Name;
    int32_t Size = 0;
    uint32_t Time = 0;
};

// Restores the settings in its destructor, so that they also come back when a failed ASSERT leaves
// the test early.
class SettingsGuard {
public:
    SettingsGuard() : Saved(DisplaySettings) {}
    ~SettingsGuard() { DisplaySettings = Saved; }

private:
    TDisplaySettings Saved;
};

// The result of Insert is ignored: an entry that ties with one already held is silently left out,
// so callers must give distinct names.
void Fill(TFileItemCollection& C, const std::vector<Entry>& Entries) {
    for (const Entry& E : Entries) C.Insert(std::make_unique<TFileItem>(0x20, E.Time, E.Size, E.Name));
}

std::vector<std::string> Names(const TFileItemCollection& C) {
    std::vector<std::string> N;
    for (int I = 0; I < C.Count(); ++I) N.emplace_back(C.ItemAt(I)->Name.Text());
    return N;
}

const uint32_t Old = PackTime({1985, 3, 1, 10, 0, 0});
const uint32_t New = PackTime({2001, 7, 4, 8, 30, 0});
// As a signed 32-bit number this stamp is negative. The time case expects it before Old, although
// its date is later.
const uint32_t TopBit = 0x80000000u | PackTime({1980, 1, 1, 0, 0, 0});  // a date 64 years after 1980

// Entries come in arrival order, Order is the sequence of names wanted from them.
struct OrderCase {
    const char* What;
    uint16_t SortKey;
    bool Descending;
    std::vector<Entry> Entries;
    std::vector<std::string> Order;
};

const std::vector<OrderCase>& Cases() {
    // Built at the first call and kept, so the references handed out stay good.
    static const std::vector<OrderCase> C{
        {"by name: the dot before letters, a name before its longer forms",
         0,
         false,
         {{"BA"}, {"B.TXT"}, {"AB.TXT"}, {"B"}, {"A.TXT"}},
         {"A.TXT", "AB.TXT", "B", "B.TXT", "BA"}},
        {"by name descending",
         0,
         true,
         {{"BA"}, {"B.TXT"}, {"AB.TXT"}, {"B"}, {"A.TXT"}},
         {"BA", "B.TXT", "B", "AB.TXT", "A.TXT"}},
        {"by extension: none first, then by name within one extension",
         1,
         false,
         {{"C.TXT"}, {"A"}, {"B.DOC"}, {"A.TXT"}, {"D"}, {"Z.C"}},
         {"A", "D", "Z.C", "B.DOC", "A.TXT", "C.TXT"}},
        {"by extension descending reverses groups and names",
         1,
         true,
         {{"C.TXT"}, {"A"}, {"B.DOC"}, {"A.TXT"}, {"D"}, {"Z.C"}},
         {"C.TXT", "A.TXT", "B.DOC", "Z.C", "D", "A"}},
        {"by size: equal sizes in name order, a negative size before 0",
         2,
         false,
         {{"A", 10}, {"B", 5}, {"C", 10}, {"D", 0}, {"E", INT32_MIN}, {"F", INT32_MAX}},
         {"E", "D", "B", "A", "C", "F"}},
        {"by size descending: largest first, equal sizes in reverse name order",
         2,
         true,
         {{"A", 10}, {"B", 5}, {"C", 10}, {"D", 0}},
         {"C", "A", "B", "D"}},
        {"by time: oldest first, equal stamps in name order, a top bit first",
         3,
         false,
         {{"N2", 0, New}, {"O", 0, Old}, {"N1", 0, New}, {"T", 0, TopBit}},
         {"T", "O", "N1", "N2"}},
        {"a key beyond the table leaves the name order", 7, false, {{"C", 1}, {"A", 3}, {"B", 2}}, {"A", "B", "C"}},
        {"one entry", 2, true, {{"ONLY.ONE", 5}}, {"ONLY.ONE"}},
        {"no entry", 1, false, {}, {}},
    };
    return C;
}

TEST(FileOrder, ExamplesByFillingAndByResorting) {
    SettingsGuard Guard;
    for (const OrderCase& C : Cases()) {
        SCOPED_TRACE(C.What);
        DisplaySettings.SortKey = C.SortKey;
        DisplaySettings.SortDescending = C.Descending;
        TFileItemCollection Filled;
        Fill(Filled, C.Entries);
        EXPECT_EQ(Names(Filled), C.Order);

        // The same entries filled in the reverse of the wanted order, then re-sorted.
        DisplaySettings.SortKey = 0;
        // Fills by name in the opposite direction, so the sort has work to do: the first case
        // starts as BA, B.TXT, B, AB.TXT, A.TXT and must be turned round completely.
        DisplaySettings.SortDescending = !C.Descending;
        TFileItemCollection Resorted;
        Fill(Resorted, C.Entries);
        // From here until ResortItems the items do not stand in the order the settings name, so
        // nothing may be inserted in between.
        DisplaySettings.SortKey = C.SortKey;
        DisplaySettings.SortDescending = C.Descending;
        ResortItems(Resorted);
        EXPECT_EQ(Names(Resorted), C.Order);
        ResortItems(Resorted);
        EXPECT_EQ(Names(Resorted), C.Order) << "a second sort changes nothing";
    }
}

// A and B differ in name, extension, size and time, so no key may call them equal. CompareEntries
// is given its settings, so the global ones stay untouched.
TEST(FileOrder, ComparisonsGiveOnlyMinusOneZeroOne) {
    const TFileItem A(0x20, Old, -7, "A.TXT"), B(0x20, New, 900, "BB.DOC");
    TDisplaySettings S;
    for (uint16_t Key = 0; Key < 4; ++Key) {
        S.SortKey = Key;
        S.SortDescending = 0;
        const int R = CompareEntries(A, B, S);
        EXPECT_TRUE(R == -1 || R == 1) << Key;
        S.SortDescending = 1;
        // Descending is the exact negation, including the name order that settles ties.
        EXPECT_EQ(CompareEntries(A, B, S), -R) << Key;
        EXPECT_EQ(CompareEntries(A, A, S), 0) << Key;
    }
    EXPECT_EQ(CompareByExt(A, B), 1);  // TXT after DOC
    EXPECT_EQ(CompareByName(A, B), -1);
    EXPECT_EQ(CompareBySize(A, B), -1);
    EXPECT_EQ(CompareByTime(B, A), 1);
}

// Under the size key equal sizes fall back to the name, and only when that is equal too is the
// item a tie.
TEST(FileOrder, TiesAreRefusedAndOnlyCopiesAdmitted) {
    SettingsGuard Guard;
    DisplaySettings.SortKey = 2;
    TFileItemCollection C;
    EXPECT_EQ(C.Insert(std::make_unique<TFileItem>(0x20, Old, 5, "SAME.TXT")), 0);
    EXPECT_EQ(C.Insert(std::make_unique<TFileItem>(0x20, Old, 5, "SAME.TXT")), -1);
    // Its name differs from the one held, so it is refused for its type: a TLogEntry that is no
    // TFileItem.
    EXPECT_EQ(C.Insert(std::make_unique<TLogEntry>(0x20, Old, 5, "OTHER.TXT")), -1);
    EXPECT_EQ(C.Count(), 1);
}

// A re-sort of many entries in every order agrees with filling afresh.
TEST(FileOrder, ResortOfALargeListAgreesWithFreshFilling) {
    SettingsGuard Guard;
    // A fixed seed gives the same entries on each run, so a failure can be repeated.
    std::mt19937 Random(11);
    std::vector<std::string> Storage;
    std::vector<Entry> Entries;
    // The number makes each name unique, while the extensions A to G repeat, which leaves ties for
    // the name to settle.
    for (int I = 0; I < 3000; ++I) Storage.push_back("F" + std::to_string(I) + "." + char('A' + I % 7));
    // Runs only after Storage is complete, because Entry keeps a bare pointer and a growing vector
    // would move the strings. Sizes run from -10 to 39 and years from 1980 to 1982, so many
    // entries share them.
    for (const auto& N : Storage)
        Entries.push_back(
            {N.c_str(), int32_t(Random() % 50) - 10, PackTime({uint16_t(1980 + Random() % 3), 1, 1, 0, 0, 0})});
    for (uint16_t Key = 0; Key < 4; ++Key)
        for (bool Desc : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key " << Key << (Desc ? " descending" : ""));
            DisplaySettings.SortKey = 0;
            DisplaySettings.SortDescending = 0;
            TFileItemCollection Resorted;
            Fill(Resorted, Entries);
            DisplaySettings.SortKey = Key;
            DisplaySettings.SortDescending = Desc;
            ResortItems(Resorted);
            TFileItemCollection Fresh;
            Fill(Fresh, Entries);
            // Proves that no entry was refused as a tie, which would shorten both lists alike and
            // go unnoticed below.
            ASSERT_EQ(Fresh.Count(), 3000);
            // With distinct names only one sequence is right for a key and direction, so both ways
            // must agree item for item.
            EXPECT_EQ(Names(Resorted), Names(Fresh));
        }
}

}  // namespace
