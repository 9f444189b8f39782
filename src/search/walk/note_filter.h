// The note test of the search: a note fits when it holds the text, letters compared in
// DOS upper case (code page 437, accented letters too). An empty text is no test.
#pragma once

#include <string>
#include <string_view>

class TNoteFilter {
public:
    // Text: in DOS upper case already (TSearchCriteria::Upcase).
    explicit TNoteFilter(std::string_view Text) : Needle(Text) {}

    bool Active() const { return !Needle.empty(); }
    bool Fits(std::string_view Note) const;

private:
    std::string Needle;
};
