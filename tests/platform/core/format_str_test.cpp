/*
 * Checks FormatStr against tables of format, value and expected text. Number and text fields are
 * tried apart, then together as the columns of a file line, and last come the odd cases: missing
 * or surplus parameters, unknown specifiers and overlong results. A width is both a minimum and a
 * maximum throughout, so a long value is cut rather than pushing later columns along.
 */
#include <gtest/gtest.h>

#include "platform/core/format_str.h"

TEST(FormatStr, NumberFields) {
    struct Case {
        const char* Format;
        int32_t Value;
        const char* Expected;
    } Cases[] = {
        {"%d", 0, "0"},
        {"%d", -42, "-42"},
        {"%d", 2147483647, "2147483647"},
        {"%d", INT32_MIN, "-2147483648"},
        {"%7d", 512, "    512"},
        {"%7d", -12, "    -12"},
        {"%7d", 12345678, "2345678"},  // right-aligned keeps its last digits
        {"%7d", -1234567, "1234567"},
        {"%-7d", 12, "12     "},
        {"%-3d", 12345, "123"},  // left-aligned keeps its first
        {"%02d", 5, "05"},
        {"%03d", -5, "-05"},
        {"%2d", 5, " 5"},
        {"%x", 255, "FF"},
        {"%x", -1, "FFFFFFFF"},
        {"%c", 'A', "A"},
        {"[%d]", 1234, "[1234]"},
    };
    // The cut does not spare the sign: -1234567 in "%7d" loses its minus. Zero fill goes between
    // sign and digits, so -5 in "%03d" gives "-05".
    for (auto [Format, Value, Expected] : Cases)
        EXPECT_EQ(FormatStr(Format, Value), Expected) << Format << " " << Value;
}

TEST(FormatStr, TextFields) {
    struct Case {
        const char* Format;
        const char* Value;
        const char* Expected;
    } Cases[] = {
        {"%s", "A:", "A:"},
        {"%-8s|", "README", "README  |"},
        {"%-8s|", "VERYLONGNAME", "VERYLONG|"},
        {"%8s|", "ABC", "     ABC|"},
        {"%4s|", "ABCDEFG", "DEFG|"},
        {"%-4s", "", "    "},
        {"%08s", "ab", "      ab"},  // zeros fill numbers only
        {"Reading drive %s ...", "C:", "Reading drive C: ..."},
    };
    for (auto [Format, Value, Expected] : Cases)
        EXPECT_EQ(FormatStr(Format, Value), Expected) << Format << " " << Value;
}

TEST(FormatStr, FileLineColumns) {
    EXPECT_EQ(FormatStr(" %-8s %-4s %7d", "README", "TXT", 512), " README   TXT      512");
    // The number loses its first two digits to stay within 7 places, so the line is as long as the
    // one above.
    EXPECT_EQ(FormatStr(" %-8s %-4s %7d", "AUTOEXEC", "BAT", 123456789), " AUTOEXEC BAT  3456789");
    EXPECT_EQ(FormatStr(" %-8s %-4s", "A", "C  "), " A        C   ");
}

TEST(FormatStr, SpecialsAndMissingParameters) {
    EXPECT_EQ(FormatStr("100%%"), "100%");
    EXPECT_EQ(FormatStr("Status %d", std::string("x")), "Status x");  // a text goes in as it is
    // A field without a parameter acts as an empty text and is still padded to its width.
    EXPECT_EQ(FormatStr("[%5d][%s]"), "[     ][]");
    EXPECT_EQ(FormatStr("%q %"), "%q %");
    EXPECT_EQ(FormatStr("%d %d", 1, 2, 3), "1 2");
    // A result is never longer than 255 characters, whether the length comes from a width or from
    // literal text.
    EXPECT_EQ(FormatStr("%999s", "x").size(), 255u);
    EXPECT_EQ(FormatStr(std::string(300, 'a')).size(), 255u);
}
