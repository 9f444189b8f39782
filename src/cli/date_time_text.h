// The packed DOS date and time of an entry as the record formats write it. A packed
// value holds fields of any value (month 0, hour 31); only a real date and time is
// written as one, anything else in a form that no reader takes for a date and that
// still holds every bit: "0x" and the hex digits of the packed words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/dos_types.h"

// The date and time the packed value holds, when they are a real date and time
// (month 1-12, a day that month has, hours 0-23, minutes and seconds 0-59).
std::optional<DateTime> RealDateTime(uint32_t Packed);

// "YYYY-MM-DDTHH:MM:SS", or "0x" and the 8 hex digits of the value (date word first).
void AppendIsoDateTime(std::string& Out, uint32_t Packed);
// The two fields of `list`: "YYYY-MM-DD" TAB "HH:MM:SS", or "0x" and the 4 hex digits
// of the date word TAB "0x" and those of the time word.
void AppendTsvDateTime(std::string& Out, uint32_t Packed);
