#pragma once
// Packed local times of host time stamps for the threads of one scan, without the lock
// the C library takes on every localtime_r: the zone's offsets from UTC are asked of
// the library once per stretch of time (some 388 days) when first needed there, and
// kept; a time then costs a look at a few offsets and a calendar computation.
//
// 1. The zone is the one in force while the table is used (TZ, /etc/localtime): a table
//    lives as long as one scan, so a change of TZ is seen by the next.
// 2. A stretch's offsets are found by asking the library at 00:00 UTC of every day and,
//    between two days of different offsets, for the very second of the change: two
//    changes within one day would be missed (no zone has had such since 1980).
// 3. A zone whose local time is not UTC plus its offset (the "right/" zones, which
//    count leap seconds) is not tabled: every time then goes to the library.
// 4. Any number of threads may use one table at once; a stretch is found by one of
//    them while the others wait for it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TLocalTimeTable {
public:
    TLocalTimeTable();
    ~TLocalTimeTable();
    TLocalTimeTable(const TLocalTimeTable&) = delete;
    TLocalTimeTable& operator=(const TLocalTimeTable&) = delete;

    // PackHostTime(UnixSeconds), the same value.
    uint32_t PackedTime(int64_t UnixSeconds) const;

private:
    struct TStretch {
        std::once_flag Found;
        std::vector<std::pair<int64_t, int32_t>> Offsets;  // from each second on, the offset
        bool Tabled = false;
    };
    void Find(TStretch& Piece, int64_t From) const;

    std::unique_ptr<TStretch[]> Pieces;
};
