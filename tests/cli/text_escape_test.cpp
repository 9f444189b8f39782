// The exact escapes of the record formats, as README and --help give them.
#include "cli/text_escape.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of inputs through the append functions for TSV text, path names, CSV fields and
// JSON strings, and compares each result byte for byte. Where selects the function, and for path
// names also the flag that tells the TSV form from the plain one.
TEST(TextEscape, EachFormatEscapesWhatItCannotHoldAndNothingElse) {
    enum TWhere { Tsv, TsvName, Name, Csv, Json };
    struct TCase {
        TWhere Where;
        std::string In, Out;
    };
    const TCase Cases[] = {
        {Tsv, "100%.TXT", "100%.TXT"},  // a "%" that no reader takes for an escape
        {Tsv, "A%41%4G%", "A%2541%4G%"},
        {Tsv, std::string("a\tb\nc\rd\0e\x7F", 10), "a%09b%0Ac%0Dd%00e%7F"},
        {Tsv, "\xC3\xA9 ok, \xE2\x82\xAC ok", "\xC3\xA9 ok, \xE2\x82\xAC ok"},
        {Tsv, "bad \xFF \xC3 \xE2\x82 \xC0\x80 \xED\xA0\x80", "bad %FF %C3 %E2%82 %C0%80 %ED%A0%80"},
        {Tsv, "C:\\DIR", "C:\\DIR"},
        {TsvName, "A\\B\t%41", "A%5CB%09%2541"},
        {Name, "A\\B\t%41\xFF", "A%5CB\t%2541\xFF"},
        {Csv, "plain text", "plain text"},
        {Csv, "a,b", "\"a,b\""},
        {Csv, "say \"hi\"", "\"say \"\"hi\"\"\""},
        {Csv, "two\r\nlines", "\"two\r\nlines\""},
        {Csv, std::string("tab\tnul\0\xFF", 9), std::string("tab\tnul\0\xFF", 9)},
        {Json, "C:\\A \"q\"", "\"C:\\\\A \\\"q\\\"\""},
        {Json, std::string("\t\n\r\x01\0\x7F", 6), "\"\\t\\n\\r\\u0001\\u0000\x7F\""},
        {Json, "\xC3\xA9\xFF\xC3", "\"\xC3\xA9\\uDCFF\\uDCC3\""},
    };
    for (const TCase& C : Cases) {
        std::string Out;
        switch (C.Where) {
            case Tsv:
                AppendTsvText(Out, C.In);
                break;
            case TsvName:
                AppendPathName(Out, C.In, true);
                break;
            case Name:
                AppendPathName(Out, C.In, false);
                break;
            case Csv:
                AppendCsvField(Out, C.In);
                break;
            case Json:
                AppendJsonString(Out, C.In);
                break;
        }
        EXPECT_EQ(Out, C.Out) << int(C.Where) << " " << C.In;
    }
}

}  // namespace
