/*
 * Checks how collections grow, own their items, keep them in order and pass through a stream. The
 * items are mostly TTracked objects, whose live count the fixture compares with zero after a test
 * body, so a leak fails the test that caused it. Ordering is tried with a comparator on numbers
 * and with collections of texts. The stream tests either store a collection and load it back, or
 * write the header by hand to give the loader counts and limits that do not fit the items.
 */
#include <gtest/gtest.h>

#include "platform/core/collections.h"

namespace {

// Counts live instances, so tests see what a collection releases.
class TTracked : public TStreamable {
public:
    static const TStreamRec RTracked;
    static inline int Live = 0;
    explicit TTracked(int AValue) : Value(AValue) { ++Live; }
    // Reads the one 16-bit value that Store writes, so the two must change together. A Value
    // outside -32768..32767 would not survive the trip, because Store casts it down.
    explicit TTracked(TStream& S) : Value(S.ReadInt16()) { ++Live; }
    ~TTracked() override { --Live; }
    const TStreamRec* StreamRec() const override { return &RTracked; }
    void Store(TStream& S) const override { S.WriteInt16(static_cast<int16_t>(Value)); }
    int Value;
};
// The type number 910 is written as a word before each stored TTracked and leads the loader back
// to its stream constructor. It must differ from the numbers of the other registered types.
const TStreamRec TTracked::RTracked = MakeStreamRec<TTracked>(910, "TTracked");

int ValueAt(const TCollection& C, int I) { return static_cast<TTracked*>(C.At(I))->Value; }

class TIntSorted : public TSortedCollection {
public:
    using TSortedCollection::TSortedCollection;
    // Compares instead of subtracting, so values far apart cannot overflow an int. Value alone
    // decides: two objects with the same Value are equal to the collection.
    int Compare(const TObject* A, const TObject* B) const override {
        int X = static_cast<const TTracked*>(A)->Value, Y = static_cast<const TTracked*>(B)->Value;
        return X < Y ? -1 : X > Y ? 1 : 0;
    }
};

// Records every FreeItem, as a collection of plain records with owned parts would.
class TFreeCounting : public TCollection {
public:
    TFreeCounting(int L, int D, int& AFreed) : TCollection(L, D), Freed(AFreed) {}
    // The collection has to be emptied here. Once this destructor is done, a virtual call from the
    // base destructor no longer reaches the FreeItem below, and the remaining items would go
    // uncounted.
    ~TFreeCounting() override { FreeAll(); }
    void FreeItem(std::unique_ptr<TObject> Item) override {
        ++Freed;
        TCollection::FreeItem(std::move(Item));
    }
    // Refers to the caller's counter, which must outlive the collection because the destructor
    // still adds to it.
    int& Freed;
};

class Collections : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterObjects();
        RegisterType(TTracked::RTracked);
        // Starts from zero, so items leaked by an earlier test do not fail this one as well.
        TTracked::Live = 0;
    }
    // Runs when the local collections and keys of the test body are gone; what is still counted
    // has leaked.
    void TearDown() override { EXPECT_EQ(TTracked::Live, 0); }
};

}  // namespace

TEST_F(Collections, GrowsByDeltaFromItsLimit) {
    // The limit a collection of (30, 10) has after Count inserts: 30 + 10 * ((Count - 21) div 10).
    struct Case {
        int Count, Limit;
    } Cases[] = {{0, 30}, {30, 30}, {31, 40}, {40, 40}, {41, 50}, {200, 200}, {201, 210}};
    for (auto [N, Limit] : Cases) {
        TCollection C(30, 10);
        for (int I = 0; I < N; ++I) ASSERT_EQ(C.Insert(std::make_unique<TTracked>(I)), I);
        EXPECT_EQ(C.Limit(), Limit) << N;
        EXPECT_EQ(C.Delta(), 10);
    }
}

