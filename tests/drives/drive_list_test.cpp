// The drive lines of "Select Drive": which drives are listed, in which order, with
// which names, against drive tables set here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "drives/detail/drive_list.h"
#include "drives/detail/redir_list.h"
#include "support/child_run.h"
#include "support/temp_drive.h"

namespace {

std::vector<std::string> Lines(const TStringCollection* L) {
    std::vector<std::string> Out;
    if (L)
        for (int I = 0; I < L->Count(); ++I) Out.emplace_back(L->TextAt(I));
    return Out;
}

class DriveLines : public TempDrives {
protected:
    std::string P(const std::string& Rel) const { return (Top / Rel).string(); }
    // A FAT image with a boot sector, as a readable diskette.
    bool MakeDiskette(const std::string& Rel) const {
        return std::system(("mkfs.fat -C '" + P(Rel) + "' 360 >/dev/null 2>&1").c_str()) == 0;
    }
};

TEST_F(DriveLines, ListTheDrivesPresentInLetterOrderWithTheHostPathOfDToZ) {
    MakeDir("c");
    MakeDir("d");
    MakeDir("f");
    MakeFile("empty.img");  // a diskette drive without a readable sector
    if (!MakeDiskette("floppy.img")) GTEST_SKIP() << "no mkfs.fat";
    struct TCase {
        std::string Table;
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> Cases = {
        // The example of the dialog: A: empty, C: and D: present, F: redirected.
        {"F=f;D=d;A=empty.img;C=c", {"C:", "D:  " + P("d"), "F:  " + P("f")}},
        // A readable diskette is listed first, without a name; so is C:.
        {"C=c;A=floppy.img", {"A:", "C:"}},
        {"B=floppy.img;Z=d", {"B:", "Z:  " + P("d")}},
        // A mapped path that is not there is no drive.
        {"C=c;E=gone", {"C:"}},
    };
    for (const TCase& C : Cases) {
        std::string Spec;
        for (size_t At = 0; At < C.Table.size();) {
            size_t End = C.Table.find(';', At);
            if (End == std::string::npos) End = C.Table.size();
            Spec += C.Table.substr(At, 2) + P(C.Table.substr(At + 2, End - At - 2)) + ";";
            At = End + 1;
        }
        SetDriveTable(Spec);
        EXPECT_EQ(Lines(GetDriveList().get()), C.Expected) << C.Table;
    }
}

TEST_F(DriveLines, AnImageTheUserMayNotOpenIsNotListed) {
    BELTRIX_RUN_UNPRIVILEGED();  // root opens any file
    MakeDir("c");
    if (!MakeDiskette("locked.img")) GTEST_SKIP() << "no mkfs.fat";
    std::filesystem::permissions(P("locked.img"), std::filesystem::perms::none);
    Map("C=c;D=locked.img");
    EXPECT_EQ(Lines(GetDriveList().get()), std::vector<std::string>{"C:"});
}

TEST_F(DriveLines, NoDrivePresentGivesNoList) {
    Map("C=gone;D=also-gone");
    EXPECT_EQ(GetDriveList(), nullptr);
}

// A redirection list as DOS would report it.
struct TFakeList {
    std::vector<std::pair<std::string, std::string>> Entries;
    int Asked = 0;
    std::optional<TRedirection> operator()(int Index) {
        ++Asked;
        if (Index < 0 || size_t(Index) >= Entries.size()) return std::nullopt;
        return TRedirection{Entries[size_t(Index)].first, Entries[size_t(Index)].second};
    }
};

TEST(RedirList, KeepsDrivesDToZWithoutTheirFirstTwoCharacters) {
    TFakeList Dos{{{"LPT1", "\\\\SRV\\PRINTER"},
                   {"C:", "\\\\SRV\\SYSTEM"},
                   {"F:", "\\\\SRV\\DATA"},
                   {"e:", "\\\\SRV\\LOWER"},
                   {"G:", "\\\\"},
                   {"Z:", "\\\\SRV\\LAST"},
                   {"F:", "\\\\SRV\\SECOND"}}};
    auto List = GetRedirList(std::ref(Dos));
    ASSERT_NE(List, nullptr);
    std::vector<std::pair<char, std::string>> Got;
    for (int I = 0; I < List->Count(); ++I) Got.emplace_back(List->EntryAt(I)->Letter, List->EntryAt(I)->NetName);
    const std::vector<std::pair<char, std::string>> Expected = {
        {'F', "SRV\\DATA"}, {'G', ""}, {'Z', "SRV\\LAST"}, {'F', "SRV\\SECOND"}};
    EXPECT_EQ(Got, Expected);
    EXPECT_EQ(List->Find('F')->NetName, "SRV\\DATA");  // the first entry of a letter counts
    EXPECT_EQ(List->Find('D'), nullptr);
}

TEST(RedirList, ReadsAtMostOneHundredEntriesAndGivesNoneWhenNothingIsUsable) {
    TFakeList Long;
    for (int I = 0; I < 150; ++I) Long.Entries.emplace_back("LPT1", "\\\\SRV\\P");
    Long.Entries[99] = {"D:", "\\\\SRV\\AT99"};
    Long.Entries[100] = {"E:", "\\\\SRV\\AT100"};
    auto List = GetRedirList(std::ref(Long));
    EXPECT_EQ(Long.Asked, 100);
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->Count(), 1);
    EXPECT_EQ(List->EntryAt(0)->Letter, 'D');

    TFakeList None;  // no network software: index 0 already fails
    EXPECT_EQ(GetRedirList(std::ref(None)), nullptr);
    TFakeList Printers{{{"LPT1", "\\\\SRV\\P"}, {"PRN", "\\\\SRV\\Q"}}};
    EXPECT_EQ(GetRedirList(std::ref(Printers)), nullptr);
}

TEST_F(DriveLines, ANameOfTwoCharactersOrFewerLeavesTheLetterAlone) {
    MakeDir("d");
    Map("D=d;E=d");
    TFakeList Dos{{{"D:", "\\\\"}, {"E:", "\\\\SRV\\E"}}};
    EXPECT_EQ(Lines(GetDriveList(std::ref(Dos)).get()), (std::vector<std::string>{"D:", "E:  SRV\\E"}));
}

}  // namespace
