// beltrix-log diff on catalogues built in the test: what it reports, in which order,
// and its exit status.
#include <gtest/gtest.h>

#include "cli/log_command_fixture.h"
#include "cli/record_reader.h"
#include "host/dos_types.h"

namespace {

const uint32_t T1 = PackTime({2001, 1, 2, 3, 4, 6});
const uint32_t T2 = PackTime({2002, 2, 3, 4, 5, 6});

TEntryPlan F(std::string Name, int32_t Size, uint32_t Time = T1) { return At(File(std::move(Name), Size), Time); }
TEntryPlan D(std::string Name, std::vector<TEntryPlan> Children) { return At(Dir(std::move(Name), Children), T1); }

// The TSV line of a record: mark, path, attribute byte, T1 or T2, size.
std::string Line(const std::string& Mark, const std::string& Path, const char* Attr, int Size, uint32_t Time = T1) {
    return Mark + "\t" + Path + "\t" + Attr + (Time == T1 ? "\t2001-01-02\t03:04:06\t" : "\t2002-02-03\t04:05:06\t") +
           std::to_string(Size) + "\n";
}

class DiffCommand : public LogCommandTest {};

TEST_F(DiffCommand, ReportsWhatWasAddedRemovedAndChanged) {
    const std::vector<TEntryPlan> Base = {F("README.TXT", 10), D("DOCS", {F("A.TXT", 1), F("B.TXT", 2)}),
                                          D("OLD", {F("X.TXT", 3), D("DEEP", {F("Y.TXT", 4)})})};
    struct TCase {
        const char* What;
        std::vector<TEntryPlan> Old, New;
        std::string Options;
        std::string Out;
    };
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
        Log("old.log", *MakeDisk(C.Old));
        Log("new.log", *MakeDisk(C.New));
        const TCommandRun R = Run("diff " + C.Options + " old.log new.log");
        EXPECT_EQ(R.Out, C.Out) << C.What;
        EXPECT_EQ(R.Status, C.Out.empty() ? 0 : 1) << C.What;
        EXPECT_EQ(R.Err, "") << C.What;
    }
}

// The same entries on another drive letter are the same catalogue.
TEST_F(DiffCommand, TheDriveLetterIsNotCompared) {
    Log("old.log", *MakeDiskOn('C', {F("A.TXT", 1)}, "A", "C:\\A.LOG"));
    Log("new.log", *MakeDiskOn('E', {F("A.TXT", 1), F("B.TXT", 1)}, "B", "E:\\B.LOG"));
    const TCommandRun R = Run("diff old.log new.log");
    EXPECT_EQ(R.Out, Line("+", "E:\\B.TXT", "20", 1));
    Log("new.log", *MakeDiskOn('E', {F("A.TXT", 1)}, "B", "E:\\B.LOG"));
    EXPECT_EQ(Run("diff old.log new.log").Status, 0);
}

// CSV and JSON also name what changed and give the old fields.
TEST_F(DiffCommand, NamedFormatsGiveTheOldFieldsToo) {
    Log("old.log", *MakeDisk({F("A.TXT", 1), F("GONE.TXT", 2)}));
    Log("new.log", *MakeDisk({Noted(F("A.TXT", 7, T2), "n"), F("NEW.TXT", 3)}));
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
        EXPECT_EQ(R.Out, "") << C.Args;
        EXPECT_EQ(R.Err, C.Err) << C.Args;
    }
    Log("other.log", *MakeDisk({F("B.TXT", 1)}));
    const TCommandRun Full = Run("diff good.log other.log >/dev/full");
    EXPECT_EQ(Full.Status, 2);
    EXPECT_EQ(Full.Err, "beltrix-log: cannot write the differences: No space left on device\n");
}

}  // namespace
