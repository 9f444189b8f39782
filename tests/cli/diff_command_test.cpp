// beltrix-log diff on catalogues built in the test: what it reports, in which order,
// and its exit status.
#include <gtest/gtest.h>

#include "cli/log_command_fixture.h"
#include "cli/record_reader.h"
#include "host/dos_types.h"

namespace {

// Each test builds an old and a new catalogue from entry plans, writes them through the fixture's
// Log as files in the work directory, runs the real program on them through a shell and compares
// its output, exit status and error text. The table-driven tests write the same two names again
// for each case, so both logs must be written before the run. F and D date their entries T1 unless
// told otherwise, and Line and Named turn the same values into the expected TSV text. The named
// formats are read back into records instead of being compared as text.
const uint32_t T1 = PackTime({2001, 1, 2, 3, 4, 6});
// Lies after the 2002-01-01 of the --newer case below and T1 before it, so that filter tells the
// two apart.
const uint32_t T2 = PackTime({2002, 2, 3, 4, 5, 6});

// With one default date, two plans of the same name and size are equal, and a case differs only
// where it says so. A plain File keeps the plan's own time, which the TSV shows as 0x0000 for date
// and time.
TEntryPlan F(std::string Name, int32_t Size, uint32_t Time = T1) { return At(File(std::move(Name), Size), Time); }
// Directories get T1 too, so Line can describe them with attribute 10 and size 0.
TEntryPlan D(std::string Name, std::vector<TEntryPlan> Children) { return At(Dir(std::move(Name), Children), T1); }

// The TSV line of a record: mark, path, attribute byte, T1 or T2, size.
std::string Line(const std::string& Mark, const std::string& Path, const char* Attr, int Size, uint32_t Time = T1) {
    // Any time other than T1 is printed as T2, so an entry with a third time, such as the undated
    // C.TXT below, needs its line written out. There is no tab after the size: a line with a note
    // is written out too.
    return Mark + "\t" + Path + "\t" + Attr + (Time == T1 ? "\t2001-01-02\t03:04:06\t" : "\t2002-02-03\t04:05:06\t") +
           std::to_string(Size) + "\n";
}

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class DiffCommand : public LogCommandTest {};

// The expected text also fixes the order: records follow the paths, not the marks, so the removed
// DOCS\B.TXT comes before the added NEW.TXT. Where both marks fall on one path, as with THING, the
// removal comes first.
TEST_F(DiffCommand, ReportsWhatWasAddedRemovedAndChanged) {
    // OLD holds a file and a directory with a file of its own, so its removal is one record by
    // default and four with --all.
    const std::vector<TEntryPlan> Base = {F("README.TXT", 10), D("DOCS", {F("A.TXT", 1), F("B.TXT", 2)}),
                                          D("OLD", {F("X.TXT", 3), D("DEEP", {F("Y.TXT", 4)})})};
    struct TCase {
        const char* What;
        std::vector<TEntryPlan> Old, New;
        std::string Options;
        std::string Out;
    };
    // In the first filter case 4K is 4096: GROWN.TXT, now exactly 4096, is reported, while
    // SMALL.TXT changed from 10 to 20 and is not. NEWDIR has size 0 and is left out itself, yet
    // BIG.DAT in it gets a record. In the second, H.TXT has no date and C.TXT is of 2001, so
    // --newer drops both, and -d drops NEWDIR.
    const TCase Cases[] = {
        {"equal", Base, Base, "", ""},
        {"a file added, one removed",
         Base,
         {F("NEW.TXT", 5), F("README.TXT", 10), D("DOCS", {F("A.TXT", 1)}),
          D("OLD", {F("X.TXT", 3), D("DEEP", {F("Y.TXT", 4)})})},
         "",
         Line("-", "C:\\DOCS\\B.TXT", "20", 2) + Line("+", "C:\\NEW.TXT", "20", 5)},
        {"size, date, attributes and note changed",
         {F("A.TXT", 1), F("B.TXT", 2), F("C.TXT", 3), F("D.TXT", 4)},
         {F("A.TXT", 9), F("B.TXT", 2, T2), File("C.TXT", 3, 0x21), Noted(F("D.TXT", 4), "kept")},
         "",
         Line("~", "C:\\A.TXT", "20", 9) + Line("~", "C:\\B.TXT", "20", 2, T2) +
             "~\tC:\\C.TXT\t21\t0x0000\t0x0000\t3\n" + "~\tC:\\D.TXT\t20\t2001-01-02\t03:04:06\t4\tkept\n"},
        // Matched by path: a move is a removal and an addition.
        {"a file moved",
         {D("A", {F("X.TXT", 1)}), D("B", {F("Y.TXT", 1)})},
         {D("A", {}), D("B", {F("X.TXT", 1), F("Y.TXT", 1)})},
         "",
         Line("-", "C:\\A\\X.TXT", "20", 1) + Line("+", "C:\\B\\X.TXT", "20", 1)},
        {"a directory removed is one record",
         Base,
         {F("README.TXT", 10), D("DOCS", {F("A.TXT", 1), F("B.TXT", 2)})},
         "",
         Line("-", "C:\\OLD", "10", 0)},
        {"with --all, each entry below it",
         Base,
         {F("README.TXT", 10), D("DOCS", {F("A.TXT", 1), F("B.TXT", 2)})},
         "--all",
         Line("-", "C:\\OLD", "10", 0) + Line("-", "C:\\OLD\\DEEP", "10", 0) +
             Line("-", "C:\\OLD\\DEEP\\Y.TXT", "20", 4) + Line("-", "C:\\OLD\\X.TXT", "20", 3)},
        {"a directory added, in the order of the names",
         {F("B.TXT", 1)},
         {D("C", {F("Z.TXT", 1)}), F("B.TXT", 1), D("A", {F("Z.TXT", 1)})},
         "",
         Line("+", "C:\\A", "10", 0) + Line("+", "C:\\C", "10", 0)},
        {"a file became a directory",
         {F("README.TXT", 10), F("THING", 5)},
         {F("README.TXT", 10), D("THING", {F("IN.TXT", 1)})},
         "",
         Line("-", "C:\\THING", "20", 5) + Line("+", "C:\\THING", "10", 0)},
        // A directory left out by the filters is looked into.
        {"filters",
         {F("SMALL.TXT", 10), F("GROWN.TXT", 10)},
         {F("SMALL.TXT", 20), F("GROWN.TXT", 4096), F("NEWBIG.TXT", 5000), F("NEWSMALL.TXT", 1),
          D("NEWDIR", {F("BIG.DAT", 8192), F("TINY.DAT", 8)})},
         "--min-size 4K",
         Line("~", "C:\\GROWN.TXT", "20", 4096) + Line("+", "C:\\NEWBIG.TXT", "20", 5000) +
             Line("+", "C:\\NEWDIR\\BIG.DAT", "20", 8192)},
        {"filters of attributes and dates",
         {F("A.TXT", 1)},
         {F("A.TXT", 1), F("B.TXT", 1, T2), File("H.TXT", 1, 0x22), D("NEWDIR", {F("C.TXT", 1)})},
         "--attr -d --newer 2002-01-01",
         Line("+", "C:\\B.TXT", "20", 1, T2)},
    };
    for (const TCase& C : Cases) {
        // Log replaces the file of the case before, so no case sees the entries of another.
        Log("old.log", *MakeDisk(C.Old));
        Log("new.log", *MakeDisk(C.New));
        // The first log is the old one: "+" marks what only the second has. Empty options leave
        // two spaces, which the shell takes as one separator.
        const TCommandRun R = Run("diff " + C.Options + " old.log new.log");
        EXPECT_EQ(R.Out, C.Out) << C.What;
        // The status follows what is reported: 0 for empty output, 1 for at least one record.
        EXPECT_EQ(R.Status, C.Out.empty() ? 0 : 1) << C.What;
        EXPECT_EQ(R.Err, "") << C.What;
    }
}

// A TSV line of a log with real names: the fields of Line, then the note, the real
// path and the size in full where known.
std::string Named(const std::string& Mark, const std::string& Path, int Size, const std::string& Real,
                  const std::string& TrueSize = "", uint32_t Time = T1) {
    std::string L = Line(Mark, Path, "20", Size, Time);
    // Takes off the newline that Line ends with, so that more columns can follow on the same line.
    L.pop_back();
    // The two tabs enclose an empty note. The tab before the size in full stays even when that
    // size is unknown, so such a line ends in a tab.
    return L + "\t\t" + Real + "\t" + TrueSize + "\n";
}

// Real paths where both logs have companions, else DOS paths; sizes in full where both
// know them.
TEST_F(DiffCommand, RealPathsMatchWhereBothLogsHaveThem) {
    // The largest signed 32-bit number, which stands in the log for a bigger file; the size in
    // full comes from the real names plan.
    constexpr int32_t Cut = 2147483647;
    struct TCase {
        const char* What;
        std::vector<TEntryPlan> Old;
        // Each plan gives the DOS path below the root, the real name of its last part only, and a
        // size in full where needed. A directory on the way has its own plan, as PHOTOS does. An
        // empty list makes a log without a companion.
        std::vector<TRealNamePlan> OldNames;
        std::vector<TEntryPlan> New;
        std::vector<TRealNamePlan> NewNames;
        std::string Options;
        std::string Out;
    };
    // With real names the order is that of the real paths, capitals before small letters:
    // IMG_20230512.jpg comes before "draft one.txt", and Report.txt before report.txt. In the
    // first case the old ~1 and the new ~2 are both "a long name.txt" of 5 bytes, so only the new
    // ~1 is reported; by DOS path the same logs give a change from 5 to 3 bytes and an addition.
    // In the last, 3G is 3221225472, which 5000000000 reaches and 2500000000 does not, though both
    // have the same 32-bit size.
    const TCase Cases[] = {
        // "a long nail.txt" came and took the alias "~1".
        {"an 8.3 alias changed, the real name kept",
         {F("ALONGN~1.TXT", 5)},
         {{"ALONGN~1.TXT", "a long name.txt"}},
         {F("ALONGN~1.TXT", 3), F("ALONGN~2.TXT", 5)},
         {{"ALONGN~1.TXT", "a long nail.txt"}, {"ALONGN~2.TXT", "a long name.txt"}},
         "",
         Named("+", "C:\\ALONGN~1.TXT", 3, "C:\\a long nail.txt")},
        {"the same, where the old log has no companion: by DOS path",
         {F("ALONGN~1.TXT", 5)},
         {},
         {F("ALONGN~1.TXT", 3), F("ALONGN~2.TXT", 5)},
         {{"ALONGN~1.TXT", "a long nail.txt"}, {"ALONGN~2.TXT", "a long name.txt"}},
         "",
         Named("~", "C:\\ALONGN~1.TXT", 3, "C:\\a long nail.txt") +
             Named("+", "C:\\ALONGN~2.TXT", 5, "C:\\a long name.txt")},
        {"a long name renamed and one moved",
         {F("DRAFTO~1.TXT", 1), D("PHOTOS", {F("IMG_20~1.JPG", 2)})},
         {{"DRAFTO~1.TXT", "draft one.txt"}, {"PHOTOS", "photos"}, {"PHOTOS\\IMG_20~1.JPG", "IMG_20230512.jpg"}},
         {F("DRAFTT~1.TXT", 1), F("IMG_20~1.JPG", 2), D("PHOTOS", {})},
         {{"DRAFTT~1.TXT", "draft two.txt"}, {"IMG_20~1.JPG", "IMG_20230512.jpg"}, {"PHOTOS", "photos"}},
         "",
         Named("+", "C:\\IMG_20~1.JPG", 2, "C:\\IMG_20230512.jpg") +
             Named("-", "C:\\DRAFTO~1.TXT", 1, "C:\\draft one.txt") +
             Named("+", "C:\\DRAFTT~1.TXT", 1, "C:\\draft two.txt") +
             Named("-", "C:\\PHOTOS\\IMG_20~1.JPG", 2, "C:\\photos\\IMG_20230512.jpg")},
        // One 8.3 name, two real ones: on Linux two names.
        {"renamed in case only",
         {F("REPORT.TXT", 1)},
         {{"REPORT.TXT", "Report.txt"}},
         {F("REPORT.TXT", 1)},
         {{"REPORT.TXT", "report.txt"}},
         "",
         Named("-", "C:\\REPORT.TXT", 1, "C:\\Report.txt") + Named("+", "C:\\REPORT.TXT", 1, "C:\\report.txt")},
        {"a file over 2 GB grew, its 32-bit size did not",
         {F("BIG.ISO", Cut), F("SAME.ISO", Cut)},
         {{"BIG.ISO", "big.iso", 3'000'000'000ull}, {"SAME.ISO", "same.iso", 4'000'000'000ull}},
         {F("BIG.ISO", Cut), F("SAME.ISO", Cut)},
         {{"BIG.ISO", "big.iso", 4'000'000'000ull}, {"SAME.ISO", "same.iso", 4'000'000'000ull}},
         "",
         "~\tC:\\BIG.ISO\t20\t2001-01-02\t03:04:06\t2147483647\t\tC:\\big.iso\t4000000000\n"},
        {"only one log knows the size in full: the 32-bit sizes agree",
         {F("BIG.ISO", Cut)},
         {{"BIG.ISO", "big.iso", 3'000'000'000ull}},
         {F("BIG.ISO", Cut)},
         {},
         "",
         ""},
        {"the filters take the size in full",
         {F("A.TXT", 1)},
         {{"A.TXT", "a.txt"}},
         {F("A.TXT", 1), F("BIG.ISO", Cut), F("MID.ISO", Cut)},
         {{"A.TXT", "a.txt"}, {"BIG.ISO", "big.iso", 5'000'000'000ull}, {"MID.ISO", "mid.iso", 2'500'000'000ull}},
         "--min-size 3G",
         "+\tC:\\BIG.ISO\t20\t2001-01-02\t03:04:06\t2147483647\t\tC:\\big.iso\t5000000000\n"},
    };
    for (const TCase& C : Cases) {
        auto Old = MakeDisk(C.Old);
        // Must come before Log, which looks at the real names of the disk to decide whether to
        // write a companion.
        GiveRealNames(*Old, C.OldNames);
        auto New = MakeDisk(C.New);
        GiveRealNames(*New, C.NewNames);
        // For a disk without real names Log also removes the companion of the case before;
        // otherwise the second case would find the old.lnm of the first.
        Log("old.log", *Old);
        Log("new.log", *New);
        const TCommandRun R = Run("diff " + C.Options + " old.log new.log");
        EXPECT_EQ(R.Out, C.Out) << C.What;
        EXPECT_EQ(R.Status, C.Out.empty() ? 0 : 1) << C.What;
        EXPECT_EQ(R.Err, "") << C.What;
    }

    // JSON names both real paths and sizes in full of a changed entry.
    auto Old = MakeDisk({D("ISOS", {F("BIG.ISO", Cut)})});
    // The directory has another alias in each log but one real name, so BIG.ISO is matched by its
    // real path and only its date differs.
    GiveRealNames(*Old, {{"ISOS", "disc images"}, {"ISOS\\BIG.ISO", "big.iso", 3'000'000'000ull}});
    auto New = MakeDisk({D("DISCIM~1", {F("BIG.ISO", Cut, T2)})});
    GiveRealNames(*New, {{"DISCIM~1", "disc images"}, {"DISCIM~1\\BIG.ISO", "big.iso", 3'000'000'000ull}});
    Log("old.log", *Old);
    Log("new.log", *New);
    const TCommandRun R = Run("diff --format json old.log new.log");
    EXPECT_EQ(R.Status, 1);
    // "changed" names the date alone: a different DOS path is not a change here, but shows in path
    // and old_path. Paths are lists of their parts, and the attribute byte is decimal, 32 for the
    // 20 of the TSV.
    EXPECT_EQ(ReadRecords(R.Out, "json"), (std::vector<TRecord>{{{"change", {"~"}},
                                                                 {"changed", {"datetime"}},
                                                                 {"path", {"C:", "DISCIM~1", "BIG.ISO"}},
                                                                 {"real_path", {"C:", "disc images", "big.iso"}},
                                                                 {"attributes", {"a"}},
                                                                 {"attribute_byte", {"32"}},
                                                                 {"datetime", {"2002-02-03T04:05:06"}},
                                                                 {"size", {"2147483647"}},
                                                                 {"true_size", {"3000000000"}},
                                                                 {"old_path", {"C:", "ISOS", "BIG.ISO"}},
                                                                 {"old_real_path", {"C:", "disc images", "big.iso"}},
                                                                 {"old_attributes", {"a"}},
                                                                 {"old_attribute_byte", {"32"}},
                                                                 {"old_datetime", {"2001-01-02T03:04:06"}},
                                                                 {"old_size", {"2147483647"}},
                                                                 {"old_true_size", {"3000000000"}}}}));
}

// A companion that is not of its log is ignored with one line: the log compares by its
// DOS paths.
TEST_F(DiffCommand, AStaleCompanionIsIgnoredWithALine) {
    auto Old = MakeDisk({F("ALONGN~1.TXT", 5)});
    GiveRealNames(*Old, {{"ALONGN~1.TXT", "a long name.txt"}});
    Log("old.log", *Old);
    auto New = MakeDisk({F("ALONGN~1.TXT", 3), F("ALONGN~2.TXT", 5)});
    // Were this companion used, ~2 would match the old ~1 by its real name and only ~1 would be
    // reported, as an addition.
    GiveRealNames(*New, {{"ALONGN~1.TXT", "a long nail.txt"}, {"ALONGN~2.TXT", "a long name.txt"}});
    Log("new.log", *New);
    // Has to follow both calls of Log, since Log writes new.lnm itself and would undo the copy.
    std::filesystem::copy_file(WorkDir / "old.lnm", WorkDir / "new.lnm",
                               std::filesystem::copy_options::overwrite_existing);
    const TCommandRun R = Run("diff old.log new.log");
    // An ignored companion is not trouble: the status is still that of a difference.
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Err, "beltrix-log: Real names ignored: new.lnm is of another log (the log was replaced or changed)\n");
    // Lines without the real name columns, although the companion of old.log is good: one log
    // without real names turns them off for both.
    EXPECT_EQ(R.Out, Line("~", "C:\\ALONGN~1.TXT", "20", 3) + Line("+", "C:\\ALONGN~2.TXT", "20", 5));
}

// The same entries on another drive letter are the same catalogue.
TEST_F(DiffCommand, TheDriveLetterIsNotCompared) {
    Log("old.log", *MakeDiskOn('C', {F("A.TXT", 1)}, "A", "C:\\A.LOG"));
    // Label and log name differ as well as the letter, yet only B.TXT is reported, with the path
    // as the new log has it.
    Log("new.log", *MakeDiskOn('E', {F("A.TXT", 1), F("B.TXT", 1)}, "B", "E:\\B.LOG"));
    const TCommandRun R = Run("diff old.log new.log");
    EXPECT_EQ(R.Out, Line("+", "E:\\B.TXT", "20", 1));
    // Without B.TXT nothing but letter, label and log name differs, and that is no difference.
    Log("new.log", *MakeDiskOn('E', {F("A.TXT", 1)}, "B", "E:\\B.LOG"));
    EXPECT_EQ(Run("diff old.log new.log").Status, 0);
}

// CSV and JSON also name what changed and give the old fields.
TEST_F(DiffCommand, NamedFormatsGiveTheOldFieldsToo) {
    Log("old.log", *MakeDisk({F("A.TXT", 1), F("GONE.TXT", 2)}));
    // Date, size and note of A.TXT change and its attributes do not, so "changed" must leave those
    // out.
    Log("new.log", *MakeDisk({Noted(F("A.TXT", 7, T2), "n"), F("NEW.TXT", 3)}));
    // "changed" is one text with the names separated by spaces. Only a "~" record has it and the
    // old fields; "-" takes its plain fields from the old log, "+" from the new. A field without a
    // value, such as the old note of A.TXT, is absent.
    const std::vector<TRecord> Expected = {
        {{"change", {"~"}},
         {"changed", {"datetime size note"}},
         {"path", {"C:", "A.TXT"}},
         {"attributes", {"a"}},
         {"attribute_byte", {"32"}},
         {"datetime", {"2002-02-03T04:05:06"}},
         {"size", {"7"}},
         {"note", {"n"}},
         {"old_path", {"C:", "A.TXT"}},
         {"old_attributes", {"a"}},
         {"old_attribute_byte", {"32"}},
         {"old_datetime", {"2001-01-02T03:04:06"}},
         {"old_size", {"1"}}},
        {{"change", {"-"}},
         {"path", {"C:", "GONE.TXT"}},
         {"attributes", {"a"}},
         {"attribute_byte", {"32"}},
         {"datetime", {"2001-01-02T03:04:06"}},
         {"size", {"2"}}},
        {{"change", {"+"}},
         {"path", {"C:", "NEW.TXT"}},
         {"attributes", {"a"}},
         {"attribute_byte", {"32"}},
         {"datetime", {"2001-01-02T03:04:06"}},
         {"size", {"3"}}},
    };
    // One expected list serves both formats, so they must carry the same fields and values.
    for (const char* Format : {"csv", "json"}) {
        const TCommandRun R = Run(std::string("diff --format ") + Format + " old.log new.log");
        EXPECT_EQ(R.Status, 1) << Format;
        EXPECT_EQ(ReadRecords(R.Out, Format), Expected) << Format;
    }
}

// Trouble is 2, since 1 means a difference.
TEST_F(DiffCommand, ALogThatCannotBeReadIsTrouble) {
    Log("good.log", *MakeDisk({F("A.TXT", 1)}));
    DamagedLog("bad.log", *MakeDisk({F("A.TXT", 1)}));
    MakeFile("c/logs/text.log", 100);
    struct TCase {
        std::string Args, Err;
    };
    // The bad log stands in either place, as both must be read before anything is compared.
    const TCase Cases[] = {
        {"diff good.log bad.log", "beltrix-log: bad.log: damaged log file\n"},
        {"diff bad.log good.log", "beltrix-log: bad.log: damaged log file\n"},
        {"diff good.log text.log", "beltrix-log: text.log: not a log file\n"},
        {"diff good.log missing.log", "beltrix-log: missing.log: cannot open: No such file or directory\n"},
        {"diff good.log .", "beltrix-log: .: is a directory\n"},
    };
    for (const TCase& C : Cases) {
        const TCommandRun R = Run(C.Args);
        EXPECT_EQ(R.Status, 2) << C.Args;
        // No part of the result is printed when one log fails.
        EXPECT_EQ(R.Out, "") << C.Args;
        EXPECT_EQ(R.Err, C.Err) << C.Args;
    }
    // Differs from good.log, so there are records to write and the write can fail.
    Log("other.log", *MakeDisk({F("B.TXT", 1)}));
    // On Linux each write to /dev/full fails for want of space. The shell does the redirection, as
    // Run passes its arguments on unquoted.
    const TCommandRun Full = Run("diff good.log other.log >/dev/full");
    // A failed write outranks the difference found, which alone would give 1.
    EXPECT_EQ(Full.Status, 2);
    EXPECT_EQ(Full.Err, "beltrix-log: cannot write the differences: No space left on device\n");
}

}  // namespace
