// A file mask read as a pattern for long names: "*" any run of characters, periods
// included; "?" exactly one character; every other character itself, letters compared
// without regard to case (accented Latin, Greek and Cyrillic letters included). So
// "IMG_2023*", "*.jpeg", "libstdc*" and "RÉSUMÉ*" fit what they say.
//
// The mask is the search's file mask as it holds it (code page 437, upper case). A name
// is a real name in UTF-8 (a byte that is not UTF-8 is one character that nothing but
// "?" and "*" fit), or an 8.3 name in code page 437.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lower case of a letter, for comparing without regard to case; other code points
// as they are.
char32_t FoldCase(char32_t C);
// A UTF-8 name with each letter folded so, for comparing names without regard to case;
// a byte that is not UTF-8 stays as it is.
std::string FoldedName(std::string_view Utf8);

class TLongNamePattern {
public:
    explicit TLongNamePattern(std::string_view Cp437Mask);
    bool FitsUtf8(std::string_view Name) const { return PlainExt ? EndsInExt(Name) : FitsText(Name); }
    bool FitsCp437(std::string_view Name) const { return PlainExt ? EndsInExt(Name) : FitsShort(Name); }

private:
    bool FitsText(std::string_view Name) const;
    bool FitsShort(std::string_view Name) const;
    bool Fits(const char32_t* Name, size_t Length) const;
    // For a mask "*.EXT" with a plain ASCII extension: whether Name ends in ".EXT",
    // letters in either case (a byte at a time, UTF-8 or code page 437 alike).
    bool EndsInExt(std::string_view Name) const {
        if (Name.size() < Ext.size()) return false;
        const char* P = Name.data() + Name.size() - Ext.size();
        for (size_t I = 0; I < Ext.size(); ++I)
            if ((P[I] >= 'A' && P[I] <= 'Z' ? char(P[I] + 32) : P[I]) != Ext[I]) return false;
        return true;
    }
    std::vector<char32_t> Mask;  // folded; '*' and '?' as themselves
    std::string Ext;             // ".ext", folded, for a "*.EXT" mask
    bool PlainExt = false;
    bool Empty = true;
};
