/*
 * Defines the shared display settings and fills mask texts.
 */
#include "listing/display_settings.h"

#include <algorithm>
#include <cstring>

void TMaskText::Assign(std::string_view T) {
    const size_t N = std::min(T.size(), MaxLength);
    // T must not view Chars, which is cleared before the copy.
    std::memset(Chars, 0, sizeof Chars);
    std::memcpy(Chars, T.data(), N);
    Length = static_cast<uint8_t>(N);
}

TDisplaySettings DisplaySettings;
uint16_t HiddenAttrMask = HiddenAttrsDefault;
