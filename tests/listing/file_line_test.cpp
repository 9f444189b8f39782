// The file line: every column, each optional column on its own, letter case, the note
// mark, the size column's scaling, and the date, time and attribute texts.
#include "listing/file_line.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dos_types.h"
#include "platform/core/format_str.h"
#include "support/hand_catalog.h"

namespace {

const uint32_t Jan5th1994 = PackTime({1994, 1, 5, 13, 4, 8});
const uint32_t Dec24th2003 = PackTime({2003, 12, 24, 9, 30, 0});

// Only the columns and the case are set here; the other fields keep what a new TDisplaySettings
// holds.
TDisplaySettings Settings(uint16_t Columns, bool Upper) {
    TDisplaySettings S;
    S.ColumnFlags = Columns;
    S.UpperCase = Upper;
    return S;
}

struct LineCase {
    const char* What;
    TLogEntry Entry;
    uint16_t Columns;
    bool Upper;
    std::string Line;
};

// Whole lines are compared, so the padding counts as much as the text.
TEST(FileLine, ColumnsCaseAndSizes) {
    const TLogEntry Readme(0x20, Jan5th1994, 512, "README.TXT");
    // A size has seven characters to stand in. One that needs more is divided by 1024 and cut to a
    // whole number: 10000000 gives 9765K. If that is still too long, it goes to M: 2147483647
    // would be 2097151K, eight characters, and so reads 2047M. A minus sign takes one of the
    // seven, which is why -999999 stays as it is and -9999999 becomes -9765K.
    const LineCase Cases[] = {
        {"every column, lower case", Readme, 0x00FF, false, " readme   txt      512  1-05-94 13:04:08 a\xFA\xFA\xFA"},
        {"no optional column", Readme, 0x0000, true, " README   TXT "},
        {"no optional column, lower", Readme, 0x0000, false, " readme   txt "},
        {"accented capitals in lower case", TLogEntry(0x20, 0, 0, "R\x90SUM\x90.TXT"), 0, false,
         " r\x82sum\x82   txt "},
        {"size only", Readme, colSize, true, " README   TXT      512"},
        {"date only", Readme, colDate, true, " README   TXT   1-05-94"},
        {"time only", Readme, colTime, true, " README   TXT  13:04:08"},
        {"attributes only", TLogEntry(0x27, 0, 0, "IO.SYS"), colAttr, true, " IO       SYS  ARSH"},
        {"name without extension", TLogEntry(0x01, Dec24th2003, 7, "COMMAND"), 0x000F, true,
         " COMMAND       "
         "      7 12-24-03 09:30:00 \xFAR\xFA\xFA"},
        {"a foreign name of 12 characters keeps its first 8", TLogEntry(0x20, 0, 0, "ABCDEFGHIJKL"), 0, true,
         " ABCDEFGH     "},
        {"seven digits stand as they are", TLogEntry(0x20, 0, 9999999, "BIG"), colSize, true, " BIG           9999999"},
        {"eight digits in whole K", TLogEntry(0x20, 0, 10000000, "BIG"), colSize, true, " BIG             9765K"},
        {"the largest size in whole M", TLogEntry(0x20, 0, 2147483647, "BIG"), colSize, true, " BIG             2047M"},
        {"a negative size keeps its sign", TLogEntry(0x20, 0, -1, "NEG"), colSize, true, " NEG                -1"},
        {"a negative size of seven characters", TLogEntry(0x20, 0, -999999, "NEG"), colSize, true,
         " NEG           -999999"},
        {"a longer negative size scaled", TLogEntry(0x20, 0, -9999999, "NEG"), colSize, true, " NEG            -9765K"},
        {"the smallest size", TLogEntry(0x20, 0, INT32_MIN, "NEG"), colSize, true, " NEG            -2048M"},
        {"the other column bits mean nothing", Readme, 0xFFF0, true, " README   TXT "},
        {"a scaled size keeps its unit letter in a lower-case line", TLogEntry(0x21, 0, 12345678, "BIG.DAT"),
         colSize | colAttr, false, " big      dat   12056K ar\xFA\xFA"},
    };
    for (const LineCase& C : Cases) {
        SCOPED_TRACE(C.What);
        const std::string Line = FormatFileLine(C.Entry, Settings(C.Columns, C.Upper));
        EXPECT_EQ(Line, C.Line);
    }
    // The name part takes 14 characters, the size 8, date and time 18 and the attributes 5, each
    // with its leading blank: 45 in all.
    EXPECT_EQ(FormatFileLine(Readme, Settings(0x00FF, false)).size(), 45u);
    EXPECT_EQ(FormatFileLine(Readme, Settings(0, false)).size(), 14u);
}

// The line as its columns are described, from the entry's own base name and extension.
std::string DescribedLine(const TLogEntry& E, uint16_t Columns, bool Upper) {
    // Case is applied to the name and the attributes only, so the K or M of a scaled size stays a
    // capital.
    const auto Cased = [&](std::string T) { return Upper ? T : LowerText(T); };
    std::string S = Cased(FormatStr(" %-8s %-4s", E.GetBaseName(), E.GetExt()));
    if (Columns & colSize) S += " " + SizeText(E.Size);
    // The mark replaces the blank that the format puts first, so a line with a note is no longer
    // than one without.
    if (E.HasNote()) S[0] = NoteMarkChar;
    // The date and time bits, shifted down, are the mode itself: 1 for the date, 2 for the time, 3
    // for both with one blank between them. Mode 0 adds nothing, not even the leading blank.
    if (const int Mode = (Columns & 0x06) >> 1) S += " " + DateTimeText(E.Time, Mode);
    if (Columns & colAttr) S += " " + Cased(AttrText(E.Attr));
    return S;
}

// Both ways of making a line, appended and returned, must agree with DescribedLine. That function
// shares the size, time and attribute texts with the code under test, so mistakes inside those
// texts show only in the tests that compare with fixed strings.
TEST(FileLine, AppendedToABufferForOddNamesAndEverySetting) {
    // Names as a damaged or foreign log may hold them: several dots, no base, a long
    // extension, lower case, a zero byte, characters beyond ASCII.
    const char* Names[] = {"",
                           "A",
                           "A.",
                           ".A",
                           "..",
                           "A.B.C",
                           "ABCDEFGH.TXT",
                           "ABCDEFGHIJKL",
                           "A.BCDEFGHIJ",
                           "AB.CDEFG",
                           "ABCDEFG.HIJK",
                           "readme.txt",
                           "Mixed.Ext",
                           "\xFA\x8E.\xFB",
                           ".......",
                           "ABCDEFGHI.J"};
    std::vector<TEntryPlan> Nodes;
    // The size comes from the number of nodes already in the list, so it runs from 0 for the first
    // name to 15 * 7919 = 118785 for the last.
    for (const char* N : Names) Nodes.push_back(TEntryPlan{N, 0x2F, Jan5th1994, int32_t(Nodes.size() * 7919), {}, {}});
    // The explicit length carries the name past its zero byte; built from the bare literal it
    // would end at "NUL".
    Nodes.push_back(TEntryPlan{std::string("NUL\0IN.TXT", 11), 0x01, Dec24th2003, -12345678, {}, "note"});
    // A time with all bits set is no real date: its month field reads 15 and its hour 31. The line
    // must still keep within MaxFileLine.
    Nodes.push_back(TEntryPlan{"NOTED.DOC", 0x20, 0xFFFFFFFF, INT32_MAX, {}, "n"});
    const auto Disk = MakeDisk(Nodes);
    for (const TLogEntry& E : *Disk->Root)
        for (uint16_t Columns = 0; Columns < 16; ++Columns)
            for (bool Upper : {false, true}) {
                // Text already in the buffer shows that the line is added behind it, and that the
                // note mark goes to the start of the line, not of the buffer.
                std::string Out = "before|";
                AppendFileLine(Out, E, Settings(Columns, Upper));
                const std::string Line = DescribedLine(E, Columns, Upper);
                ASSERT_EQ(Out, "before|" + Line) << E.Name.Text() << " columns " << Columns << " upper " << Upper;
                ASSERT_LE(Line.size(), MaxFileLine);
                ASSERT_EQ(FormatFileLine(E, Settings(Columns, Upper)), Line);
            }
}

TEST(FileLine, ProgramSettingsAreReadAtTheCall) {
    // The settings are global to the program, so they are copied here and put back at the end;
    // later tests in the same process would otherwise see the changed ones.
    const TDisplaySettings Saved = DisplaySettings;
    const TLogEntry Readme(0x20, Jan5th1994, 512, "README.TXT");
    DisplaySettings.ColumnFlags = 0;
    DisplaySettings.UpperCase = 0;
    EXPECT_EQ(FormatFileLine(Readme), " readme   txt ");
    // Nothing but the global changes between the two calls, so a line or setting kept from the
    // first would fail the second.
    DisplaySettings.UpperCase = 1;
    EXPECT_EQ(FormatFileLine(Readme), " README   TXT ");
    DisplaySettings = Saved;
}

TEST(FileLine, NoteMarkSurvivesLowerCase) {
    // The two entries differ in the note, which decides whether the first character is the mark or
    // a blank.
    auto Disk = MakeDisk({TEntryPlan{"NOTED.DOC", 0x20, Jan5th1994, 3, {}, "remark"}, File("PLAIN.DOC", 3)});
    const TLogEntry& Noted = *Disk->Root->At(0);
    const TLogEntry& Plain = *Disk->Root->At(1);
    EXPECT_EQ(FormatFileLine(Noted, Settings(colAttr, false)), "\xFBnoted    doc  a\xFA\xFA\xFA");
    EXPECT_EQ(FormatFileLine(Plain, Settings(colAttr, false)), " plain    doc  a\xFA\xFA\xFA");
}

// The month is padded with a blank, the day with a zero, and the year keeps its last two digits,
// so 2107 reads 07. The years 1980 and 2107 are the first and last that the packed form can hold.
TEST(FileLine, DateTimeText) {
    const struct {
        uint32_t Time;
        int Mode;
        const char* Text;
    } Cases[] = {
        {Jan5th1994, 0, ""},
        {Jan5th1994, 1, " 1-05-94"},
        {Jan5th1994, 2, "13:04:08"},
        {Jan5th1994, 3, " 1-05-94 13:04:08"},
        {Dec24th2003, 3, "12-24-03 09:30:00"},
        {PackTime({1980, 1, 1, 0, 0, 0}), 3, " 1-01-80 00:00:00"},
        {PackTime({2107, 12, 31, 23, 59, 58}), 3, "12-31-07 23:59:58"},
        {PackTime({2000, 10, 9, 8, 7, 59}), 2, "08:07:58"},  // the packed form keeps even seconds
    };
    for (const auto& C : Cases) EXPECT_EQ(DateTimeText(C.Time, C.Mode), C.Text) << C.Time << " mode " << C.Mode;
}

TEST(FileLine, AttrAndLowerText) {
    EXPECT_EQ(AttrText(0x21), "AR\xFA\xFA");
    EXPECT_EQ(AttrText(0x00), "\xFA\xFA\xFA\xFA");
    // Each letter has a fixed place, filled with \xFA when its bit is clear. Bits 0x10 and 0x08
    // have no letter, so 0x3F reads the same as 0x27.
    EXPECT_EQ(AttrText(0x3F), "ARSH");
    EXPECT_EQ(AttrText(0x06), "\xFA\xFASH");
    // The accented capitals of the code page too: \x8E (A umlaut), \x90 (E acute).
    EXPECT_EQ(LowerText("AZ az @[`{ \xFA\xFB\x8E\x90\x85"), "az az @[`{ \xFA\xFB\x84\x82\x85");
}

}  // namespace
