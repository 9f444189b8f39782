#pragma once
// The DOS values shared by the host and its callers: attribute bits, search statuses
// and the packed date and time of directory entries.
#include <cstdint>

// Attribute bits of a directory entry.
constexpr uint8_t faReadOnly = 0x01;
constexpr uint8_t faHidden = 0x02;
constexpr uint8_t faSysFile = 0x04;
constexpr uint8_t faVolumeID = 0x08;
constexpr uint8_t faDirectory = 0x10;
constexpr uint8_t faArchive = 0x20;
constexpr uint8_t faAnyFile = 0x3F;

// Statuses of a file search (and of the catalogue query, which has the same shape).
// Callers test only for ssFound.
constexpr int ssFound = 0;           // an entry is in the search record
constexpr int ssNoMatch = 2;         // no (more) matching entry
constexpr int ssPathNotFound = 3;    // the directory of the path does not exist
constexpr int ssNoMoreEntries = 18;  // the search has run past its last entry

// Packed date and time: low word bits 0-4 seconds/2, 5-10 minutes, 11-15 hours;
// high word bits 0-4 day, 5-8 month, 9-15 years since 1980.
struct DateTime {
    uint16_t Year = 1980;
    uint16_t Month = 1;
    uint16_t Day = 1;
    uint16_t Hour = 0;
    uint16_t Min = 0;
    uint16_t Sec = 0;
    bool operator==(const DateTime&) const = default;
};

// Packs the fields as they are (seconds rounded down to even); the caller keeps them
// in range (UnpackTime of the result gives them back for any valid date 1980-2107).
uint32_t PackTime(const DateTime& T);
DateTime UnpackTime(uint32_t Packed);

// The packed local time of a host time stamp (seconds since the epoch), clamped to
// what the packed form holds: 1980-01-01 00:00:00 to 2107-12-31 23:59:58.
uint32_t PackHostTime(int64_t UnixSeconds);

// A host size as a DOS size: values above 2,147,483,647 become 2,147,483,647.
uint32_t ClampHostSize(uint64_t Size);
