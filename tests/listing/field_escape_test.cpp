// The escaped form of texts in tab-separated fields.
#include "listing/field_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FieldEscape, WritesWhatCouldEndAFieldALineOrAPathNameAsPercentAndHex) {
    struct TCase {
        std::string Text;
        TFieldKind Kind;
        std::string Escaped;
    };
    const TCase Cases[] = {
        {"README.TXT", TFieldKind::Name, "README.TXT"},
        {"a\tb\nc\rd", TFieldKind::Text, "a%09b%0Ac%0Dd"},
        {std::string("x\0y\x1F\x7F", 5), TFieldKind::Text, "x%00y%1F%7F"},
        {"50% off", TFieldKind::Text, "50%25 off"},
        {"C:\\LOGS\\W.LOG", TFieldKind::Text, "C:\\LOGS\\W.LOG"},  // a text of its own keeps its "\"
        {"A\\B", TFieldKind::Name, "A%5CB"},                       // a name never splits a path
        {"\x80\xFF~ ", TFieldKind::Name, "\x80\xFF~ "},            // every other byte as it stands
    };
    for (const TCase& C : Cases) EXPECT_EQ(EscapeField(C.Text, C.Kind), C.Escaped) << C.Escaped;
}

}  // namespace
