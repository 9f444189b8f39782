#include <gtest/gtest.h>

#include "catalog/log_query.h"
#include "catalog/name_match.h"
#include "host/dos_types.h"
#include "support/hand_catalog.h"

namespace {

TEST(MatchMask, Examples) {
    struct Case {
        const char* Name;
        const char* Mask;
        bool Fits;
    };
    const Case Cases[] = {
        {"ABC", "*.*", true},         {"ABC.TXT", "*.*", true},   {"ABC", "*", true},
        {"ABC.TXT", "*", false},      {"ABC", "*.", true},        {"ABC.TXT", "*.", false},
        {"ABC", "ABC.*", true},       {"ABC.TXT", "ABC.*", true}, {"ABD.TXT", "ABC.*", false},
        {"ABC", "ABC.", true},        {"ABC.D", "ABC.", false},   {"XYZ.TXT", "*B.TXT", true},
        {"XYZ.DOC", "*B.TXT", false}, {"AB", "AB?", true},        {"ABC", "AB?", true},
        {"ABCD", "AB?", false},       {"A.B", "???", true},       {"A.C", "A?C", true},
        {"ABC.TXT", "*.T", false},    {"ABC.TXT", "*.T*", true},  {"ABC", "", false},
        {"README", "readme", false},  {"README", "README", true}, {"ABC.TXT", "ABC.TXT", true},
    };
    for (const Case& C : Cases) EXPECT_EQ(MatchMask(C.Name, C.Mask), C.Fits) << C.Name << " ~ " << C.Mask;
}

// The letters of the DOS case table: a to z, and the accented small letters whose
// capitals code page 437 has (é, ä, ü, ñ...) as a scan upper-cases names; a with a
// grave accent has no capital there and stays.
TEST(UpcaseText, LettersOfTheDosCaseTable) {
    std::string T = "c:\\dos\\*.exe \x84\x81\x82\xA4\x85z{";
    UpcaseText(T);
    EXPECT_EQ(T, "C:\\DOS\\*.EXE \x8E\x9A\x90\xA5\x85Z{");
}

class LogQuery : public ::testing::Test {
protected:
    std::unique_ptr<TDiskLog> Disk = MakeDisk({
        File("COMMAND.COM", 100),
        Dir("DOS", {File("EDIT.EXE", 1), File("MEM.EXE", 2), File("README", 3), Dir("SUB", {File("DEEP.TXT")})}),
        Dir("PROJECT.OLD", {File("A.C")}),
        Dir("EMPTY"),
        Dir("lower", {File("X")}),
        File("lower.txt"),
        File("ZERO.DAT", 0, 0x00),
        TEntryPlan{"LABEL", 0x08, 0, 0, {}, {}},
    });

