#include "host/dos_types.h"

#include <ctime>

uint32_t PackTime(const DateTime& T) {
    const uint32_t date = (uint32_t(T.Year - 1980) & 0x7F) << 9 | (T.Month & 0x0F) << 5 | (T.Day & 0x1F);
    const uint32_t time = (T.Hour & 0x1F) << 11 | (T.Min & 0x3F) << 5 | ((T.Sec / 2) & 0x1F);
    return date << 16 | time;
}

DateTime UnpackTime(uint32_t Packed) {
    const uint32_t date = Packed >> 16;
    const uint32_t time = Packed & 0xFFFF;
    DateTime t;
    t.Year = uint16_t(1980 + (date >> 9));
    t.Month = uint16_t((date >> 5) & 0x0F);
    t.Day = uint16_t(date & 0x1F);
    t.Hour = uint16_t(time >> 11);
    t.Min = uint16_t((time >> 5) & 0x3F);
    t.Sec = uint16_t((time & 0x1F) * 2);
    return t;
}

uint32_t PackHostTime(int64_t UnixSeconds) {
    constexpr uint32_t kFirst = (0u << 9 | 1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
    constexpr uint32_t kLast = (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    const time_t t = time_t(UnixSeconds);
    if (int64_t(t) != UnixSeconds) return UnixSeconds < 0 ? kFirst : kLast;
    struct tm tm {};
    if (!localtime_r(&t, &tm)) return UnixSeconds < 0 ? kFirst : kLast;
    const int year = tm.tm_year + 1900;
    if (year < 1980) return kFirst;
    if (year > 2107) return kLast;
    DateTime d;
    d.Year = uint16_t(year);
    d.Month = uint16_t(tm.tm_mon + 1);
    d.Day = uint16_t(tm.tm_mday);
    d.Hour = uint16_t(tm.tm_hour);
    d.Min = uint16_t(tm.tm_min);
    d.Sec = uint16_t(tm.tm_sec > 59 ? 59 : tm.tm_sec);  // a leap second is not packable
    return PackTime(d);
}

uint32_t ClampHostSize(uint64_t Size) { return Size > 2147483647u ? 2147483647u : uint32_t(Size); }
