// What the companions of the logs searched tell of the result lines, kept beside the
// lines for the results window: per line that differs from what its 8.3 names show,
// its real path and size in full (TLineDetail). Lines are added in increasing number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/walk/search_sink.h"

class TLineDetails {
public:
    void Add(int Line, const TLineDetail& Detail);
    bool Empty() const { return Lines.empty(); }
    // The details of Line (RealPath viewing this table), none when it has none.
    std::optional<TLineDetail> At(int Line) const;

private:
    struct TRecord {
        int Line;
        uint32_t Offset, Length;
        uint64_t FullSize;
        bool Hit;
    };
    std::vector<TRecord> Lines;
    std::string Paths;
};
