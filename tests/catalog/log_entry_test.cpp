/*
 * Checks what a catalogue entry makes of a name or a search record, and how TCatalogBuilder
 * gathers entries into collections. The builder works on the arena of a TDiskLog: BeginDirectory
 * opens a collection, Add fills the innermost open one, and EndDirectory closes it and returns
 * what the tests hang on Root. One test fills a framework TCollection in step with the builder and
 * compares limits, refusals and stream bytes.
 */
#include <gtest/gtest.h>

#include "catalog/log_entry.h"
#include "catalog/log_query.h"
#include "host/file_search.h"
#include "platform/core/collections.h"
#include "platform/core/streams.h"
#include "support/hand_catalog.h"

namespace {

TEST(LogEntry, BaseNameAndExtension) {
    struct Case {
        const char* Name;
        const char* Base;
        const char* Ext;
    };
    // GetExt pads with spaces to three positions, so no extension and a bare final dot both give
    // three spaces; GetBaseName adds no padding.
    for (Case C : {Case{"AUTOEXEC.BAT", "AUTOEXEC", "BAT"},
                   {"README", "README", "   "},
                   {"A.C", "A", "C  "},
                   {"PROJECT.OLD", "PROJECT", "OLD"},
                   {"X.", "X", "   "}}) {
        TLogEntry E(0x20, 0, 0, C.Name);
        EXPECT_EQ(E.GetBaseName(), C.Base) << C.Name;
        EXPECT_EQ(E.GetExt(), C.Ext) << C.Name;
    }
}

TEST(LogEntry, FromEitherSearchRecord) {
    TSearchRec Host;
    Host.Attr = 0x21;
    Host.Time = 0x12345678;
    Host.Size = 99;
    Host.Name = "LONGERTHAN.TWELVE";
    TLogEntry A(Host);
    EXPECT_EQ(A.Attr, 0x21);
    EXPECT_EQ(A.Time, 0x12345678u);
    EXPECT_EQ(A.Size, 99);
    // The name field holds 12 characters: the 17 of the host name are simply cut, which leaves one
    // letter of the extension.
    EXPECT_EQ(A.Name.Text(), "LONGERTHAN.T");
    EXPECT_FALSE(A.HasNote());
    EXPECT_EQ(A.SubDir, nullptr);

    TLogSearchRec Query;
    Query.Name = "AB";
    Query.Attr = 0x10;
    TFileItem Copy(Query);
    EXPECT_EQ(Copy.Name.Text(), "AB");
    // The positions beyond the name are zero: they reach the log file.
    for (size_t I = 3; I < Copy.Name.Bytes.size(); ++I) EXPECT_EQ(Copy.Name.Bytes[I], 0) << I;
}

TEST(CatalogBuilder, EmptyDirectoriesGiveNoCollection) {
    auto D = MakeDisk({Dir("EMPTY"), Dir("FULL", {File("A")})});
    ASSERT_NE(D->Root, nullptr);
    EXPECT_EQ(D->Root->At(0)->SubDir, nullptr);
    ASSERT_NE(D->Root->At(1)->SubDir, nullptr);
    EXPECT_EQ(D->Root->At(1)->SubDir->Count(), 1);
    // An index just past the last entry gives null, not a failure.
    EXPECT_EQ(D->Root->At(2), nullptr);
    EXPECT_EQ(MakeDisk({})->Root, nullptr);
}

// The catalogue's collection against the framework's own TCollection(30, 10) filled
// with the same entries: the same limit at every size, the same refusal of one more,
// the same bytes in the stream.
TEST(CatalogBuilder, CollectionsAsTheFrameworksCollection) {
    RegisterObjects();
    RegisterCatalogTypes();
    TDiskLog D;
    TCatalogBuilder B(D.Arena());
    B.BeginDirectory();
    TCollection Framework(30, 10);
    for (int I = 0; I < MaxCollectionSize; ++I) {
        // Names repeat after 1000 entries and the first five sizes are negative (0 - 5 = -5), so
        // duplicates must be accepted and signs must reach the stream unchanged.
        const TLogEntry E(uint8_t(0x20 + I % 3), uint32_t(I) * 7919u, I - 5, std::to_string(I % 1000));
        ASSERT_TRUE(B.Add(E));
        ASSERT_EQ(Framework.Insert(std::make_unique<TLogEntry>(E)), I);
        // GrownLimit works from a count alone and must agree with growth one entry at a time: 30
        // up to 30 entries, 40 from the 31st.
        ASSERT_EQ(TEntryCollection::GrownLimit(I + 1), Framework.Limit()) << I + 1;
    }
    EXPECT_FALSE(B.Add(TLogEntry(0x20, 0, 0, "ONE.MORE")));
    EXPECT_EQ(Framework.Insert(std::make_unique<TLogEntry>(0x20, 0, 0, "ONE.MORE")), -1);
    D.Root = B.EndDirectory();
    EXPECT_EQ(D.Root->Limit(), Framework.Limit());
    EXPECT_EQ(D.Root->Delta(), Framework.Delta());
    TMemoryStream Ours, Theirs;
    TEntryCollection::Put(Ours, D.Root);
    Theirs.Put(&Framework);
    EXPECT_EQ(Ours.Bytes(), Theirs.Bytes());
}

TEST(CatalogBuilder, AbandonedEntryLeavesNothingBehind) {
    TDiskLog D;
    TCatalogBuilder B(D.Arena());
    B.BeginDirectory();
    B.Add(TLogEntry(0x20, 0, 0, "KEEP"));
    B.Add(TLogEntry(0x10, 0, 0, "LOST"));
    B.BeginDirectory();
    B.Add(TLogEntry(0x20, 0, 0, "INSIDE"));
    // Goes back to depth 1: the open collection with INSIDE is dropped, and so is LOST, the last
    // entry of the level that remains open.
    B.AbandonLast(1);
    EXPECT_EQ(B.Depth(), 1);
    D.Root = B.EndDirectory();
    ASSERT_EQ(D.Root->Count(), 1);
    EXPECT_EQ(D.Root->At(0)->Name.Text(), "KEEP");
}

}  // namespace
