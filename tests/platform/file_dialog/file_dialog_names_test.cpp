// The file dialog's model: the listing of a directory and the rules for typed names.
#include <gtest/gtest.h>

#include <vector>

#include "file_dialog_fixture.h"
#include "host/dos_types.h"
#include "platform/core/streams.h"
#include "platform/file_dialog/file_info_pane.h"
#include "platform/file_dialog/file_listing.h"

namespace {

// Flattens a listing into its names in index order, so one vector comparison checks content, order
// and count together.
std::vector<std::string> Names(const TFileCollection& List) {
    std::vector<std::string> Out;
    for (int I = 0; I < List.Count(); ++I) Out.push_back(List.ItemAt(I)->Name);
    return Out;
}

using FileListingTest = TempDriveTest;

TEST_F(FileListingTest, FilesByNameThenDotDotThenDirectories) {
    // C:\LOGS has one file and one subdirectory in the fixture. The ".." entry is made by the
    // listing, and the check on item 1 makes sure it carries the directory attribute.
    auto Sub = ReadFileListing("C:\\LOGS\\*.*");
    EXPECT_EQ(Names(*Sub.Items), (std::vector<std::string>{"ONE.LOG", "..", "SUB"}));
    EXPECT_TRUE(Sub.Items->ItemAt(1)->IsDirectory());
    EXPECT_EQ(Sub.Items->ItemAt(0)->Size, 99u);
    EXPECT_FALSE(Sub.TooMany);
}

TEST_F(FileListingTest, MaskFiltersFilesButNotDirectoriesAndRootHasNoParent) {
    // Hidden entries (".hidden.log", ".git") stay out; directories show whatever the mask.
    auto Listing = ReadFileListing("C:\\*.LOG");
    // The fixture creates B.LOG before A.LOG, so this order comes from the names, not from
    // creation.
    EXPECT_EQ(Names(*Listing.Items), (std::vector<std::string>{"A.LOG", "B.LOG", "LOGS", "ZED"}));
    auto Txt = ReadFileListing("C:\\*.TXT");
    EXPECT_EQ(Names(*Txt.Items), (std::vector<std::string>{"NOTES.TXT", "LOGS", "ZED"}));
}

TEST_F(FileListingTest, RelativeWildcardUsesCurrentDirectoryAndMissingDirectoryListsNothing) {
    // The mask below has no drive or path, so its result depends on this directory change. If it
    // failed, the test must stop here.
    ASSERT_TRUE(SetCurDir("C:\\LOGS"));
    EXPECT_EQ(Names(*ReadFileListing("*.LOG").Items), (std::vector<std::string>{"ONE.LOG", "..", "SUB"}));
    // Items is dereferenced without a check, so a missing directory has to give an empty
    // collection, not a null pointer.
    EXPECT_EQ(ReadFileListing("C:\\NOWHERE\\*.LOG").Items->Count(), 0);
}

TEST(FileCollectionTest, OrderTable) {
    struct Case {
        TSearchItem A, B;
        int Sign;
    };
    // Sign is the expected sign of Compare(A, B). In the "\x80X" row the first byte is 128 against
    // 90 for 'Z'. Read as a signed char it would be -128 and sort first, so names with high
    // characters would land in the wrong place.
    const Case Cases[] = {
        {{"A.LOG", faArchive}, {"B.LOG", faArchive}, -1},
        {{"Z.LOG", faArchive}, {"A", faDirectory}, -1},   // files before directories
        {{"Z.LOG", faArchive}, {"..", faDirectory}, -1},  // files before ".."
        {{"..", faDirectory}, {"A", faDirectory}, -1},    // ".." first among directories
        {{"B", faDirectory}, {"A", faDirectory}, 1},
        {{"\x80X", faArchive}, {"ZZ", faArchive}, 1},  // bytes compare unsigned
        {{"SAME", faArchive}, {"SAME", faArchive}, 0},
    };
    TFileCollection C;
    for (const auto& T : Cases) {
        int R = C.Compare(&T.A, &T.B);
        // Only the sign of the result matters: -7 gives 0 - 1 = -1, and 7 gives 1 - 0 = 1.
        EXPECT_EQ((R > 0) - (R < 0), T.Sign) << T.A.Name << " vs " << T.B.Name;
    }
}

TEST(FileCollectionTest, StoredFormRoundTrips) {
    // The stream needs the type registered before it can rebuild the collection from its stored
    // form.
    RegisterType(TFileCollection::RFileCollection);
    TFileCollection C;
    // The directory goes in first although it sorts last, so the order checked below cannot be
    // plain insertion order. The values show lost bytes: 70000 cut to 16 bits would come back as
    // 4464.
    C.Insert(std::make_unique<TSearchItem>("SUB", faDirectory, 0x12345678u, 0));
    C.Insert(std::make_unique<TSearchItem>("A.LOG", faArchive | faReadOnly, 0x21u, 70000u));
    TMemoryStream S;
    S.Put(&C);
    // Reading starts at the stream position, which Put left behind the stored data.
    S.Seek(0);
    auto Back = S.GetAs<TFileCollection>();
    ASSERT_TRUE(Back);
    ASSERT_EQ(Names(*Back), (std::vector<std::string>{"A.LOG", "SUB"}));
    EXPECT_EQ(Back->ItemAt(0)->Attr, faArchive | faReadOnly);
    EXPECT_EQ(Back->ItemAt(0)->Size, 70000u);
    EXPECT_EQ(Back->ItemAt(1)->Time, 0x12345678u);
}

using FileNameRulesTest = TempDriveTest;

TEST_F(FileNameRulesTest, CompleteFileNameTable) {
    struct Case {
        const char* Typed;
        const char* WildCard;
        const char* Expected;
    };
    // Results depend on the fixture's tree as well as on the text. SUB exists in C:\LOGS and so
    // gets no extension, while FOO does not exist and becomes FOO.LOG. "\ZED\X" drops the base
    // directory but keeps its drive.
    const Case Cases[] = {
        {"FOO", "*.LOG", "C:\\LOGS\\FOO.LOG"},  // the mask's extension is added
        {"foo", "*.LOG", "C:\\LOGS\\FOO.LOG"},  // upper case
        {"FOO.TXT", "*.LOG", "C:\\LOGS\\FOO.TXT"},
        {"FOO.", "*.LOG", "C:\\LOGS\\FOO"},   // explicit "no extension"
        {"FOO", "*.*", "C:\\LOGS\\FOO"},      // a wild extension lends nothing
        {"F*", "*.LOG", "C:\\LOGS\\F*.LOG"},  // a wild name keeps the wild extension
        {"", "*.LOG", "C:\\LOGS\\*.LOG"},
        {".TXT", "*.LOG", "C:\\LOGS\\*.TXT"},
        {"SUB", "*.LOG", "C:\\LOGS\\SUB"},  // a directory stays as it is
        {"..", "*.LOG", "C:\\"},
        {"\\ZED\\X", "*.LOG", "C:\\ZED\\X.LOG"},
        {"D:X", "*.LOG", "D:\\X.LOG"},
        {"D:", "*.LOG", "D:\\*.LOG"},  // a drive: its current directory
        {"SUB\\", "*.LOG", "C:\\LOGS\\SUB\\*.LOG"},
    };
    for (const auto& T : Cases) EXPECT_EQ(CompleteFileName(T.Typed, "C:\\LOGS\\", T.WildCard), T.Expected) << T.Typed;
}

TEST_F(FileNameRulesTest, PredicatesTable) {
    EXPECT_TRUE(IsWild("C:\\*.LOG"));
    EXPECT_TRUE(IsWild("A?.LOG"));
    EXPECT_FALSE(IsWild("C:\\A.LOG"));

    EXPECT_TRUE(IsRelativePath("FOO"));
    EXPECT_TRUE(IsRelativePath("SUB\\FOO"));
    EXPECT_FALSE(IsRelativePath("\\FOO"));
    EXPECT_FALSE(IsRelativePath("D:FOO"));

    // These look at the drives themselves: A.LOG exists but is a file, and Q: is not in the drive
    // table.
    EXPECT_TRUE(IsDirectoryName("C:\\LOGS"));
    EXPECT_TRUE(IsDirectoryName("C:\\"));
    EXPECT_TRUE(IsDirectoryName("D:\\"));
    EXPECT_FALSE(IsDirectoryName("Q:\\"));
    EXPECT_FALSE(IsDirectoryName("C:\\A.LOG"));
    EXPECT_FALSE(IsDirectoryName("C:\\NOWHERE"));

    EXPECT_TRUE(PathValid("C:\\LOGS\\"));
    EXPECT_TRUE(PathValid("C:\\"));
    EXPECT_FALSE(PathValid("C:\\NOWHERE\\"));
    EXPECT_FALSE(PathValid("Q:\\"));

    // The file need not exist: NEW.LOG is accepted because its directory does and the name is well
    // formed.
    EXPECT_TRUE(ValidFileName("C:\\LOGS\\NEW.LOG"));
    EXPECT_TRUE(ValidFileName("C:\\A.LOG"));
    EXPECT_TRUE(ValidFileName("C:\\NOEXT"));
    EXPECT_FALSE(ValidFileName("C:\\NOWHERE\\NEW.LOG"));  // no such directory
    EXPECT_FALSE(ValidFileName("Q:\\NEW.LOG"));           // no such drive
    // TOOLONGNAME has 11 characters where 8 are allowed, and LOGS below has 4 where an extension
    // may have 3.
    EXPECT_FALSE(ValidFileName("C:\\TOOLONGNAME.LOG"));   // not an 8.3 name
    EXPECT_FALSE(ValidFileName("C:\\A.LOGS"));
    EXPECT_FALSE(ValidFileName("C:\\A+B.LOG"));  // a character DOS refuses
    EXPECT_FALSE(ValidFileName("C:\\A B.LOG"));
    EXPECT_FALSE(ValidFileName("C:\\"));
}

TEST(FileInfoTextTest, NameSizeOrDirectoryDateAndTwelveHourTime) {
    struct Case {
        TSearchItem Entry;
        const char* Expected;
    };
    // The name fills 13 columns and the size 9 plus a space, so the ten digits of 2147483647 push
    // the date one column right. Hour 15 prints as 3pm, hour 0 as 12am and hour 12 as 12pm.
    const Case Cases[] = {
        {{"A.LOG", faArchive, PackTime({1995, 1, 2, 15, 4, 0}), 1234}, "A.LOG        1234      Jan  2, 1995   3:04pm"},
        {{"SUB", faDirectory, PackTime({2001, 12, 31, 0, 59, 0}), 0}, "SUB          Directory Dec 31, 2001  12:59am"},
        {{"NOON.TXT", faArchive, PackTime({1980, 6, 15, 12, 0, 0}), 2147483647u},
         "NOON.TXT     2147483647 Jun 15, 1980  12:00pm"},
        {{"", faArchive, 0, 0}, ""},  // no entry focused
    };
    for (const auto& T : Cases) EXPECT_EQ(FileInfoText(T.Entry), T.Expected) << T.Entry.Name;
}

}  // namespace
