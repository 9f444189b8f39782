// The filters of `list`, `search`, `diff` and `dups`: an entry passes when it passes
// every filter given.
//   --min-size N, --max-size N   size at least, at most N bytes; N a whole number,
//                                 with K, M or G for units of 1024, 1024^2, 1024^3
//   --newer DATE, --older DATE   date and time at or after, before DATE:
//                                 YYYY-MM-DD, with an optional time (T or a space,
//                                 then HH:MM or HH:MM:SS); an entry whose date is
//                                 not a real date passes neither
//   --attr LETTERS                the attributes r h s v d a (read-only, hidden,
//                                 system, volume label, directory, archive), each
//                                 set, or not set with "-" before it ("h-a"); given
//                                 again, both hold
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalog/log_entry.h"
#include "cli/record_writer.h"
#include "search/walk/hit_rule.h"

// The attribute letters in the order of their bits, from 0x01 to 0x20.
inline constexpr std::string_view AttrLetters = "rhsvda";

class TEntryFilter : public THitTest {
public:
    // Each takes the option's argument; it gives the usage problem, or empty.
    std::string SetMinSize(std::string_view Arg);
    std::string SetMaxSize(std::string_view Arg);
    std::string SetNewer(std::string_view Arg);
    std::string SetOlder(std::string_view Arg);
    std::string AddAttr(std::string_view Arg);

    bool Empty() const { return !MinSize && !MaxSize && !Newer && !Older && AttrSet == 0 && AttrClear == 0; }

    // Size: the entry's size, or its true size where that is known.
    bool Accepts(uint8_t Attr, uint32_t Time, int64_t Size) const;
    bool Accepts(const TLogEntry& Entry, int64_t Size) const override { return Accepts(Entry.Attr, Entry.Time, Size); }
    bool Accepts(const TLogEntry& Entry) const { return Accepts(Entry, Entry.Size); }
    bool Accepts(const TEntryView& View) const { return Accepts(*View.Entry, View.Size()); }

private:
    std::optional<int64_t> MinSize, MaxSize;
    std::optional<uint64_t> Newer, Older;  // as DateKey gives them
    uint8_t AttrSet = 0, AttrClear = 0;
};

// A number of bytes as the size filters take it; none when it is not one.
std::optional<int64_t> ParseSize(std::string_view Text);
