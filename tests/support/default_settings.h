// DisplaySettings and HiddenAttrMask at their defaults from the construction of a
// TDefaultDisplaySettings, and again at its end, so that no test sees what another one
// changed. Fixtures hold one (DisplaySettingsTest, AppTest through it).
#pragma once

#include "listing/display_settings.h"

struct TDefaultDisplaySettings {
    TDefaultDisplaySettings() { Reset(); }
    ~TDefaultDisplaySettings() { Reset(); }
    TDefaultDisplaySettings(const TDefaultDisplaySettings&) = delete;
    TDefaultDisplaySettings& operator=(const TDefaultDisplaySettings&) = delete;

    static void Reset() {
        DisplaySettings = TDisplaySettings();
        HiddenAttrMask = HiddenAttrsDefault;
    }
};