TEST_F(Collections, RefusesItemsBeyondTheMaximumAndStaysSound) {
    // Steps of 5000 give the limits 10, 5010, 10010 and 15010 but never land on the maximum, so
    // the last growth has to be cut down to it.
    TCollection C(10, 5000);
    for (int I = 0; I < MaxCollectionSize; ++I) ASSERT_GE(C.Insert(std::make_unique<TTracked>(I)), 0);
    EXPECT_EQ(C.Limit(), MaxCollectionSize);
    EXPECT_EQ(C.Insert(std::make_unique<TTracked>(-1)), -1);
    EXPECT_EQ(C.AtInsert(0, std::make_unique<TTracked>(-1)), -1);
    EXPECT_EQ(C.Count(), MaxCollectionSize);
    EXPECT_EQ(TTracked::Live, MaxCollectionSize);  // the refused ones were released
    EXPECT_EQ(ValueAt(C, 0), 0);
    EXPECT_EQ(ValueAt(C, MaxCollectionSize - 1), MaxCollectionSize - 1);
}

TEST_F(Collections, WithoutGrowthHoldsOnlyItsLimit) {
    TStringCollection C(26, 0);
    for (char L = 'A'; L <= 'Z'; ++L) ASSERT_GE(C.InsertText(std::string(1, L) + ":"), 0);
    // Upper and lower case differ in this order, so "a:" is no duplicate of "A:". It is refused
    // for lack of room: a delta of 0 keeps the limit at 26.
    EXPECT_EQ(C.InsertText("a:"), -1);
    EXPECT_EQ(C.Count(), 26);
    EXPECT_EQ(C.Limit(), 26);
}

TEST_F(Collections, PositionalEditsAndReleases) {
    int Freed = 0;
    {
        TFreeCounting C(4, 4, Freed);
        for (int I = 0; I < 5; ++I) C.Insert(std::make_unique<TTracked>(I));
        C.AtInsert(1, std::make_unique<TTracked>(10));  // 0 10 1 2 3 4
        C.AtFree(0);                                    // 10 1 2 3 4
        auto Taken = C.AtRemove(1);                     // 10 2 3 4
        EXPECT_EQ(static_cast<TTracked*>(Taken.get())->Value, 1);
        C.AtPut(0, std::make_unique<TTracked>(20));  // 20 2 3 4, the 10 released
        C.Exchange(0, 3);                            // 4 2 3 20
        EXPECT_EQ(C.IndexOf(C.At(3)), 3);
        EXPECT_EQ(C.At(4), nullptr);
        EXPECT_EQ(C.At(-1), nullptr);
        std::vector<int> Seen;
        C.ForEach([&](TObject* P) { Seen.push_back(static_cast<TTracked*>(P)->Value); });
        EXPECT_EQ(Seen, (std::vector<int>{4, 2, 3, 20}));
        // The two releases are the 0 dropped by AtFree and the 10 replaced by AtPut. AtRemove
        // hands its item to the caller and releases nothing.
        EXPECT_EQ(Freed, 2);
        C.FreeAll();
        EXPECT_EQ(C.Count(), 0);
        // The fifth insert raised the limit from 4 to 8, and FreeAll keeps that room.
        EXPECT_EQ(C.Limit(), 8);
        EXPECT_EQ(Freed, 6);
        C.Insert(std::make_unique<TTracked>(1));
    }
    EXPECT_EQ(Freed, 7);  // the destructor releases through FreeItem too
}

