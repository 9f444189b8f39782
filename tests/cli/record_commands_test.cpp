// list and search with filters and --format, and the usage every command refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/log_command_fixture.h"
#include "cli/record_reader.h"
#include "host/dos_types.h"

namespace {

// Packed DOS times count seconds in steps of two, so both times have even seconds and come back
// unchanged. T2 is the later by over a year, which lets a date filter part the entries.
const uint32_t T1 = PackTime({2001, 1, 2, 3, 4, 6});
const uint32_t T2 = PackTime({2002, 2, 3, 4, 5, 6});

// The defaults give a plain file with the archive bit and a real date, so a test spells out only
// what matters to it.
TEntryPlan F(std::string Name, int32_t Size, uint32_t Time = T1, uint8_t Attr = 0x20) {
    return At(File(std::move(Name), Size, Attr), Time);
}

class RecordCommands : public LogCommandTest {
protected:
    // The entries differ so that each filter has some to keep and some to drop: sizes from 1 byte
    // to 5 MB, two times, a hidden file (0x22 is archive and hidden) and a read-only one without
    // the archive bit (0x01).
    std::unique_ptr<TDiskLog> Work() {
        return MakeDisk({F("README.TXT", 100), F("BIG.DAT", 5 << 20, T2), F("SECRET.TXT", 10, T1, 0x22),
                         At(Dir("DOCS", {F("A.TXT", 2048, T2), F("OLD.TXT", 1, T1, 0x01)}), T1)},
                        "WORK", "C:\\LOGS\\WORK.LOG");
    }
};

// Filters leave the head line alone and judge each entry by itself, so a file can be listed
// without its folder.
TEST_F(RecordCommands, ListKeepsTheEntriesThatPassTheFilters) {
    Log("work.log", *Work());
    const std::string Head = "WORK\tC:\tC:\\LOGS\\WORK.LOG\n";
    struct TCase {
        std::string Options;
        std::vector<std::string> Paths;
    };
    // A letter given to --attr asks for that attribute, "-" before it for its absence, and
    // repeated --attr options must all hold. Limits count as passing: A.TXT has exactly 2048 bytes
    // and passes 2K. DOCS has size 0, so --min-size 2K drops it but keeps DOCS\A.TXT, and
    // --max-size 0 leaves it alone. The --older time is one second after T1, so it takes the T1
    // entries, and -d then removes DOCS.
    const TCase Cases[] = {
        {"", {"README.TXT", "BIG.DAT", "SECRET.TXT", "DOCS", "DOCS\\A.TXT", "DOCS\\OLD.TXT"}},
        {"--min-size 2K", {"BIG.DAT", "DOCS\\A.TXT"}},
        {"--min-size=2K --max-size 1M", {"DOCS\\A.TXT"}},
        {"--newer 2002-01-01", {"BIG.DAT", "DOCS\\A.TXT"}},
        {"--older '2001-01-02 03:04:07' --attr -d", {"README.TXT", "SECRET.TXT", "DOCS\\OLD.TXT"}},
        {"--attr h", {"SECRET.TXT"}},
        {"--attr -a", {"DOCS", "DOCS\\OLD.TXT"}},
        {"--attr -a --attr -d", {"DOCS\\OLD.TXT"}},
        {"--format tsv --max-size 0", {"DOCS"}},
    };
    for (const TCase& C : Cases) {
        const TCommandRun R = Run("list " + C.Options + " work.log");
        EXPECT_EQ(R.Status, 0) << C.Options << R.Err;
        // The loop below starts right after the head, so a wrong head has to end the test here.
        ASSERT_EQ(R.Out.substr(0, Head.size()), Head) << C.Options;
        std::vector<std::string> Paths;
        // S is the start of a line and E its first tab. For "C:\DOCS\A.TXT" the three characters
        // of the root are skipped, which leaves "DOCS\A.TXT". The loop ends when no tab is left.
        for (size_t S = Head.size(), E; (E = R.Out.find('\t', S)) != std::string::npos; S = R.Out.find('\n', E) + 1)
            Paths.push_back(R.Out.substr(S + 3, E - S - 3));  // after "C:\"
        EXPECT_EQ(Paths, C.Paths) << C.Options;
    }
}

// The records of list name the log as it was given: here with bytes that are not
// UTF-8 and a line end, which CSV and JSON carry whole.
TEST_F(RecordCommands, ListRecordsCarryTheLogAsNamed) {
    const std::string Name = "odd\xFF\nname.log";
    Log(Name, *MakeDisk({F("A.TXT", 1), Noted(F("B.TXT", 2), "x, \"y\"")}, "L\x8E", "C:\\LOGS\\ODD.LOG"));
    // The path is a list of names, not one joined text. The label byte 0x8E of code page 437 comes
    // out as the UTF-8 pair C3 84, and an entry without a note has no note field at all.
    const auto Record = [&](const char* File, int Size, const char* Note) {
        TRecord R{{"log", {Name}},
                  {"label", {"L\xC3\x84"}},
                  {"log_name", {"C:\\LOGS\\ODD.LOG"}},
                  {"path", {"C:", File}},
                  {"attributes", {"a"}},
                  {"attribute_byte", {"32"}},
                  {"datetime", {"2001-01-02T03:04:06"}},
                  {"size", {std::to_string(Size)}}};
        if (*Note) R["note"] = {Note};
        return R;
    };
    const std::vector<TRecord> Expected = {Record("A.TXT", 1, ""), Record("B.TXT", 2, "x, \"y\"")};
    // One expected list serves both formats, since ReadRecords turns either into the same records.
    // The comma and quotes in the second note need quoting in CSV and escaping in JSON.
    for (const char* Format : {"csv", "json"}) {
        const TCommandRun R = Run(std::string("list --format=") + Format + " '" + Name + "'");
        EXPECT_EQ(R.Status, 0) << Format << R.Err;
        EXPECT_EQ(ReadRecords(R.Out, Format), Expected) << Format;
    }
}

// Every entry below the root with its whole path, every note whole: here more notes of
// the longest length than fit in the memory that each record's entry is built in.
TEST_F(RecordCommands, ListRecordsCarryWholePathsAndNotes) {
    std::vector<TEntryPlan> Deep;
    std::vector<TRecord> Expected;
    const auto Record = [](std::vector<std::string> Path, int Size, uint8_t Attr, std::string Note) {
        TRecord R{{"log", {"deep.log"}},
                  {"label", {"DEEP"}},
                  {"log_name", {"C:\\DEEP.LOG"}},
                  {"path", std::move(Path)},
                  {"attributes", {Attr == 0x10 ? "d" : "a"}},
                  {"attribute_byte", {std::to_string(Attr)}},
                  {"datetime", {"2001-01-02T03:04:06"}},
                  {"size", {std::to_string(Size)}}};
        if (!Note.empty()) R["note"] = {std::move(Note)};
        return R;
    };
    // The expected records follow the listing's order, a folder before its contents. B is the
    // first entry of A, so its 300 files come before C.TXT, and D.TXT comes last.
    Expected.push_back(Record({"C:", "A"}, 0, 0x10, ""));
    Expected.push_back(Record({"C:", "A", "B"}, 0, 0x10, "b"));
    // 300 notes of 255 bytes make 76,500 bytes in all.
    for (int I = 0; I < 300; ++I) {
        std::string Note(255, char('a' + I % 26));
        // The letter alone repeats after 26 notes. The number, 100 to 399, is always three digits,
        // so every note is different and still 255 bytes long, and a note given to the wrong entry
        // shows.
        Note.replace(0, 3, std::to_string(100 + I));
        Deep.push_back(Noted(F("F" + std::to_string(I), I), Note));
        Expected.push_back(Record({"C:", "A", "B", "F" + std::to_string(I)}, I, 0x20, Note));
    }
    Expected.push_back(Record({"C:", "A", "C.TXT"}, 1, 0x20, ""));
    Expected.push_back(Record({"C:", "D.TXT"}, 2, 0x20, "d"));
    Log("deep.log",
        *MakeDisk({At(Dir("A", {Noted(At(Dir("B", Deep), T1), "b"), F("C.TXT", 1)}), T1), Noted(F("D.TXT", 2), "d")},
                  "DEEP", "C:\\DEEP.LOG"));
    for (const char* Format : {"csv", "json"}) {
        const TCommandRun R = Run(std::string("list --format ") + Format + " deep.log");
        EXPECT_EQ(R.Status, 0) << Format << R.Err;
        EXPECT_EQ(ReadRecords(R.Out, Format), Expected) << Format;
    }
}

TEST_F(RecordCommands, SearchRecordsAreItsHitsInTheOrderOfItsLines) {
    Log("work.log", *Work());
    Log("games.log", *MakeDisk({F("DOOM.EXE", 100), F("NOTES.TXT", 3 << 20)}, "GAMES", "C:\\GAMES.LOG"));
    // The name fits '*.LOG' but the content is no log. With --format that is told on standard
    // error, so the records stay readable; without it the notice stands among the lines on
    // standard output. The status is 0 either way.
    MakeFile("c/logs/text.log", 30);
    // The log field is the path where the file was found, log_name the name stored inside it. For
    // GAMES they differ: C:\LOGS\GAMES.LOG and C:\GAMES.LOG.
    const auto Hit = [](const char* Log, const char* Label, const char* LogName, std::vector<std::string> Path,
                        int Size, const char* Date) {
        return TRecord{{"log", {Log}},          {"label", {Label}},
                       {"log_name", {LogName}}, {"path", Path},
                       {"attributes", {"a"}},   {"attribute_byte", {"32"}},
                       {"datetime", {Date}},    {"size", {std::to_string(Size)}}};
    };
    // Files are found in the host's order of names: games, text, work.
    const std::vector<TRecord> Expected = {
        Hit("C:\\LOGS\\GAMES.LOG", "GAMES", "C:\\GAMES.LOG", {"C:", "NOTES.TXT"}, 3 << 20, "2001-01-02T03:04:06"),
        Hit("C:\\LOGS\\WORK.LOG", "WORK", "C:\\LOGS\\WORK.LOG", {"C:", "DOCS", "A.TXT"}, 2048, "2002-02-03T04:05:06")};
    for (const char* Format : {"csv", "json"}) {
        // Both filter and mask must let a hit through: README.TXT and SECRET.TXT fit the mask but
        // are under 1K, while BIG.DAT is large enough but does not fit.
        const TCommandRun R = Run(std::string("search --min-size 1K --format ") + Format + " '*.LOG' '*.txt'");
        EXPECT_EQ(R.Status, 0) << Format;
        EXPECT_EQ(R.Err, "beltrix-log: C:\\LOGS\\TEXT.LOG: not a log file, left out\n") << Format;
        EXPECT_EQ(ReadRecords(R.Out, Format), Expected) << Format;
    }
    // Without --format, the lines of the results window, of the hits that pass.
    const TCommandRun Lines = Run("search --min-size 1K '*.LOG' '*.txt'");
    EXPECT_EQ(Lines.Status, 0) << Lines.Err;
    // The lines give dates as month, day, year, so 2001-01-02 appears as 1-02-01, and 3 << 20
    // bytes as 3145728.
    EXPECT_EQ(Lines.Out, std::string("-------> GAMES  (C:\\GAMES.LOG) <------------)\n"
                                     "C:\\\n"
                                     " notes    txt  3145728  1-02-01 03:04:06 a\u00B7\u00B7\u00B7\n"
                                     "Not Log File: TEXT.LOG\n"
                                     "-------> WORK  (C:\\LOGS\\WORK.LOG) <------------)\n"
                                     "C:\\DOCS\\\n"
                                     " a        txt     2048  2-03-02 04:05:06 a\u00B7\u00B7\u00B7\n"));
}

// Where a log has a companion, a real name is a hit when it fits the files mask as a
// long-name pattern, in the records as in the lines; the records carry the real paths
// and the sizes in full, and the filters take the sizes in full, in both.
TEST_F(RecordCommands, SearchRecordsMatchAndCarryRealNamesAndSizesInFull) {
    // Both ISO files have the same capped size, so only the full sizes given below can tell them
    // apart.
    auto Named = MakeDisk({F("IMG_20~1.JPG", 100), F("BIG.ISO", 2147483647), F("MID.ISO", 2147483647),
                           F("README.TXT", 1), At(Dir("LIB", {F("LIBSTD~1.6", 4)}), T1)},
                          "NAMED", "C:\\NAMED.LOG");
    // README.TXT gets no real name on purpose, as its 8.3 name is already the real one. A nested
    // entry is named by its 8.3 path, not by its real one.
    GiveRealNames(*Named, {{"IMG_20~1.JPG", "IMG_20230512_101112.jpg"},
                           {"BIG.ISO", "big.iso", 5'000'000'000ull},
                           {"MID.ISO", "mid.iso", 3'000'000'000ull},
                           {"LIB", "lib"},
                           {"LIB\\LIBSTD~1.6", "libstdc++.so.6"}});
    Log("named.log", *Named);
    struct TCase {
        std::string Args;
        std::vector<std::vector<std::string>> RealPaths;
    };
    // 4G lies between the full sizes: big.iso with 5,000,000,000 bytes is above it, and mid.iso
    // with 3,000,000,000 falls between 2G and 4G. By their capped sizes neither could reach 4G.
    const TCase Cases[] = {
        {"'*.LOG' 'IMG_2023*'", {{"C:", "IMG_20230512_101112.jpg"}}},
        {"'*.LOG' 'libstdc*'", {{"C:", "lib", "libstdc++.so.6"}}},
        {"'*.LOG' 'readme.*'", {{"C:", "README.TXT"}}},  // the 8.3 name, which is the real one
        {"'*.LOG' '*.so.6'", {{"C:", "lib", "libstdc++.so.6"}}},
        {"'*.LOG' 'nothing*'", {}},
        {"--min-size 4G", {{"C:", "big.iso"}}},
        {"--min-size 2G --max-size 4G '*.LOG' '*.ISO'", {{"C:", "mid.iso"}}},
    };
    for (const TCase& C : Cases) {
        const TCommandRun R = Run("search --format json " + C.Args);
        EXPECT_EQ(R.Status, 0) << C.Args << R.Err;
        EXPECT_EQ(R.Err, "") << C.Args;
        std::vector<std::vector<std::string>> RealPaths;
        for (TRecord& Record : ReadRecords(R.Out, "json")) {
            RealPaths.push_back(Record["real_path"]);
            // The size field keeps the capped 32-bit number, and the full one has a field of its
            // own, true_size.
            if (RealPaths.back().back() == "big.iso") {
                EXPECT_EQ(Record["size"], std::vector<std::string>{"2147483647"});
                EXPECT_EQ(Record["true_size"], std::vector<std::string>{"5000000000"});
            }
        }
        EXPECT_EQ(RealPaths, C.RealPaths) << C.Args;
        // The lines of the results window hold the same hits.
        const TCommandRun Lines = Run("search " + C.Args);
        // A hit's line begins with a space, while the log's banner begins with "-" and a folder
        // line with its drive, so counting first characters counts the hits.
        size_t HitLines = 0;
        for (size_t S = 0; S < Lines.Out.size(); S = Lines.Out.find('\n', S) + 1) HitLines += Lines.Out[S] == ' ';
        EXPECT_EQ(HitLines, C.RealPaths.size()) << C.Args << "\n" << Lines.Out;
    }
}

TEST_F(RecordCommands, WrongUsageIsOneLineAndStatus2) {
    // The log exists and is sound, so a refusal can only come from the arguments.
    Log("work.log", *Work());
    // Among the cases are options that exist but belong to another command, an option given twice,
    // a value missing or malformed, too few or too many names, an unknown command and no command
    // at all.
    const char* const Cases[] = {
        "list --unknown work.log",
        "list --min-size 10X work.log",
        "list --min-size work.log",  // the name is taken as the value; then no name
        "list --newer 2024-13-01 work.log",
        "list --older yesterday work.log",
        "list --format csv --format json work.log",
        "list --format xml work.log",
        "list --attr q work.log",
        "list --unique work.log",
        "list --all=yes work.log",
        "list work.log work.log",
        "search --by-size",
        "search --format",
        "diff work.log",
        "diff --unique work.log work.log",
        "dups --min-size 1K --min-size 2K",
        "dups --all --all",
        "scan --format csv D x.log",
        "frobnicate",
        "",
    };
    for (const char* Args : Cases) {
        const TCommandRun R = Run(Args);
        EXPECT_EQ(R.Status, 2) << Args;
        EXPECT_EQ(R.Out, "") << Args;
        // Exactly one line end means that the reason comes without a usage text after it.
        EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << Args << ": " << R.Err;
        EXPECT_EQ(R.Err.rfind("beltrix-log: ", 0), 0u) << Args;
    }
    // A value that begins with "-" is the option's, not help.
    const TCommandRun NotHidden = Run("list --attr -h work.log");
    // "-h" here asks for entries that are not hidden: SECRET.TXT, with 0x22, goes and README.TXT
    // stays.
    EXPECT_EQ(NotHidden.Status, 0);
    EXPECT_EQ(NotHidden.Out.find("SECRET"), std::string::npos);
    EXPECT_NE(NotHidden.Out.find("README"), std::string::npos);
    // The value may also be joined with "=", and "--" ends the options before the file name.
    EXPECT_EQ(Run("list --attr=-h -- work.log").Status, 0);
}

// An unreadable log stays status 1 for list and search, as before.
TEST_F(RecordCommands, ADamagedLogIsStatus1ForListAndSearch) {
    DamagedLog("bad.log", *Work());
    // list names the log as it was typed, while search, which finds the file itself, gives its
    // full DOS path.
    const TCommandRun List = Run("list --format json bad.log");
    EXPECT_EQ(List.Status, 1);
    EXPECT_EQ(List.Err, "beltrix-log: bad.log: damaged log file\n");
    const TCommandRun Search = Run("search --format json");
    EXPECT_EQ(Search.Status, 1);
    EXPECT_EQ(Search.Out, "");
    EXPECT_EQ(Search.Err, "beltrix-log: C:\\LOGS\\BAD.LOG: damaged log file\n");
}

TEST_F(RecordCommands, HelpListsEveryOption) {
    const TCommandRun R = Run("--help");
    EXPECT_EQ(R.Status, 0);
    // The last two words are the notations for bytes that cannot be shown as they are. A plain
    // listing, for one, writes a backslash inside a name as %5C.
    for (const char* Word : {"diff", "dups", "--min-size", "--max-size", "--newer", "--older", "--attr", "--format",
                             "--all", "--by-size", "--unique", "csv", "json", "%HH", "\\uDCHH"})
        EXPECT_NE(R.Out.find(Word), std::string::npos) << Word;
}

// Output that cannot be written: status 1, or 2 where 1 means a difference.
TEST_F(RecordCommands, AFailedWriteIsReported) {
    Log("work.log", *Work());
    // A write can only fail if there is something to write. The second log shares README.TXT with
    // the first and lacks the rest, so dups has a pair to list and diff has differences.
    Log("other.log", *MakeDisk({F("README.TXT", 100)}, "OTHER", "C:\\OTHER.LOG"));
    struct TCase {
        const char* Args;
        int Status;
        const char* Err;
    };
    const TCase Cases[] = {
        {"list --format json work.log", 1, "cannot write the listing"},
        {"search --format csv", 1, "cannot write the results"},
        {"diff --format csv work.log other.log", 2, "cannot write the differences"},
        {"dups", 2, "cannot write the list"},
    };
    for (const TCase& C : Cases) {
        // The redirection is part of the shell line. Writes to /dev/full fail with ENOSPC, whose
        // text ends the message expected below.
        const TCommandRun R = Run(std::string(C.Args) + " >/dev/full");
        EXPECT_EQ(R.Status, C.Status) << C.Args;
        EXPECT_EQ(R.Err, std::string("beltrix-log: ") + C.Err + ": No space left on device\n") << C.Args;
    }
}

}  // namespace
