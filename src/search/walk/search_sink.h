// Where the search across logs hands its lines, in their order.
#pragma once

#include <cstdint>
#include <string_view>

// What the companion of a log tells of a line beyond its text: for a path line the
// directory's real path ("C:/docs/", UTF-8, "/" after each name), for a hit line the
// entry's real path ("C:/docs/letter to ann.txt") and its size in full.
struct TLineDetail {
    std::string_view RealPath;
    uint64_t FullSize = 0;
    bool Hit = false;
    bool Differs = false;  // a name on the path, or the size, is not what the 8.3 line shows
};

// Add gives false when it takes no more; the search then ends at once.
class TSearchSink {
public:
    virtual ~TSearchSink() = default;
    virtual bool Add(std::string_view Line) = 0;
    // A line with its details; by default the line alone.
    virtual bool AddDetailed(std::string_view Line, const TLineDetail& Detail) {
        (void)Detail;
        return Add(Line);
    }
    // A companion that was not taken ("Real names ignored: ..."); told once per log.
    virtual void Notice(std::string_view Text) { (void)Text; }
    // Done of the Total logs found are searched and their lines given.
    virtual void LogDone(size_t /*Done*/, size_t /*Total*/) {}
};
