// The three formats of beltrix-log's records, written and read back by real parsers:
// every field arrives whole, whatever bytes it holds.
#include "cli/record_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "catalog/catalog_arena.h"
#include "catalog/catalog_builder.h"
#include "cli/record_reader.h"
#include "host/dos_types.h"

namespace {

// Builds a record for each case, sends it through a pipe as CSV, JSON and TSV, and compares what
// the parsers make of the output with the expected fields. The entry first goes into a catalog
// directory, because its note reaches the writer with the stored entry. Written then makes the
// writer's calls in the order of Fields, and ReadRecords turns the bytes into maps. CSV and JSON
// share one expected map; TSV has its own, since it splits date from time and gives the attributes
// as hex. A second test looks at the CSV head line alone.
constexpr TField Fields[] = {
    {"log", TFieldKind::Text}, {"label", TFieldKind::Text}, {"log_name", TFieldKind::Text}, {"", TFieldKind::Entry}};
// TSV names no columns itself, so the parser gets these, and their order must be the writer's:
// note stands before real_path here, but last in CSV.
const std::vector<std::string> TsvColumns = {"log",  "label", "log_name", "path",      "attribute_hex", "date",
                                             "time", "size",  "note",     "real_path", "true_size"};

struct TCase {
    const char* What;
    std::string Log, Label, LogName;  // UTF-8, or any bytes
    TLogEntry Entry;
    std::string Note;  // code page 437
    // Views into string literals. A name that holds a NUL needs an explicit length, or the view
    // would end at the NUL.
    std::vector<std::string_view> Path, RealPath;
    std::optional<int64_t> TrueSize;
    TRecord Named;  // as CSV and JSON give it back
    TRecord Tsv;
};

// Writes the record of C in Format into a pipe and gives what came out.
std::string Written(TOutputFormat Format, const TCase& C, const TLogEntry& E) {
    int Pipe[2];
    EXPECT_EQ(::pipe(Pipe), 0);
    {
        // The writer and Out live in this inner block so that both are gone before the descriptor
        // under them is closed.
        TFdWriter Out(Pipe[1]);
        const auto W = TRecordWriter::For(Format, Out, Fields);
        const TEntryView View{&E, C.Path, C.RealPath, C.TrueSize};
        W->Text(C.Log);
        W->Text(C.Label);
        W->Text(C.LogName);
        W->Entry(&View);
        W->End();
        // Nothing reads the pipe until the whole record is in it, so a case must fit the pipe's
        // buffer; a larger one would block the test.
        EXPECT_TRUE(Out.Flush());
    }
    ::close(Pipe[1]);
    std::string Text;
    char Buf[4096];
    // The read returns 0, which ends the loop, because the write end is closed by now; with it
    // still open the read would wait forever.
    for (ssize_t N; (N = ::read(Pipe[0], Buf, sizeof Buf)) > 0;) Text.append(Buf, size_t(N));
    ::close(Pipe[0]);
    return Text;
}

TEST(RecordWriter, EveryFieldReadsBackWholeInEachFormat) {
    // DOS times count seconds in steps of two, so the cases use even seconds; an odd one would not
    // read back as given.
    const uint32_t Early = PackTime({2001, 1, 2, 3, 4, 6});
    // An empty field is absent from the expected maps, as with log_name in the third case.
    // Attribute byte 0x21 is 33 and reads "ra"; 0xFF has eight bits set but gives six letters.
    // Byte 0x81 is "ü" in code page 437 and two bytes in UTF-8, so a 7-byte name comes back as 8.
    // The last true size, 3 << 30 = 3221225472, is above the 2147483647 that a signed 32-bit size
    // can hold.
    const TCase Cases[] = {
        {"plain",
         "work.log",
         "WORK",
         "C:\\WORK.LOG",
         TLogEntry(0x21, Early, 12345, "README.TXT"),
         "",
         {"C:", "DOCS", "README.TXT"},
         {},
         {},
         {{"log", {"work.log"}},
          {"label", {"WORK"}},
          {"log_name", {"C:\\WORK.LOG"}},
          {"path", {"C:", "DOCS", "README.TXT"}},
          {"attributes", {"ra"}},
          {"attribute_byte", {"33"}},
          {"datetime", {"2001-01-02T03:04:06"}},
          {"size", {"12345"}}},
         {{"log", {"work.log"}},
          {"label", {"WORK"}},
          {"log_name", {"C:\\WORK.LOG"}},
          {"path", {"C:", "DOCS", "README.TXT"}},
          {"attribute_hex", {"21"}},
          {"date", {"2001-01-02"}},
          {"time", {"03:04:06"}},
          {"size", {"12345"}}}},
        // A name holding "\", "%41" and NUL, code page 437 letters; a note with quotes,
        // a comma and NUL; no real date; every attribute bit.
        {"awkward 8.3 texts",
         "a,b\"c.log",
         "\xC3\x84RGER",
         "C:\\%41.LOG",
         TLogEntry(0xFF, 0, -1, std::string_view("A\\%41\0\x81", 7)),
         std::string("say \"hi\", x\0y", 13),
         {"C:", std::string_view("A\\%41\0\x81", 7)},
         {},
         {},
         {{"log", {"a,b\"c.log"}},
          {"label", {"\xC3\x84RGER"}},
          {"log_name", {"C:\\%41.LOG"}},
          {"path", {"C:", std::string("A\\%41\0\xC3\xBC", 8)}},
          {"attributes", {"rhsvda"}},
          {"attribute_byte", {"255"}},
          {"datetime", {"0x00000000"}},
          {"size", {"-1"}},
          {"note", {std::string("say \"hi\", x\0y", 13)}}},
         {{"log", {"a,b\"c.log"}},
          {"label", {"\xC3\x84RGER"}},
          {"log_name", {"C:\\%41.LOG"}},
          {"path", {"C:", std::string("A\\%41\0\xC3\xBC", 8)}},
          {"attribute_hex", {"FF"}},
          {"date", {"0x0000"}},
          {"time", {"0x0000"}},
          {"size", {"-1"}},
          {"note", {std::string("say \"hi\", x\0y", 13)}}}},
        // What a companion file adds: host names with a tab, a line end, a "\" and bytes
        // that are not UTF-8, a size beyond 32 bits.
        {"real path and true size",
         "logs/\xFFnew\nline.log",
         "L",
         "",
         TLogEntry(0x20, PackTime({2107, 12, 31, 23, 59, 58}), 2147483647, "BIG~1.ISO"),
         "",
         {"D:", "BIG~1.ISO"},
         {"D:", "my\tdir\r\n", "r\xE9sum\xC3\xA9\\\xFF.iso"},
         int64_t(3) << 30,
         {{"log", {"logs/\xFFnew\nline.log"}},
          {"label", {"L"}},
          {"path", {"D:", "BIG~1.ISO"}},
          {"real_path", {"D:", "my\tdir\r\n", "r\xE9sum\xC3\xA9\\\xFF.iso"}},
          {"attributes", {"a"}},
          {"attribute_byte", {"32"}},
          {"datetime", {"2107-12-31T23:59:58"}},
          {"size", {"2147483647"}},
          {"true_size", {"3221225472"}}},
         {{"log", {"logs/\xFFnew\nline.log"}},
          {"label", {"L"}},
          {"path", {"D:", "BIG~1.ISO"}},
          {"attribute_hex", {"20"}},
          {"date", {"2107-12-31"}},
          {"time", {"23:59:58"}},
          {"size", {"2147483647"}},
          {"real_path", {"D:", "my\tdir\r\n", "r\xE9sum\xC3\xA9\\\xFF.iso"}},
          {"true_size", {"3221225472"}}}},
    };
    TCatalogArena Arena;
    for (const TCase& C : Cases) {
        TCatalogBuilder B(Arena);
        B.BeginDirectory();
        // The note is handed over here and nowhere else: Written passes on E and the paths of C,
        // not C.Note.
        B.Add(C.Entry, C.Note);
        const TLogEntry& E = *B.EndDirectory()->At(0);
        for (const auto& [Format, Name] : {std::pair{TOutputFormat::Csv, "csv"}, {TOutputFormat::Json, "json"}}) {
            const auto Records = ReadRecords(Written(Format, C, E), Name);
            // Stops the test on a wrong count, as Records[0] below would otherwise read past an
            // empty vector.
            ASSERT_EQ(Records.size(), 1u) << C.What << " " << Name;
            EXPECT_EQ(Records[0], C.Named) << C.What << " " << Name;
        }
        const std::string Tsv = Written(TOutputFormat::Tsv, C, E);
        // A line end inside a field must be escaped, so the only one left closes the record. The
        // third case tries this with line ends in its log and directory names. CSV could not pass
        // such a check, as its quoted fields keep theirs.
        EXPECT_EQ(std::count(Tsv.begin(), Tsv.end(), '\n'), 1) << C.What;
        const auto Records = ReadRecords(Tsv, "tsv", TsvColumns);
        ASSERT_EQ(Records.size(), 1u) << C.What;
        EXPECT_EQ(Records[0], C.Tsv) << C.What;
    }
}

// The head line of CSV names the columns even when no record follows; JSON and TSV
// then give nothing.
TEST(RecordWriter, CsvNamesItsColumnsFirst) {
    constexpr TField Diff[] = {{"change", TFieldKind::Text}, {"", TFieldKind::Entry}, {"old_", TFieldKind::OldEntry}};
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    {
        TFdWriter Out(Pipe[1]);
        // The returned writer is dropped at once, without a call for a field or a record, so the
        // head line must come without them.
        TRecordWriter::For(TOutputFormat::Csv, Out, Diff);
        Out.Flush();
    }
    ::close(Pipe[1]);
    char Buf[512];
    const ssize_t N = ::read(Pipe[0], Buf, sizeof Buf);
    ::close(Pipe[0]);
    // A failed read gives -1, which would become a huge length as size_t; it counts as 0 here, and
    // the comparison fails instead. The line expected is 180 bytes with its CR LF, well within
    // Buf.
    EXPECT_EQ(std::string(Buf, size_t(std::max<ssize_t>(N, 0))),
              "change,path,real_path,attributes,attribute_byte,datetime,size,true_size,note,old_path,old_real_path,"
              "old_attributes,old_attribute_byte,old_datetime,old_size,old_true_size,old_note\r\n");
}

}  // namespace
