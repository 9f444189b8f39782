// The search across logs on logs built in the test: the lines, their order, and which
// files count as logs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "catalog/log_save.h"
#include "host/dos_types.h"
#include "search/walk/search_fixture.h"

namespace {

// Defined before Readme because constants of one file are initialised in the order they stand, and
// Readme takes this value. The second is even, as a DOS packed time counts seconds in steps of
// two.
const uint32_t Jan5th1994 = PackTime({1994, 1, 5, 13, 4, 8});

// Works on its own copy of the plan and hands that back, so it can wrap a File() call inside an
// initialiser.
TEntryPlan At(TEntryPlan N, uint32_t Time) {
    N.Time = Time;
    return N;
}

// The one entry here with a time of its own: the FAT image test spells out its whole hit line,
// date and time included.
const TEntryPlan Readme = At(File("README.TXT", 512), Jan5th1994);
const TEntryPlan Notes = File("NOTES.TXT", 20);
const TEntryPlan Plan = File("PLAN.TXT", 30);
const TEntryPlan Letter = File("LETTER.DOC", 40);

// The log name stored in the catalogue is independent of the host file the tests write it to.
// Headers are expected to show this stored name, whatever the file is called.
std::unique_ptr<TDiskLog> Work() {
    return MakeDisk({Readme, Letter, Dir("DOCS", {Notes, Plan})}, "WORK", "C:\\LOGS\\WORK.LOG");
}
std::unique_ptr<TDiskLog> Games() {
    return MakeDisk({File("DOOM.EXE", 100), Dir("SAVE", {File("GAME1.SAV", 5)})}, "GAMES", "C:\\GAMES.LOG");
}

// Gives twelve characters for a level from 0 to 99: LevelName(7) is LV07NAME.XYZ. The path lengths
// in the deep case count on that width.
std::string LevelName(int I) {
    char Name[16];
    std::snprintf(Name, sizeof Name, "LV%02dNAME.XYZ", I);
    return Name;
}

// The shell's exit status is 0 when it finds the tool. Tool goes into the command line unquoted,
// so it must be a plain program name.
bool Have(const char* Tool) {
    return std::system((std::string("command -v ") + Tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The example of the search's description: three files in the host's order (on a FAT
// image, the order they were copied in, which is not alphabetical).
TEST_F(SearchTest, WorkGamesBrokenInTheHostsOrder) {
    if (!Have("mkfs.fat") || !Have("mcopy")) GTEST_SKIP() << "mkfs.fat or mcopy missing";
    WriteLog("src/work.log", *Work());
    WriteLog("src/games.log", *Games());
    MakeFile("src/broken.log", 200);
    const std::string Img = (Top / "logs.img").string(), Src = (Top / "src").string();
    // The order of the mcopy calls sets the order of the directory entries, and with it the order
    // of the expected lines. The && chain makes any failed step show in the exit status.
    const std::string Cmd = "mkfs.fat -C '" + Img + "' 1440 >/dev/null 2>&1 && mcopy -i '" + Img + "' '" + Src +
                            "/work.log' ::/WORK.LOG && mcopy -i '" + Img + "' '" + Src +
                            "/games.log' ::/GAMES.LOG && " + "mcopy -i '" + Img + "' '" + Src +
                            "/broken.log' ::/BROKEN.LOG";
    ASSERT_EQ(std::system(Cmd.c_str()), 0);
    Map("A=logs.img");

    // The README line is written out by hand, so one full line is checked without the formatter
    // that Hit() shares with the search. GAMES holds no .TXT file and so gives its header alone,
    // without a path line.
    const std::vector<std::string> Expected = {
        "-------> WORK  (C:\\LOGS\\WORK.LOG) <------------)",
        "C:\\",
        " readme   txt      512  1-05-94 13:04:08 a\xFA\xFA\xFA",
        "C:\\DOCS\\",
        Hit(Notes),
        Hit(Plan),
        "-------> GAMES  (C:\\GAMES.LOG) <------------)",
        "Not Log File: BROKEN.LOG",
    };
    EXPECT_EQ(Search("A:\\*.LOG", "*.TXT"), Expected);
    // Several logs at once give the same lines in the same order.
    EXPECT_EQ(Search("A:\\*.LOG", "*.TXT", "ALLFILES", 4), Expected);
}

// The setups in the table are lambdas that get a SearchEdges&. Protected members can't be reached
// through a reference to the base of the test's own class, so the using lines make them public.
class SearchEdges : public SearchTest {
public:
    using SearchTest::Hit;
    using SearchTest::MakeDir;
    using SearchTest::MakeFile;
    using SearchTest::WriteFile;
    using SearchTest::WriteLog;
};

// One row of the table. Setup runs after the drives are emptied and mapped, then the three texts
// go to Search(), and Expected builds the lines to compare with.
struct TEdgeCase {
    const char* What;
    std::function<void(SearchEdges&)> Setup;  // writes files below Top/c (drive C:)
    std::string Logs, Files, Command;
    std::function<std::vector<std::string>()> Expected;
};

TEST_F(SearchEdges, Table) {
    const auto Deep = [] {
        // Twenty levels of twelve-character names: the path passes 79 characters at the
        // sixth level and 255 at the twentieth.
        TEntryPlan Leaf = File("DEEP.TXT");
        // Builds from the inside out: level 19 is made first and ends up deepest, level 0 is the
        // outermost. DEEP.TXT therefore lies beside MID19.TXT in the twentieth directory, and each
        // directory above holds one MID file after its subdirectory.
        for (int I = 19; I >= 0; --I) Leaf = Dir(LevelName(I), {Leaf, File("MID" + std::to_string(I) + ".TXT")});
        return MakeDisk({Leaf}, "DEEP", "C:\\DEEP.LOG");
    };
    // DeepPath(2) is C:\LV00NAME.XYZ\LV01NAME.XYZ\. Each level adds 13 characters to the 3 of the
    // root, the closing backslash included.
    const auto DeepPath = [](int Levels) {
        std::string P = "C:\\";
        for (int I = 0; I < Levels; ++I) P += LevelName(I) + "\\";
        return P;
    };

    const TEdgeCase Cases[] = {
        {"default criteria, two logs: both, in directory order, every archived entry",
         [](SearchEdges& T) {
             T.WriteLog("c/a.log", *Games());
             T.WriteLog("c/b.log", *Work());
         },
         "C:\\*.LOG", "*.*", "ALLFILES",
         [] {
             // SAVE and DOCS get a path line but no hit line of their own, although *.* fits their
             // names: without a note text, a directory is a hit only with its archive bit set.
             return std::vector<std::string>{Header("GAMES", "C:\\GAMES.LOG"),
                                             "C:\\",
                                             Hit(File("DOOM.EXE", 100)),
                                             "C:\\SAVE\\",
                                             Hit(File("GAME1.SAV", 5)),
                                             Header("WORK", "C:\\LOGS\\WORK.LOG"),
                                             "C:\\",
                                             Hit(Readme),
                                             Hit(Letter),
                                             "C:\\DOCS\\",
                                             Hit(Notes),
                                             Hit(Plan)};
         }},
        {"no file fits the logs mask", [](SearchEdges& T) { T.WriteLog("c/a.log", *Work()); }, "C:\\*.CAT", "*.*",
         "ALLFILES", [] { return std::vector<std::string>{"No Files Found."}; }},
        {"the directory of the logs mask does not exist", [](SearchEdges&) {}, "C:\\NOWHERE\\*.LOG", "*.*", "ALLFILES",
         [] { return std::vector<std::string>{"No Files Found."}; }},
        {"a drive and directory in the mask: files read from there, headers with their own log names",
         [](SearchEdges& T) { T.WriteLog("d/logs/w.log", *Work()); }, "D:\\LOGS\\*.LOG", "*.TXT", "ALLFILES",
         [] {
             return std::vector<std::string>{
                 Header("WORK", "C:\\LOGS\\WORK.LOG"), "C:\\", Hit(Readme), "C:\\DOCS\\", Hit(Notes), Hit(Plan)};
         }},
        {"a text file named like a log, then a log: the search goes on",
         [](SearchEdges& T) {
             T.MakeFile("c/a.log", 300);
             T.WriteLog("c/b.log", *Games());
         },
         "C:\\*.LOG", "*.EXE", "ALLFILES",
         [] {
             // The line for a file that is no log stands where that log's header would have stood,
             // and gives the bare name in upper case. SAVE has no .EXE file, so GAMES ends after
             // its root.
             return std::vector<std::string>{"Not Log File: A.LOG", Header("GAMES", "C:\\GAMES.LOG"), "C:\\",
                                             Hit(File("DOOM.EXE", 100))};
         }},
        {"an empty file, a log cut short and one with a wrong signature are no logs",
         [](SearchEdges& T) {
             auto& S = T;
             S.MakeFile("c/empty.log", 0);
             auto Bytes = StoreBytes(*Work());
             // Only the last three bytes are lost, so nearly all the entries are still whole. Even
             // so, the file must give its one Not Log File line and none of the hits from the
             // intact part.
             Bytes.resize(Bytes.size() - 3);
             S.WriteFile("c/short.log", Bytes);
             // Stored afresh, since the bytes above were cut: this file must differ from a good
             // log in the signature alone.
             Bytes = StoreBytes(*Work());
             Bytes[5] ^= 0x20;  // a letter of the signature in the other case
             S.WriteFile("c/wrongsig.log", Bytes);
         },
         "C:\\*.LOG", "*.*", "ALLFILES",
         [] {
             return std::vector<std::string>{"Not Log File: EMPTY.LOG", "Not Log File: SHORT.LOG",
                                             "Not Log File: WRONGSIG.LOG"};
         }},
        {"a file is a hit whatever its archive bit; a directory only with it",
         [](SearchEdges& T) {
             // The attributes are DOS bits: 0x01 read-only, 0x08 volume label, 0x10 directory,
             // 0x20 archive. So 0x21 is an archived read-only file and 0x30 an archived directory.
             T.WriteLog("c/a.log",
                        *MakeDisk({File("PLAIN.TXT", 1, 0x00), File("RO.TXT", 2, 0x01), File("ARC.TXT", 3, 0x21),
                                   TEntryPlan{"D.TXT", 0x10, 0, 0, {}, {}}, TEntryPlan{"VOL.TXT", 0x08, 0, 0, {}, {}},
                                   TEntryPlan{"DIR.TXT", 0x30, 0, 0, {File("IN.TXT")}, {}}},
                                  "A", "C:\\A.LOG"));
         },
         "C:\\*.LOG", "*.TXT", "ALLFILES",
         [] {
             // D.TXT (0x10) and VOL.TXT (0x08) are missing although their names fit, as neither
             // has the archive bit. DIR.TXT appears twice: as a hit of the root, then as the path
             // line over its own hit.
             return std::vector<std::string>{Header("A", "C:\\A.LOG"),
                                             "C:\\",
                                             Hit(File("PLAIN.TXT", 1, 0x00)),
                                             Hit(File("RO.TXT", 2, 0x01)),
                                             Hit(File("ARC.TXT", 3, 0x21)),
                                             Hit(TEntryPlan{"DIR.TXT", 0x30, 0, 0, {}, {}}),
                                             "C:\\DIR.TXT\\",
                                             Hit(File("IN.TXT"))};
         }},
        {"a directory without hits has no path line; its subdirectories are searched",
         [](SearchEdges& T) {
             T.WriteLog("c/a.log",
                        *MakeDisk({File("X.DAT"), Dir("EMPTY", {File("Y.DAT"), Dir("INNER", {File("Z.TXT")})}),
                                   File("LAST.TXT")},
                                  "A", "C:\\A.LOG"));
         },
         "C:\\*.LOG", "*.TXT", "ALLFILES",
         [] {
             // LAST.TXT comes before the hit in INNER although the catalogue lists it after EMPTY:
             // a directory's own hits are given first, then its subdirectories are searched.
             return std::vector<std::string>{Header("A", "C:\\A.LOG"), "C:\\", Hit(File("LAST.TXT")),
                                             "C:\\EMPTY\\INNER\\", Hit(File("Z.TXT"))};
         }},
        {"masks typed in lower case and any command text search as upper case and ALLFILES",
         [](SearchEdges& T) { T.WriteLog("c/w.log", *Work()); }, "c:\\*.log", "*.txt", "list only big ones",
         [] {
             // Search() upper-cases the masks before the search. The command text doesn't narrow
             // the hits: the lines are the same as with ALLFILES.
             return std::vector<std::string>{
                 Header("WORK", "C:\\LOGS\\WORK.LOG"), "C:\\", Hit(Readme), "C:\\DOCS\\", Hit(Notes), Hit(Plan)};
         }},
        {"a catalogue without entries gives its header line only",
         [](SearchEdges& T) { T.WriteLog("c/e.log", *MakeDisk({}, "EMPTY", "C:\\E.LOG")); }, "C:\\*.LOG", "*.*",
         "ALLFILES", [] { return std::vector<std::string>{Header("EMPTY", "C:\\E.LOG")}; }},
        {"path lines keep the whole path up to 255 characters",
         [Deep](SearchEdges& T) { T.WriteLog("c/deep.log", *Deep()); }, "C:\\*.LOG", "*.TXT", "ALLFILES",
         [DeepPath] {
             std::vector<std::string> L{Header("DEEP", "C:\\DEEP.LOG")};
             // The root holds only a directory and so has no path line. Every level below has one,
             // since each holds a MID file that fits; the file at level N is MID(N-1).
             for (int Level = 1; Level <= 20; ++Level) {
                 // A path of N levels has 3 + 13 * N characters: 250 at level 19, which stays
                 // whole, and 263 at level 20, which loses its last 8.
                 L.push_back(DeepPath(Level).substr(0, 255));
                 if (Level == 20) L.push_back(Hit(File("DEEP.TXT")));
                 L.push_back(Hit(File("MID" + std::to_string(Level - 1) + ".TXT")));
             }
             return L;
         }},
        {"hits and path lines of a disk on another drive letter",
         [](SearchEdges& T) {
             T.WriteLog("c/a.log", *MakeDiskOn('D', {Dir("SUB", {File("F.TXT")})}, "D", "D:\\A.LOG"));
         },
         "C:\\*.LOG", "*.TXT", "ALLFILES",
         [] {
             return std::vector<std::string>{Header("D", "D:\\A.LOG"), "D:\\SUB\\", Hit(File("F.TXT"))};
         }},
    };
    for (const TEdgeCase& C : Cases) {
        SCOPED_TRACE(C.What);
        // All rows share one fixture and mostly the same mask, so a log left by one row would turn
        // up in the results of the next. The folders are then made again before the drives are
        // mapped to them.
        std::filesystem::remove_all(Top);
        MakeDir("c");
        MakeDir("d");
        Map("C=c;D=d");
        C.Setup(*this);
        EXPECT_EQ(Search(C.Logs, C.Files, C.Command), C.Expected());
    }
}

TEST_F(SearchTest, ARelativeMaskReadsTheLogsOfTheCurrentDirectory) {
    // Host names in lower case, one of them long: the files must be opened by the names
    // found, in the current directory.
    WriteLog("c/logs/work.log", *Work());
    WriteLog("c/logs/my games.log", *Games());
    // Lies outside the current directory: if the mask were taken from the root of the drive, this
    // log would be found instead of the two in LOGS.
    WriteLog("c/elsewhere.log", *Games());
    Map("C=c");
    // This moves the whole process into the folder; TearDown moves it back before the temporary
    // tree goes.
    ASSERT_TRUE(SetCurDir("C:\\LOGS"));
    const auto Lines = Search("*.LOG", "*.EXE");
    // GAMES gives header, path line and DOOM.EXE; WORK has no .EXE and gives its header only. The
    // count is asserted because the lines are indexed below.
    ASSERT_EQ(Lines.size(), 4u);
    EXPECT_EQ(Lines[0], Header("GAMES", "C:\\GAMES.LOG"));  // MYGAME~1.LOG comes first
    EXPECT_EQ(Lines[3], Header("WORK", "C:\\LOGS\\WORK.LOG"));
}

TEST_F(SearchTest, HiddenFilesAndDirectoriesAreNotSearched) {
    WriteLog("c/.hidden.log", *Work());
    // The directory itself fits the mask *.* and holds a sound log. It must neither be reported as
    // no log nor be entered.
    WriteLog("c/dir.log/inner.log", *Work());
    Map("C=c");
    EXPECT_EQ(Search("C:\\*.*"), std::vector<std::string>{"No Files Found."});
}

TEST_F(SearchTest, AnEntryWithANoteShowsTheNoteMark) {
    TEntryPlan Noted = File("NOTED.TXT", 7);
    Noted.Note = "remember";
    WriteLog("c/a.log", *MakeDisk({Noted, File("PLAIN.TXT", 8)}, "A", "C:\\A.LOG"));
    Map("C=c");
    const auto Lines = Search("C:\\*.LOG", "*.TXT");
    ASSERT_EQ(Lines.size(), 4u);
    // The plain line of the entry with the mark in its first column.
    std::string Marked = Hit(File("NOTED.TXT", 7));
    // The mark replaces the blank that opens a hit line, so the columns after it don't move.
    Marked[0] = '\xFB';
    EXPECT_EQ(Lines[2], Marked);
    EXPECT_EQ(Lines[3], Hit(File("PLAIN.TXT", 8)));
}

// With a note text the hits are the entries whose note holds it, in either case
// (accented letters too), whose name fits, whatever their archive bit.
TEST_F(SearchTest, ANoteTextFindsTheEntriesWhoseNoteHoldsIt) {
    auto Noted = [](TEntryPlan P, std::string Note) {
        P.Note = std::move(Note);
        return P;
    };
    const TEntryPlan Tax = Noted(Dir("TAX", {}), "Scans of the 1994 TAX papers");
    const TEntryPlan Box = Noted(File("BOX.TXT", 3, 0x01), "box 3, shelf 2");  // no archive bit
    const TEntryPlan Cafe = Noted(File("MENU.DOC", 4), "caf\x90 au lait");     // "É"
    const TEntryPlan Label = Noted(File("MYDISK", 0, 0x08), "Box 9");          // the disk's note
    WriteLog("c/a.log", *MakeDisk({Label, Tax, Dir("OLD", {Box, Cafe, File("PLAIN.TXT", 8)})}, "A", "C:\\A.LOG"));
    Map("C=c");
    // Search() has no parameter for a note text, so the criteria are filled in here, with the text
    // as their fourth field. Upcase() runs first, as it does there.
    auto NoteSearch = [](std::string Text, std::string Files = "*.*") {
        TSearchCriteria C{"C:\\*.LOG", std::move(Files), "ALLFILES", std::move(Text)};
        C.Upcase();
        TVectorSink Sink;
        SearchLogs(C, Sink);
        return Sink.Lines;
    };
    auto Marked = [](const TEntryPlan& P) {
        std::string L = Hit(P);
        L[0] = '\xFB';
        return L;
    };
    const std::string Head = Header("A", "C:\\A.LOG");
    struct TCase {
        const char* Text;
        const char* Files;
        std::vector<std::string> Lines;
    };
    // With *.TXT the disk label MYDISK drops out, and the root's path line goes with it. The text
    // is sought as one piece: "box 3, shelf 2" holds both words of "shelf 3" but not that
    // sequence, so only the header is left.
    const std::vector<TCase> Cases = {
        {"tax", "*.*", {Head, "C:\\", Marked(Tax)}},
        {"BOX", "*.*", {Head, "C:\\", Marked(Label), "C:\\OLD\\", Marked(Box)}},
        {"box", "*.TXT", {Head, "C:\\OLD\\", Marked(Box)}},
        {"CAF\x82", "*.*", {Head, "C:\\OLD\\", Marked(Cafe)}},  // "café" finds "CAFÉ"
        {"shelf 3", "*.*", {Head}},
    };
    for (const TCase& C : Cases) EXPECT_EQ(NoteSearch(C.Text, C.Files), C.Lines) << C.Text;
}

TEST_F(SearchTest, HitLinesFollowTheDisplaySettingsAtTheTimeOfTheSearch) {
    WriteLog("c/a.log", *Work());
    Map("C=c");
    // Only the size column is left on, so date, time and attributes vanish from the line. The
    // blank first column, where the note mark would stand, remains.
    DisplaySettings.ColumnFlags = colSize;
    DisplaySettings.UpperCase = 1;
    const auto Lines = Search("C:\\*.LOG", "README.TXT");
    ASSERT_EQ(Lines.size(), 3u);
    EXPECT_EQ(Lines[2], " README   TXT      512");
}

// More lines than a collection holds: the first lines and a last line that says so.
TEST_F(SearchTest, ACollectionOfResultsIsCutShortAtItsLimit) {
    std::vector<TEntryPlan> A, B;
    for (int I = 0; I < 9000; ++I) {
        A.push_back(File("A" + std::to_string(I) + ".TXT"));
        B.push_back(File("B" + std::to_string(I) + ".TXT"));
    }
    // This log alone makes 18,003 lines: a header, two path lines and 18,000 hits. The test needs
    // the collection's limit to lie below that, and far enough into B for the indexes used here.
    WriteLog("c/big.log", *MakeDisk({Dir("A", A), Dir("B", B)}, "BIG", "C:\\BIG.LOG"));
    WriteLog("c/later.log", *Work());
    Map("C=c");
    TSearchCriteria C{"C:\\*.LOG", "*.TXT", "ALLFILES"};
    auto Lines = SearchLogs(C, {}, 4);  // as the program searches, with threads
    ASSERT_EQ(Lines->Count(), MaxCollectionSize);
    EXPECT_EQ(Lines->LineAt(0), Header("BIG", "C:\\BIG.LOG"));
    EXPECT_EQ(Lines->LineAt(1), "C:\\A\\");
    EXPECT_EQ(Lines->LineAt(2), Hit(File("A0.TXT")));
    EXPECT_EQ(Lines->LineAt(9003), Hit(File("B0.TXT")));
    // The last line that still holds a hit. From MaxCollectionSize - 2 = 9003 + n follows n =
    // MaxCollectionSize - 9005.
    EXPECT_EQ(Lines->LineAt(MaxCollectionSize - 2), Hit(File("B" + std::to_string(MaxCollectionSize - 9005) + ".TXT")));
    EXPECT_EQ(Lines->LineAt(MaxCollectionSize - 1), CutShortLine);

    // Exactly as many lines as the collection holds: all of them, nothing cut.
    std::vector<TEntryPlan> Full;
    // The header and the root's path line take the other two places. The second log has to go as
    // well, since even its header would be one line too many.
    for (int I = 0; I < MaxCollectionSize - 2; ++I) Full.push_back(File("F" + std::to_string(I) + ".TXT"));
    std::filesystem::remove(Top / "c/later.log");
    WriteLog("c/big.log", *MakeDisk(Full, "FULL", "C:\\BIG.LOG"));
    Lines = SearchLogs(C);
    ASSERT_EQ(Lines->Count(), MaxCollectionSize);
    EXPECT_EQ(Lines->LineAt(MaxCollectionSize - 1), Hit(File("F" + std::to_string(MaxCollectionSize - 3) + ".TXT")));
}

// A log whose hits come in many pieces of lines: Dirs directories of Files files, a
// .TXT among every Every, each directory's files on either side of a subdirectory.
std::unique_ptr<TDiskLog> Many(int Dirs, int Files, int Every, const std::string& Label) {
    std::vector<TEntryPlan> Root;
    for (int D = 0; D < Dirs; ++D) {
        std::vector<TEntryPlan> In;
        for (int F = 0; F < Files; ++F) {
            // SUB goes in before file number Files / 2, so the directory's own hits are
            // interrupted in the catalogue. The size D of S.TXT tells the SUB directories apart in
            // the results.
            if (F == Files / 2) In.push_back(Dir("SUB", {File("S.TXT", D), File("S.DAT")}));
            // A remainder of zero makes a .TXT: with Every = 3 these are F0, F3, F6 and so on,
            // with Every = 1 all of them. The size F makes each line of a directory differ.
            In.push_back(File("F" + std::to_string(F) + (F % Every ? ".DAT" : ".TXT"), F));
        }
        Root.push_back(Dir("D" + std::to_string(D), In));
    }
    return MakeDisk(Root, Label, "C:\\" + Label + ".LOG");
}

// Many logs, some of them no logs, walked several at a time: the same lines as one at a
// time; a sink that stops early ends the search at once.
TEST_F(SearchTest, SeveralWorkersGiveTheLinesOfOne) {
    for (int I = 0; I < 12; ++I) {
        const std::string Name = "c/log" + std::to_string(I) + ".log";
        // Tested before the multiples of four, so log8 is junk like log3, and only log0 and log4
        // are large.
        if (I % 5 == 3)
            MakeFile(Name, 100);
        else if (I % 4 == 0)  // many pieces; the first log the largest, so later ones are walked first
            WriteLog(Name, *Many(I == 0 ? 12 : 8, I == 0 ? 3000 : 1500, 1 + I % 3, "M" + std::to_string(I)));
        else
            WriteLog(Name, *MakeDisk({File("F" + std::to_string(I) + ".TXT"), Dir("D", {File("G.TXT")})},
                                     "L" + std::to_string(I), "C:\\L.LOG"));
    }
    Map("C=c");
    const auto One = Search("C:\\*.LOG", "*.TXT", "ALLFILES", 1);
    // log0 gives 36,037 lines and log4 6,025; the small and junk logs add 42. The bound also keeps
    // the ranges of up to 30,000 lines taken from One below within its end.
    ASSERT_GT(One.size(), 40'000u);
    for (int Workers : {2, 4, 16}) {
        const auto Several = Search("C:\\*.LOG", "*.TXT", "ALLFILES", Workers);
        EXPECT_TRUE(Several == One) << Workers << " workers: " << Several.size() << " lines";
    }

    TSearchCriteria C{"C:\\*.LOG", "*.TXT", "ALLFILES"};
    for (int Workers : {1, 4})
        for (size_t Stop : {size_t(7), size_t(30'000)}) {
            // The sink keeps line number Stop and answers false to it. Any line delivered after
            // that would make its list longer than Stop and fail the comparison. Both limits fall
            // inside the first log.
            TVectorSink Sink(Stop);
            SearchLogs(C, Sink, Workers);
            EXPECT_TRUE(Sink.Lines == std::vector<std::string>(One.begin(), One.begin() + long(Stop))) << Workers;
        }
}

}  // namespace

TEST_F(SearchTest, ProgressCountsTheLogsAsTheyAreDone) {
    WriteLog("c/logs/work.log", *Work());
    WriteLog("c/logs/games.log", *Games());
    // Three bytes are no log, yet the file counts in the total and is reported as done like the
    // others.
    WriteFile("c/logs/junk.log", {1, 2, 3});
    Map("C=c");
    for (int Workers : {1, 3}) {
        struct TCountingSink : TVectorSink {
            // Appends without a lock, so the test relies on these calls not overlapping, also with
            // three workers.
            void LogDone(size_t Done, size_t Total) override { Calls.emplace_back(Done, Total); }
            std::vector<std::pair<size_t, size_t>> Calls;
        } Sink;
        TSearchCriteria C{"C:\\LOGS\\*.LOG", "*.*", "ALLFILES"};
        C.Upcase();
        SearchLogs(C, Sink, Workers);
        // The exact sequence is compared: the count rises by one per log, and the total is already
        // 3 at the first call.
        EXPECT_EQ(Sink.Calls, (std::vector<std::pair<size_t, size_t>>{{1, 3}, {2, 3}, {3, 3}})) << Workers;
    }
}

// The caller's own test of the hits: what it refuses is no hit, and a directory left
// without hits has no path line, in one thread as in several.
TEST_F(SearchTest, TheCallersTestHasTheLastWord) {
    class TBigOnly : public THitTest {
    public:
        // Looks only at the size and keeps no state, so the one object can serve every round, with
        // one worker or four.
        bool Accepts(const TLogEntry&, int64_t Size) const override { return Size >= 100; }
    } BigOnly;
    // All four .TXT names in the two logs fit the mask, so only the size test can remove SMALL and
    // TINY. TINY was the sole file of D, which therefore has no path line.
    WriteLog("c/a.log", *MakeDisk({File("SMALL.TXT", 5), File("BIG.TXT", 500), Dir("D", {File("TINY.TXT", 1)})}, "A",
                                  "C:\\A.LOG"));
    WriteLog("c/b.log", *MakeDisk({Dir("E", {File("HUGE.TXT", 900)})}, "B", "C:\\B.LOG"));
    Map("C=c");
    const std::vector<std::string> Expected = {Header("A", "C:\\A.LOG"), "C:\\",    Hit(File("BIG.TXT", 500)),
                                               Header("B", "C:\\B.LOG"), "C:\\E\\", Hit(File("HUGE.TXT", 900))};
    for (int Workers : {1, 4}) {
        TSearchCriteria C{"C:\\*.LOG", "*.TXT", "ALLFILES"};
        TVectorSink Sink;
        SearchLogs(C, Sink, Workers, &BigOnly);
        EXPECT_EQ(Sink.Lines, Expected) << Workers;
    }
}
