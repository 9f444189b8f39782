// beltrix-log dups on catalogues built in the test: which copies make a group, the
// order of the groups, and the logs it reads.
#include <gtest/gtest.h>

#include <cctype>

#include "cli/log_command_fixture.h"
#include "cli/record_reader.h"
#include "host/dos_types.h"

namespace {

const uint32_t T1 = PackTime({2001, 1, 2, 3, 4, 6});
const uint32_t T2 = PackTime({2002, 2, 3, 4, 5, 6});

TEntryPlan F(std::string Name, int32_t Size, uint32_t Time = T1) { return At(File(std::move(Name), Size), Time); }

// The TSV line of a copy: group, log, label, log name, path, attribute, T1 or T2, size.
std::string Copy(int Group, const std::string& Log, const std::string& Path, int Size, uint32_t Time = T1,
                 const char* Attr = "20") {
    const std::string Label(1, char(std::toupper(static_cast<unsigned char>(Log[0]))));
    return std::to_string(Group) + "\t" + Log + "\t" + Label + "\tC:\\" + Label + ".LOG\t" + Path + "\t" + Attr +
           (Time == T1 ? "\t2001-01-02\t03:04:06\t" : "\t2002-02-03\t04:05:06\t") + std::to_string(Size) + "\n";
}

class DupsCommand : public LogCommandTest {
protected:
    void SetUp() override {
        LogCommandTest::SetUp();
        // X.TXT lies on all three disks, Y.TXT twice on A; Y.TXT on B is of another
        // date, Z.TXT on B has the size and date of X.TXT. Empty files and directories.
        Log("a.log", *MakeDisk({F("X.TXT", 100), F("EMPTY.TXT", 0), At(Dir("SUB", {F("Y.TXT", 50)}), T1),
                                F("Y.TXT", 50), F("ONLY.A", 7)},
                               "A", "C:\\A.LOG"));
        Log("b.log",
            *MakeDisk({At(Dir("SUB", {F("X.TXT", 100)}), T1), F("Y.TXT", 50, T2), F("Z.TXT", 100), F("EMPTY.TXT", 0)},
                      "B", "C:\\B.LOG"));
        Log("c.log", *MakeDisk({F("X.TXT", 100), F("BIG.ISO", 1000), F("BIG.ISO", 1000)}, "C", "C:\\C.LOG"));
    }
};

TEST_F(DupsCommand, GroupsTheCopiesOfAFile) {
    struct TCase {
        const char* What;
        std::string Args;
        std::string Out;
    };
    const TCase Cases[] = {
        // Two copies of BIG.ISO on one disk are no group; the X.TXT group is.
        {"by name, size and date", "dups a.log b.log c.log",
         Copy(1, "a.log", "C:\\X.TXT", 100) + Copy(1, "b.log", "C:\\SUB\\X.TXT", 100) +
             Copy(1, "c.log", "C:\\X.TXT", 100)},
        {"the largest groups first", "dups --by-size a.log b.log c.log",
         Copy(1, "a.log", "C:\\X.TXT", 100) + Copy(1, "b.log", "C:\\SUB\\X.TXT", 100) +
             Copy(1, "b.log", "C:\\Z.TXT", 100) + Copy(1, "c.log", "C:\\X.TXT", 100)},
        {"with --all, empty files and directories", "dups --all a.log b.log",
         Copy(1, "a.log", "C:\\X.TXT", 100) + Copy(1, "b.log", "C:\\SUB\\X.TXT", 100) +
             Copy(2, "a.log", "C:\\EMPTY.TXT", 0) + Copy(2, "b.log", "C:\\EMPTY.TXT", 0) +
             Copy(3, "a.log", "C:\\SUB", 0, T1, "10") + Copy(3, "b.log", "C:\\SUB", 0, T1, "10")},
        {"files on one disk only, disk by disk", "dups --unique a.log b.log c.log",
         Copy(1, "a.log", "C:\\SUB\\Y.TXT", 50) + Copy(1, "a.log", "C:\\Y.TXT", 50) +
             Copy(2, "a.log", "C:\\ONLY.A", 7) + Copy(3, "b.log", "C:\\Y.TXT", 50, T2) +
             Copy(4, "b.log", "C:\\Z.TXT", 100) + Copy(5, "c.log", "C:\\BIG.ISO", 1000) +
             Copy(5, "c.log", "C:\\BIG.ISO", 1000)},
        {"filters choose the groups", "dups --unique --min-size 100 --older 2002-01-01 a.log b.log c.log",
         Copy(1, "b.log", "C:\\Z.TXT", 100) + Copy(2, "c.log", "C:\\BIG.ISO", 1000) +
             Copy(2, "c.log", "C:\\BIG.ISO", 1000)},
        {"nothing to list", "dups a.log", ""},
    };
    for (const TCase& C : Cases) {
        const TCommandRun R = Run(C.Args);
        EXPECT_EQ(R.Out, C.Out) << C.What;
        EXPECT_EQ(R.Status, C.Out.empty() ? 0 : 1) << C.What;
        EXPECT_EQ(R.Err, "") << C.What;
    }
}

// Where logs have companions, copies are the same file by their real names (in either
// case) and sizes in full; a log without one takes part by its 8.3 names.
TEST_F(DupsCommand, RealNamesAndSizesInFullMakeTheGroups) {
    constexpr int32_t Cut = 2147483647;
    // The photo's alias differs (another IMG_2023... took "~1" on B); the two long
    // names of the same size share a basis but are two files; the ISOs share their
    // 32-bit size only.
    auto A = MakeDisk({F("IMG_20~1.JPG", 100), F("ALONGN~1.TXT", 50), F("BIG.ISO", Cut), F("README.TXT", 7)}, "A",
                      "C:\\A.LOG");
    GiveRealNames(*A, {{"IMG_20~1.JPG", "IMG_20230512_101112.jpg"},
                       {"ALONGN~1.TXT", "a long name.txt"},
                       {"BIG.ISO", "big.iso", 3'000'000'000ull},
                       {"README.TXT", "readme.txt"}});
    auto B = MakeDisk({F("IMG_20~1.JPG", 100, T2), F("IMG_20~2.JPG", 100), F("ALONGN~1.TXT", 50), F("BIG.ISO", Cut)},
                      "B", "C:\\B.LOG");
    GiveRealNames(*B, {{"IMG_20~1.JPG", "IMG_20230101_000000.jpg"},
                       {"IMG_20~2.JPG", "img_20230512_101112.JPG"},
                       {"ALONGN~1.TXT", "a long name 2.txt"},
                       {"BIG.ISO", "big.iso", 4'000'000'000ull}});
    // No companion: an older log of the disk, 8.3 names only.
    auto C = MakeDisk({F("README.TXT", 7), F("IMG_20~1.JPG", 100)}, "C", "C:\\C.LOG");
    const auto Tail = [](const std::string& Real, const std::string& TrueSize = "") {
        return "\t\t" + Real + "\t" + TrueSize + "\n";
    };
    const auto Named = [](std::string Line, const std::string& End) {
        Line.pop_back();
        return Line + End;
    };
    struct TCase {
        const char* What;
        std::string Args;
        std::string Out;
    };
    const TCase Cases[] = {
        {"by real name, size and date", "dups a.log b.log c.log",
         Named(Copy(1, "a.log", "C:\\IMG_20~1.JPG", 100), Tail("C:\\IMG_20230512_101112.jpg")) +
             Named(Copy(1, "b.log", "C:\\IMG_20~2.JPG", 100), Tail("C:\\img_20230512_101112.JPG")) +
             Named(Copy(2, "a.log", "C:\\README.TXT", 7), Tail("C:\\readme.txt")) +
             Copy(2, "c.log", "C:\\README.TXT", 7)},
        {"by size and date, sizes in full", "dups --by-size a.log b.log",
         Named(Copy(1, "a.log", "C:\\IMG_20~1.JPG", 100), Tail("C:\\IMG_20230512_101112.jpg")) +
             Named(Copy(1, "b.log", "C:\\IMG_20~2.JPG", 100), Tail("C:\\img_20230512_101112.JPG")) +
             Named(Copy(2, "a.log", "C:\\ALONGN~1.TXT", 50), Tail("C:\\a long name.txt")) +
             Named(Copy(2, "b.log", "C:\\ALONGN~1.TXT", 50), Tail("C:\\a long name 2.txt"))},
        {"the filters take the size in full", "dups --unique --min-size 3500M a.log b.log",
         Named(Copy(1, "b.log", "C:\\BIG.ISO", Cut), Tail("C:\\big.iso", "4000000000"))},
    };
    Log("a.log", *A);
    Log("b.log", *B);
    Log("c.log", *C);
    for (const TCase& T : Cases) {
        const TCommandRun R = Run(T.Args);
        EXPECT_EQ(R.Out, T.Out) << T.What;
        EXPECT_EQ(R.Status, T.Out.empty() ? 0 : 1) << T.What;
        EXPECT_EQ(R.Err, "") << T.What;
    }
    // Without the companions, the 8.3 names and 32-bit sizes: the ISOs are one file,
    // the photos two.
    A->RealNames = TRealNames();
    B->RealNames = TRealNames();
    Log("a.log", *A);
    Log("b.log", *B);
    const TCommandRun R = Run("dups a.log b.log");
    EXPECT_EQ(R.Out, Copy(1, "a.log", "C:\\BIG.ISO", Cut) + Copy(1, "b.log", "C:\\BIG.ISO", Cut) +
                         Copy(2, "a.log", "C:\\ALONGN~1.TXT", 50) + Copy(2, "b.log", "C:\\ALONGN~1.TXT", 50));
}

// Without names, the logs of the working directory as the search finds them; what is
// no log at all there is left out, a damaged log is trouble.
TEST_F(DupsCommand, ReadsTheLogsOfTheWorkingDirectory) {
    MakeFile("c/logs/notes.log", 20);
    const TCommandRun R = Run("dups --format json");
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Err, "beltrix-log: C:\\LOGS\\NOTES.LOG: not a log file, left out\n");
    const auto Records = ReadRecords(R.Out, "json");
    ASSERT_EQ(Records.size(), 3u);
    EXPECT_EQ(Records[1], (TRecord{{"group", {"1"}},
                                   {"log", {"C:\\LOGS\\B.LOG"}},
                                   {"label", {"B"}},
                                   {"log_name", {"C:\\B.LOG"}},
                                   {"path", {"C:", "SUB", "X.TXT"}},
                                   {"attributes", {"a"}},
                                   {"attribute_byte", {"32"}},
                                   {"datetime", {"2001-01-02T03:04:06"}},
                                   {"size", {"100"}}}));

    DamagedLog("d.log", *MakeDisk({F("X.TXT", 100)}));
    const TCommandRun Damaged = Run("dups");
    EXPECT_EQ(Damaged.Status, 2);
    EXPECT_EQ(Damaged.Out, "");
    EXPECT_EQ(Damaged.Err,
              "beltrix-log: C:\\LOGS\\D.LOG: damaged log file\n"
              "beltrix-log: C:\\LOGS\\NOTES.LOG: not a log file, left out\n");
    const TCommandRun Named = Run("dups a.log notes.log");
    EXPECT_EQ(Named.Status, 2);
    EXPECT_EQ(Named.Err, "beltrix-log: notes.log: not a log file\n");
}

}  // namespace
