#include <gtest/gtest.h>

#include "host/dos_names.h"
#include "host/file_search.h"

namespace {
struct AliasCase {
    std::vector<std::string> Names;                             // host names of one directory, any order
    std::vector<std::pair<std::string, std::string>> Expected;  // host name -> alias
};

class AliasTable : public ::testing::TestWithParam<AliasCase> {};

TEST_P(AliasTable, GivesTheShortNamesOfTheFatRules) {
    auto names = GetParam().Names;
    std::sort(names.begin(), names.end());
    const auto aliases = AssignShortNames(names);
    ASSERT_EQ(aliases.size(), names.size());
    for (auto& [host, alias] : GetParam().Expected) {
        const auto it = std::find(names.begin(), names.end(), host);
        ASSERT_NE(it, names.end()) << host;
        EXPECT_EQ(aliases[size_t(it - names.begin())], alias) << host;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AliasTable,
    ::testing::Values(
        // valid 8.3 upper-case names stand as they are
        AliasCase{{"README.TXT", "COMMAND.COM", "A", "X_1"},
                  {{"README.TXT", "README.TXT"}, {"A", "A"}, {"X_1", "X_1"}}},
        // lower case only: upper-cased, no tail
        AliasCase{{"readme.txt", "Makefile"}, {{"readme.txt", "README.TXT"}, {"Makefile", "MAKEFILE"}}},
        // long names and spaces
        AliasCase{{"My Documents", "long file name.txt"},
                  {{"My Documents", "MYDOCU~1"}, {"long file name.txt", "LONGFI~1.TXT"}}},
        // several dots: the extension comes after the last one, the other dots are dropped
        AliasCase{{"archive.tar.gz", "v1.2.3", "a.b.c.txt", "file.tar.gz", "..x.y", "ab.c d.e"},
                  {{"archive.tar.gz", "ARCHIV~1.GZ"},
                   {"v1.2.3", "V12~1.3"},
                   {"a.b.c.txt", "ABC~1.TXT"},
                   {"file.tar.gz", "FILETA~1.GZ"},
                   {"..x.y", "X~1.Y"},
                   {"ab.c d.e", "ABCD~1.E"}}},
        // an extension longer than three, a leading dot before a name with an extension,
        // a space in the extension
        AliasCase{{"report.html", ".config.json", "x.y z"},
                  {{"report.html", "REPORT~1.HTM"}, {".config.json", "CONFIG~1.JSO"}, {"x.y z", "X~1.YZ"}}},
        // leading dot, characters DOS refuses in a short name
        AliasCase{{".bashrc", "a+b=c.txt", "x[1];y"},
                  {{".bashrc", "BASHRC~1"}, {"a+b=c.txt", "A_B_C~1.TXT"}, {"x[1];y", "X_1__Y~1"}}},
        // UTF-8: code page 437 has é (upper É), not the euro sign or CJK
        AliasCase{{"über.txt", "Ñandú"},
                  {{"über.txt",
                    "\x9A"
                    "BER.TXT"},
                   {"Ñandú",
                    "\xA5"
                    "AND\xA3"}}},
        AliasCase{{"café.txt", "€uro.txt", "日本.doc"},
                  {{"café.txt", "CAF\x90.TXT"}, {"€uro.txt", "_URO~1.TXT"}, {"日本.doc", "__~1.DOC"}}},
        // clashes: tails numbered in byte order of the long names; exact names win
        AliasCase{{"README.TXT", "readme.txt", "Readme.txt", "readme.txt.bak"},
                  {{"README.TXT", "README.TXT"},
                   {"Readme.txt", "README~1.TXT"},
                   {"readme.txt", "README~2.TXT"},
                   {"readme.txt.bak", "README~1.BAK"}}},
        AliasCase{{"foo", "Foo"}, {{"Foo", "FOO"}, {"foo", "FOO~1"}}},
        // a tail that an existing name already has is skipped
        AliasCase{{"LONGFI~1.TXT", "long file a.txt", "long file b.txt"},
                  {{"LONGFI~1.TXT", "LONGFI~1.TXT"},
                   {"long file a.txt", "LONGFI~2.TXT"},
                   {"long file b.txt", "LONGFI~3.TXT"}}},
        // different long primaries that cut to the same start share the tails
        AliasCase{{"reportalpha.txt", "reportbeta.txt", "reportgamma.txt"},
                  {{"reportalpha.txt", "REPORT~1.TXT"},
                   {"reportbeta.txt", "REPORT~2.TXT"},
                   {"reportgamma.txt", "REPORT~3.TXT"}}},
        // a name that is not UTF-8 at all
        AliasCase{{std::string("bad\xff") + "name"}, {{std::string("bad\xff") + "name", "BAD_NA~1"}}}));

TEST(AliasTable, TenTailsShortenThePrimaryName) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("documentation " + std::to_string(100 + i) + ".txt");
    std::sort(names.begin(), names.end());
    const auto aliases = AssignShortNames(names);
    EXPECT_EQ(aliases[0], "DOCUME~1.TXT");
    EXPECT_EQ(aliases[8], "DOCUME~9.TXT");
    EXPECT_EQ(aliases[9], "DOCUM~10.TXT");
    EXPECT_EQ(aliases[11], "DOCUM~12.TXT");
}

TEST(AliasTable, IsTheSameForTheSameDirectory) {
    std::vector<std::string> names = {"b long name", "a long name", "c long name"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(AssignShortNames(names), AssignShortNames(names));
    EXPECT_EQ(AssignShortNames(names)[0], "ALONGN~1");
}

TEST(ShortNames, Validity) {
    for (const char* ok : {"A", "README.TXT", "12345678.123", "$$$.~~~", "X.A", "\x80\x90"})
        EXPECT_TRUE(IsValidShortName(ok)) << ok;
    for (const char* bad : {"", ".", "readme.txt", "123456789", "A.1234", "A.", "A.B.C", "A B", "A+B", ".X"})
        EXPECT_FALSE(IsValidShortName(bad)) << bad;
}

struct MatchCase {
    const char* Name;
    const char* Mask;
    bool Matches;
};

class DosMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(DosMatch, FollowsTheDosWildcardRules) {
    EXPECT_EQ(DosMatchName(GetParam().Name, GetParam().Mask), GetParam().Matches)
        << GetParam().Name << " vs " << GetParam().Mask;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DosMatch,
    ::testing::Values(MatchCase{"ABC", "*.*", true}, MatchCase{"ABC.TXT", "*.*", true}, MatchCase{"ABC", "*", true},
                      MatchCase{"ABC.TXT", "*", false}, MatchCase{"ABC", "*.", true}, MatchCase{"ABC.TXT", "*.", false},
                      MatchCase{"ABC", "ABC.*", true}, MatchCase{"ABC.TXT", "ABC.*", true},
                      MatchCase{"ABC", "ABC.", true}, MatchCase{"ABC.D", "ABC.", false},
                      MatchCase{"XB.TXT", "*B.TXT", true}, MatchCase{"XY.TXT", "*B.TXT", true},
                      MatchCase{"AB", "AB?", true}, MatchCase{"ABC", "AB?", true}, MatchCase{"ABCD", "AB?", false},
                      MatchCase{"A.B", "???", true}, MatchCase{"A.C", "A?C", true}, MatchCase{"ABC.TXT", "*.T", false},
                      MatchCase{"ABC.TXT", "*.T*", true}, MatchCase{"ABC", "", false},
                      MatchCase{"README", "readme", false},
                      // "." and ".." fit the masks that fit every name, as in DOS
                      MatchCase{".", "*.*", true}, MatchCase{"..", "*.*", true}, MatchCase{".", "*", true},
                      MatchCase{"..", "????????.???", true}, MatchCase{".", "*.TXT", false},
                      MatchCase{"..", "A*.*", false}, MatchCase{".", "", false}));
}  // namespace
