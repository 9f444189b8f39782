/*
 * Converts dates and times between separate fields and the 32-bit packed form. PackTime masks
 * instead of checking, so PackHostTime clamps the year before it calls it.
 */
#include "host/dos_types.h"

#include <ctime>

uint32_t PackTime(const DateTime& T) {
    // 1990-05-17 13:45:30 gives a date word of 10 * 512 + 5 * 32 + 17 = 5297 and a time word of 13
    // * 2048 + 45 * 32 + 15 = 28079.
    const uint32_t Date = (uint32_t(T.Year - 1980) & 0x7F) << 9 | (T.Month & 0x0F) << 5 | (T.Day & 0x1F);
    const uint32_t Time = (T.Hour & 0x1F) << 11 | (T.Min & 0x3F) << 5 | ((T.Sec / 2) & 0x1F);
    return Date << 16 | Time;
}

// Nothing is validated: a packed 0 yields month 0 and day 0 of 1980.
DateTime UnpackTime(uint32_t Packed) {
    const uint32_t Date = Packed >> 16;
    const uint32_t Time = Packed & 0xFFFF;
    DateTime T;
    T.Year = uint16_t(1980 + (Date >> 9));
    T.Month = uint16_t((Date >> 5) & 0x0F);
    T.Day = uint16_t(Date & 0x1F);
    T.Hour = uint16_t(Time >> 11);
    T.Min = uint16_t((Time >> 5) & 0x3F);
    T.Sec = uint16_t((Time & 0x1F) * 2);
    return T;
}

uint32_t PackHostTime(int64_t UnixSeconds) {
    constexpr uint32_t KFirst = (0u << 9 | 1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
    constexpr uint32_t KLast = (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
    const time_t T = time_t(UnixSeconds);
    // Where time_t is narrower, a changed value means overflow; its sign picks the end to clamp
    // to.
    if (int64_t(T) != UnixSeconds) return UnixSeconds < 0 ? KFirst : KLast;
    struct tm Tm {};
    if (!localtime_r(&T, &Tm)) return UnixSeconds < 0 ? KFirst : KLast;
    const int Year = Tm.tm_year + 1900;
    if (Year < 1980) return KFirst;
    if (Year > 2107) return KLast;
    DateTime D;
    D.Year = uint16_t(Year);
    D.Month = uint16_t(Tm.tm_mon + 1);
    D.Day = uint16_t(Tm.tm_mday);
    D.Hour = uint16_t(Tm.tm_hour);
    D.Min = uint16_t(Tm.tm_min);
    D.Sec = uint16_t(Tm.tm_sec > 59 ? 59 : Tm.tm_sec);  // a leap second is not packable
    return PackTime(D);
}

uint32_t ClampHostSize(uint64_t Size) { return Size > 2147483647u ? 2147483647u : uint32_t(Size); }