    // Every hit of a query, or {"status N"} when the first call fails.
    std::vector<std::string> List(std::string_view Path, uint16_t Attr = faAnyFile) {
        TLogSearchRec R;
        int St = LogFindFirst(Path, Attr, R, *Disk);
        if (St != ssFound) return {"status " + std::to_string(St)};
        std::vector<std::string> Hits;
        while (St == ssFound) {
            // The name is copied out first because the next call reuses the same record.
            Hits.push_back(R.Name);
            St = LogFindNext(R);
        }
        EXPECT_EQ(St, ssNoMatch);
        EXPECT_EQ(LogFindNext(R), ssNoMatch);  // and stays so
        return Hits;
    }
    using V = std::vector<std::string>;
};

TEST_F(LogQuery, RootByMaskAlone) {
    // "*" passes over any characters, lower case included.
    const V All = {"COMMAND.COM", "DOS", "PROJECT.OLD", "EMPTY", "lower", "lower.txt", "ZERO.DAT", "LABEL"};
    EXPECT_EQ(List("*.*"), All);
    EXPECT_EQ(List("\\*.*"), All);
    EXPECT_EQ(List("C:\\*.*"), All);
    EXPECT_EQ(List("Q:\\*.*"), All);  // the letter is not compared
    EXPECT_EQ(List("C:\\"), V{"status 2"});
}

TEST_F(LogQuery, DirectoriesByPath) {
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
    EXPECT_EQ(List("C:\\DOS\\*.EXE"), (V{"EDIT.EXE", "MEM.EXE"}));
    EXPECT_EQ(List("c:\\dos\\*.exe"), (V{"EDIT.EXE", "MEM.EXE"}));
    EXPECT_EQ(List("C:\\DOS\\SUB\\*.*"), V{"DEEP.TXT"});
    EXPECT_EQ(List("C:\\PROJECT.OLD\\*.*"), V{"A.C"});
    // Attr is a filter: an entry needs a bit in common with it. COMMAND.COM has 0x20, and 0x20 &
    // 0x10 is 0, so it is left out.
    EXPECT_EQ(List("C:\\*.*", faDirectory), (V{"DOS", "PROJECT.OLD", "EMPTY", "lower"}));
    EXPECT_EQ(List("C:\\DOS\\*.ZIP"), V{"status 2"});
}

// An empty directory answers like a missing one. "lower" cannot be entered even as it is spelled,
// because the path is upper-cased before the comparison.
TEST_F(LogQuery, PathsThatLeadNowhere) {
    for (const char* P : {"C:\\DOS\\\\*.*", "C:\\\\*.*", "C:\\COMMAND.COM\\*.*", "C:\\EMPTY\\*.*", "C:\\NONE\\*.*",
                          "C:\\LOWER\\*.*", "C:\\lower\\*.*"})
        EXPECT_EQ(List(P), V{"status 3"}) << P;
}

TEST_F(LogQuery, CaseAndAttributes) {
    // Lower-case catalogued names never match the letters of the upper-cased mask;
    // Attr 0 matches as a normal file (archive bit) does: not as a directory or label.
    EXPECT_EQ(List("C:\\LOWER.TXT"), V{"status 2"});
    EXPECT_EQ(List("C:\\*.txt"), V{"status 2"});
    EXPECT_EQ(List("C:\\ZERO.DAT"), V{"ZERO.DAT"});
    EXPECT_EQ(List("C:\\ZERO.DAT", faArchive), V{"ZERO.DAT"});
    for (const uint16_t Mask : {0x10, 0x08, 0x07}) EXPECT_EQ(List("C:\\ZERO.DAT", Mask), V{"status 2"}) << Mask;
    EXPECT_EQ(List("C:\\LABEL", faVolumeID), V{"LABEL"});
    TLogSearchRec R;
    ASSERT_EQ(LogFindFirst("C:\\DOS\\README", faAnyFile, R, *Disk), ssFound);
    EXPECT_EQ(R.Size, 3);
    EXPECT_EQ(R.Attr, 0x20);
}

// A path and mask typed in small letters find names with accented capitals, as a scan
// upper-cased them (C:\CAFÉ\RÉSUMÉ.TXT found as c:\café\résumé.*).
TEST(LogQueryCase, AccentedLettersAreUpperCasedAsScannedNamesAre) {
    auto D = MakeDisk({Dir("CAF\x90", {File("R\x90SUM\x90.TXT", 1)})});
    TLogSearchRec R;
    ASSERT_EQ(LogFindFirst("c:\\caf\x82\\r\x82sum\x82.*", faAnyFile, R, *D), ssFound);
    EXPECT_EQ(R.Name, "R\x90SUM\x90.TXT");
}

TEST(LogQueryEmpty, DiskWithoutRoot) {
    auto D = MakeDisk({});
    TLogSearchRec R;
    // With Root null even a bare mask gets the path error, not ssNoMatch.
    EXPECT_EQ(LogFindFirst("*.*", faAnyFile, R, *D), ssPathNotFound);
}

}  // namespace