TEST_F(Collections, StoresHeaderAndItemsAndLoadsThemBack) {
    TCollection C(30, 10);
    C.Insert(std::make_unique<TTracked>(5));
    C.Insert(nullptr);
    C.Insert(std::make_unique<TTracked>(-7));
    TMemoryStream S;
    S.Put(&C);
    // Little-endian words: type 50, count 3, limit 30, delta 10, then the items. 910 is 0x038E,
    // stored as 0x8E 3, and -7 is stored as 0xF9 0xFF. The null item is just a type word of 0.
    EXPECT_EQ(S.Bytes(), (std::vector<uint8_t>{50, 0, 3, 0, 30, 0, 10, 0, 0x8E, 3, 5, 0, 0, 0, 0x8E, 3, 0xF9, 0xFF}));
    S.Seek(0);
    auto Back = S.GetAs<TCollection>();
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(S.Status, stOk);
    ASSERT_EQ(Back->Count(), 3);
    EXPECT_EQ(Back->Limit(), 30);
    EXPECT_EQ(Back->Delta(), 10);
    EXPECT_EQ(ValueAt(*Back, 0), 5);
    EXPECT_EQ(Back->At(1), nullptr);
    EXPECT_EQ(ValueAt(*Back, 2), -7);
}

TEST_F(Collections, LoadTakesRoomForCountAndRefusesImpossibleCounts) {
    struct Case {
        int16_t Count, Limit;
        int Status, Limit2;
    } Cases[] = {{2, 1, stOk, 2},
                 {2, 20000, stOk, MaxCollectionSize},
                 {-1, 10, stError, 0},
                 {16381, 16381, stError, 0},
                 {30000, 5, stError, 0}};
    // A limit below the count is raised to it (2, 1 gives 2) and one above the maximum is cut to
    // it. A count that is negative or above the maximum is an error whatever the limit says;
    // Limit2 is not looked at in those cases.
    for (auto [Count, Limit, Status, Limit2] : Cases) {
        TMemoryStream S;
        S.WriteWord(50);
        S.WriteInt16(Count);
        S.WriteInt16(Limit);
        S.WriteInt16(10);
        for (int I = 0; I < 2; ++I) S.Put(nullptr);
        S.Seek(0);
        auto C = S.GetAs<TCollection>();
        EXPECT_EQ(S.Status, Status) << Count;
        if (Status == stOk) {
            ASSERT_NE(C, nullptr);
            EXPECT_EQ(C->Count(), Count);
            EXPECT_EQ(C->Limit(), Limit2);
        }
    }
}

TEST_F(Collections, TruncatedCollectionStopsAtTheEnd) {
    TMemoryStream S;
    S.WriteWord(50);
    S.WriteInt16(16000);
    S.WriteInt16(16000);
    S.WriteInt16(10);
    S.Put(nullptr);
    S.Seek(0);
    auto C = S.GetAs<TCollection>();
    EXPECT_EQ(S.Status, stReadError);
    ASSERT_NE(C, nullptr);
    // The count is that of the items really loaded, here the single null, and not the 16000 the
    // header promises. The caller gets this partial collection along with the read error.
    EXPECT_EQ(C->Count(), 1);
}

TEST_F(Collections, PutOfAnItemThatCannotBeStoredIsAnError) {
    TCollection C(1, 1);
    // A plain TObject has no stream record to write, so the failure appears only when Put reaches
    // the item.
    C.Insert(std::make_unique<TObject>());
    TMemoryStream S;
    S.Put(&C);
    EXPECT_EQ(S.Status, stPutError);
}

TEST_F(Collections, SortedInsertionAndSearch) {
    TIntSorted C(10, 10);
    for (int V : {50, 10, 40, 20, 30, 20}) C.Insert(std::make_unique<TTracked>(V));
    ASSERT_EQ(C.Count(), 5);  // the second 20 refused
    // A sorted collection refuses null, since Compare would have to read through it; a plain one
    // accepts it.
    EXPECT_EQ(C.Insert(nullptr), -1);
    for (int I = 0; I < 5; ++I) EXPECT_EQ(ValueAt(C, I), (I + 1) * 10);
    TTracked Key(35);
    int Index = -1;
    EXPECT_FALSE(C.Search(&Key, Index));
    // A failed search still sets Index, to the place where the key would go: 35 belongs before the
    // 40 at position 3. The same position is then a hit for 40.
    EXPECT_EQ(Index, 3);
    Key.Value = 40;
    EXPECT_TRUE(C.Search(&Key, Index));
    EXPECT_EQ(Index, 3);
    EXPECT_EQ(C.IndexOf(C.At(2)), 2);
}

