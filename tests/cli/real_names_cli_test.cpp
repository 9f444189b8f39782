// beltrix-log and the companion file: list --long, the search by real names, notices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "catalog/companion_file.h"
#include "catalog/content_hash.h"
#include "catalog/entry_places.h"
#include "catalog/log_file.h"

#include "support/command_run.h"
#include "support/temp_drive.h"

namespace {

// Each test works on a drive D whose file names break the 8.3 form in different ways, and keeps
// its logs in C:\LOGS, the folder that Run makes current. SetUp only builds the tree. A test scans
// D itself, which puts disk.log and its companion disk.lnm in that folder, and may then replace
// the companion or change the tree before it lists or searches.
class RealNamesCli : public TempDrives {
protected:
    void SetUp() override {
        TempDrives::SetUp();
        MakeFile("d/IMG_20230512_101112.jpg", 3);
        MakeFile("d/README.TXT", 1);
        MakeFile("d/r\xc3\xa9sum\xc3\xa9 final.docx", 2);
        MakeFile("d/lib/libstdc++.so.6", 4);
        // A raw tab or line end in a path would split its line into more fields or lines, so this
        // name shows that list --long escapes both.
        MakeFile("d/odd/tab\tand\nnewline", 5);
        // The literal is cut in two because a hex escape takes in every hex digit after it, so the
        // "b" would become part of the escape. The byte 0xFF is not valid UTF-8, and the name ends
        // in a backslash, which the listing has to double.
        MakeFile(
            "d/odd/bad\xff"
            "byte\\",
            6);
        MakeFile("d/big.iso");
        // Grows the file without writing its bytes. 5,000,000,000 is above 2,147,483,647, the
        // largest signed 32-bit size, so the plain listing shows the capped number and --long the
        // full one.
        std::filesystem::resize_file(Top / "d/big.iso", 5'000'000'000ull);
        WorkDir = MakeDir("c/logs");
        Drives = "C=" + (Top / "c").string() + ";D=" + (Top / "d").string();
    }

    // Args and Before go into the shell line as they stand, so a mask needs its own quotes or the
    // shell may expand it. Before has to end in a separator such as "&& ". Standard error goes to
    // a file outside WorkDir, so a test can check that folder for what the program leaves there.
    TCommandRun Run(const std::string& Args, const std::string& Before = {}) {
        return RunCommand("cd '" + WorkDir.string() + "' && " + Before + "BELTRIX_DRIVES='" + Drives +
                              "' '" BELTRIX_LOG_EXE "' " + Args,
                          Top / "stderr.txt");
    }

    std::filesystem::path WorkDir;
    std::string Drives;
};

TEST_F(RealNamesCli, ListLongGivesRealPathsAndSizesInFullOneEntryALine) {
    ASSERT_EQ(Run("scan D disk.log").Status, 0);
    const TCommandRun L = Run("list --long disk.log");
    ASSERT_EQ(L.Status, 0) << L.Err;
    EXPECT_EQ(L.Err, "");
    std::vector<std::string> Paths, Sizes;
    std::istringstream In(L.Out);
    std::string Line;
    std::getline(In, Line);  // the head line
    while (std::getline(In, Line)) {
        // The path ends at the first tab and the size follows the last one. This holds because
        // tabs in names are escaped and no entry here has a note, which would come after the size.
        Paths.push_back(Line.substr(0, Line.find('\t')));
        Sizes.push_back(Line.substr(Line.rfind('\t') + 1));
    }
    // The order is that of the names' bytes, capitals before small letters, with a folder directly
    // ahead of its contents. Sizes[2] below relies on it to be the size of big.iso.
    EXPECT_EQ(Paths, (std::vector<std::string>{"D:/IMG_20230512_101112.jpg", "D:/README.TXT", "D:/big.iso", "D:/lib",
                                               "D:/lib/libstdc++.so.6", "D:/odd", "D:/odd/bad\\xffbyte\\\\",
                                               "D:/odd/tab\\tand\\nnewline", "D:/r\xc3\xa9sum\xc3\xa9 final.docx"}));
    EXPECT_EQ(Sizes[2], "5000000000");
    // Without --long the listing is what it always was: DOS paths, 32-bit sizes.
    const TCommandRun Plain = Run("list disk.log");
    EXPECT_NE(Plain.Out.find("D:\\BIG.ISO\t20\t"), std::string::npos);
    EXPECT_NE(Plain.Out.find("\t2147483647\n"), std::string::npos);
}

// The filters judge the size that a line shows: with --long, the size in full.
TEST_F(RealNamesCli, ListLongFiltersByTheSizeInFull) {
    ASSERT_EQ(Run("scan D disk.log").Status, 0);
    // 3G lies between the capped size 2147483647 and the full 5000000000, so the same filter
    // passes big.iso with --long and drops it without.
    const TCommandRun Long = Run("list --long --min-size 3G disk.log");
    ASSERT_EQ(Long.Status, 0) << Long.Err;
    const std::string Head = "NOLABEL\tD:\tC:\\LOGS\\DISK.LOG\n";
    EXPECT_EQ(Long.Out.substr(0, Head.size()), Head);
    EXPECT_EQ(std::count(Long.Out.begin(), Long.Out.end(), '\n'), 2) << Long.Out;
    EXPECT_NE(Long.Out.find("\nD:/big.iso\t20\t"), std::string::npos) << Long.Out;
    EXPECT_EQ(Run("list --min-size 3G disk.log").Out, Head);
}

// A companion whose head names the log but whose body breaks its rules (here a record
// for a place past the log's last entry) is ignored whole.
TEST_F(RealNamesCli, ACompanionWithABodyOutOfRuleIsIgnoredAsDamaged) {
    ASSERT_EQ(Run("scan D disk.log").Status, 0);
    std::ifstream In(WorkDir / "disk.log", std::ios::binary);
    const std::string Log{std::istreambuf_iterator<char>(In), {}};
    const auto Disk = ReadLogFile((WorkDir / "disk.log").string());
    ASSERT_TRUE(Disk);
    // The size, hash and entry count are taken from the log as it stands on disk, so the head fits
    // and only the body can be at fault.
    const TLogFingerprint Print{Log.size(), ContentHash(Log.data(), Log.size()), CountEntries(Disk->Root)};
    TRealNames Names;
    Names.Record(0, "IMG_20~1.JPG", "IMG_20230512_101112.jpg", 3);
    // Places count from 0, so the entry count itself is the first place past the end.
    Names.Record(Print.Entries, "PAST.TXT", "one too many.txt", 1);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(WorkDir / "disk.lnm", std::ios::binary) << EncodeCompanion(Names, Print);
    const TCommandRun L = Run("list --long disk.log");
    EXPECT_EQ(L.Status, 0) << L.Err;
    EXPECT_EQ(L.Err, "beltrix-log: Real names ignored: disk.lnm is damaged\n");
    // The record for place 0 is sound, yet its entry shows the 8.3 name too: one bad record costs
    // the log all its real names.
    EXPECT_NE(L.Out.find("\nD:/IMG_20~1.JPG\t"), std::string::npos) << L.Out;
    // A head of another log wins over the body: stale.
    std::ofstream(WorkDir / "disk.lnm", std::ios::binary) << EncodeCompanion(Names, {Print.Size, Print.Hash + 1, 1});
    EXPECT_NE(Run("list --long disk.log").Err.find("disk.lnm is of another log"), std::string::npos);
}

TEST_F(RealNamesCli, TheSearchMatchesRealNamesAsLongNamePatterns) {
    ASSERT_EQ(Run("scan D disk.log").Status, 0);
    // Each hit is shown by its 8.3 name in small letters, the extension in its own column.
    // "libstdc*" cannot fit LIBSTD~1.6, so that hit can only come from the real name
    // libstdc++.so.6.
    for (const auto& [Mask, Hit] : std::vector<std::pair<std::string, std::string>>{
             {"IMG_2023*", " img_20~1 jpg"},
             {"*.docx", " r\xc3\xa9sum\xc3\xa9~1 doc"},  // É lowered by the code page's table
             {"libstdc*", " libstd~1 6"},
             {"r\xc3\xa9sum\xc3\xa9*", " r\xc3\xa9sum\xc3\xa9~1 doc"}}) {
        const TCommandRun S = Run("search '*.LOG' '" + Mask + "'");
        ASSERT_EQ(S.Status, 0) << S.Err;
        EXPECT_NE(S.Out.find(Hit), std::string::npos) << Mask << "\n" << S.Out;
    }
    const TCommandRun Long = Run("search --long '*.LOG' 'libstdc*'");
    EXPECT_NE(Long.Out.find("\nD:/lib/\n"), std::string::npos) << Long.Out;
    EXPECT_NE(Long.Out.find("\tD:/lib/libstdc++.so.6\t4\n"), std::string::npos) << Long.Out;
}

TEST_F(RealNamesCli, AStaleCompanionIsIgnoredWithOneLineOnStandardError) {
    ASSERT_EQ(Run("scan D disk.log").Status, 0);
    std::filesystem::copy_file(WorkDir / "disk.lnm", Top / "kept.lnm");
    ASSERT_EQ(Run("scan --force D disk.log").Status, 0);  // a new log: same tree, new times
    // An older companion beside it, as if the log had been replaced by another program.
    MakeFile("d/new.txt", 1);
    // The added entry makes this log differ from the one that the kept companion describes,
    // whatever times the scans record.
    ASSERT_EQ(Run("scan --force D disk.log").Status, 0);
    std::filesystem::copy_file(Top / "kept.lnm", WorkDir / "disk.lnm",
                               std::filesystem::copy_options::overwrite_existing);
    const TCommandRun L = Run("list --long disk.log");
    EXPECT_EQ(L.Status, 0);
    EXPECT_NE(L.Err.find("Real names ignored: "), std::string::npos) << L.Err;
    EXPECT_NE(L.Err.find("disk.lnm is of another log"), std::string::npos) << L.Err;
    EXPECT_NE(L.Out.find("D:/IMG_20~1.JPG\t"), std::string::npos) << "8.3 names only";
    // With the companion ignored only IMG_20~1.JPG is left to match, which the mask does not fit.
    // The search still ends with status 0, as finding nothing is no failure.
    const TCommandRun S = Run("search '*.LOG' 'IMG_2023*'");
    EXPECT_EQ(S.Status, 0);
    EXPECT_NE(S.Err.find("disk.lnm is of another log"), std::string::npos) << S.Err;
    EXPECT_EQ(S.Out.find("img_20~1"), std::string::npos) << S.Out;
}

TEST_F(RealNamesCli, ACompanionThatCannotBeWrittenKeepsTheLogAndFails) {
    // Eight names of 200 bytes make 1600 bytes, more than the 1024 that the limit below allows one
    // file, while the log holds only their short forms.
    for (int I = 0; I < 8; ++I) MakeFile("d/many/" + std::string(200, char('a' + I)), 1);
    // 2 blocks of 512 bytes: room for the log, none for its companion.
    const TCommandRun S = Run("scan D disk.log", "ulimit -f 2 && ");
    EXPECT_EQ(S.Status, 1);
    EXPECT_NE(S.Err.find("the log is saved, its real names are not"), std::string::npos) << S.Err;
    EXPECT_TRUE(std::filesystem::exists(WorkDir / "disk.log"));
    std::vector<std::string> Left;
    // The failed companion may leave neither a cut file nor a temporary one beside the log.
    for (const auto& E : std::filesystem::directory_iterator(WorkDir)) Left.push_back(E.path().filename().string());
    EXPECT_EQ(Left, std::vector<std::string>{"disk.log"});
}

}  // namespace