TEST_F(Collections, SortedWithDuplicatesPlacesNewItemBeforeItsEquals) {
    TIntSorted C(10, 10);
    C.Duplicates = true;
    C.Insert(std::make_unique<TTracked>(1));
    C.Insert(std::make_unique<TTracked>(2));
    auto Second = std::make_unique<TTracked>(2);
    TObject* Raw = Second.get();
    EXPECT_EQ(C.Insert(std::move(Second)), 1);
    EXPECT_EQ(C.At(1), Raw);
    // Positions 1 and 2 hold equal values, so IndexOf must look past the first equal item for the
    // very object it was given.
    EXPECT_EQ(C.IndexOf(C.At(2)), 2);
    EXPECT_EQ(C.Count(), 3);
}

TEST_F(Collections, StringCollectionOrdersByUnsignedBytesShorterFirst) {
    TStringCollection C(10, 10);
    for (const char* T : {"B", "BA", "\xE9t\xE9", "A", "B.TXT", "a", "B"}) C.InsertText(T);
    std::vector<std::string_view> Got;
    for (int I = 0; I < C.Count(); ++I) Got.push_back(C.TextAt(I));
    // The second "B" was refused. '.' (0x2E) sorts before 'A' (0x41), which puts "B.TXT" ahead of
    // "BA". 0xE9 comes last only because bytes compare as unsigned; as a signed char it would be
    // negative and come first.
    EXPECT_EQ(Got, (std::vector<std::string_view>{"A", "B", "B.TXT", "BA", "a", "\xE9t\xE9"}));
    int Index;
    EXPECT_TRUE(C.SearchText("BA", Index));
    EXPECT_EQ(Index, 3);
    EXPECT_EQ(C.TextAt(99), "");
}

TEST_F(Collections, StringCollectionRoundTrip) {
    TStringCollection C(26, 0);
    C.InsertText("C:");
    C.InsertText("A:  SRV\\DATA");
    TMemoryStream S;
    S.Put(&C);
    S.Seek(0);
    auto Back = S.GetAs<TStringCollection>();
    ASSERT_NE(Back, nullptr);
    EXPECT_EQ(S.Status, stOk);
    // The load has used up exactly the bytes that were stored, so an object following in the same
    // stream would start at the right place.
    EXPECT_EQ(S.GetPos(), S.GetSize());
    ASSERT_EQ(Back->Count(), 2);
    EXPECT_EQ(Back->TextAt(0), "A:  SRV\\DATA");
    EXPECT_EQ(Back->TextAt(1), "C:");
    EXPECT_EQ(Back->Limit(), 26);
    EXPECT_EQ(Back->Delta(), 0);
    EXPECT_FALSE(Back->Duplicates);
    // With 2 of 26 places taken, only the duplicate rule can be the reason for this refusal.
    EXPECT_EQ(Back->InsertText("C:"), -1);
}

TEST_F(Collections, SortedCollectionKeepsItsDuplicatesFlagThroughAStream) {
    TStringCollection C(4, 4);
    C.Duplicates = true;
    C.InsertText("x");
    C.InsertText("x");
    TMemoryStream S;
    S.Put(&C);
    // The flag is the last byte stored, after the items.
    EXPECT_EQ(S.Bytes().back(), 1);
    S.Seek(0);
    auto Back = S.GetAs<TStringCollection>();
    ASSERT_NE(Back, nullptr);
    EXPECT_TRUE(Back->Duplicates);
    EXPECT_EQ(Back->Count(), 2);
    // The loaded flag is in force: a third "x" is accepted and goes before its equals, at 0.
    EXPECT_EQ(Back->InsertText("x"), 0);
}
