// Any byte string given to the configuration reader is refused or gives settings and a
// palette that are exactly the file's, within their fields: the mask no longer than its
// 12 characters, the palette no longer than the application palette. What it accepts
// is applied to a running program, whose palette then is that palette, and written
// again it reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "platform/core/streams.h"
#include "platform/program/application.h"
#include "platform/terminal/memory_backend.h"
#include "platform/views/palettes.h"
#include "prefs/config_file.h"

namespace {

void Check(bool Ok) {
    if (!Ok) std::abort();
}

bool SameSettings(const TDisplaySettings& A, const TDisplaySettings& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

TApplication& Program() {
    static TApplication App(std::make_unique<TMemoryBackend>(80, 25));
    return App;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    TMemoryStream In(std::span<const uint8_t>(Data, Size));
    const auto Read = ReadConfig(In);
    const bool Signed = Bytes.substr(0, ConfigSignature.size()) == ConfigSignature;
    Check(Read.has_value() == (Signed && Size >= 49));
    if (!Read) return 0;

    const TMaskText& Mask = Read->Settings.FileMask;
    Check(Mask.Length == std::min<uint8_t>(Data[24], 12));
    Check(std::memcmp(Mask.Chars, Data + 25, 12) == 0);
    Check(Read->Settings.ScreenMode == (Data[47] | Data[48] << 8));
    const size_t N = Size > 49 ? Data[49] : 0;
    if (N == 0 || Size < 50 + N) {
        Check(!Read->Palette);
    } else {
        Check(Read->Palette.has_value());
        Check(*Read->Palette == Bytes.substr(50, std::min<size_t>(N, AppPaletteSize)));
    }

    TApplication& App = Program();
    App.SetCurrentPalette(StandardAppPalette(apColor));
    ApplyConfig(*Read);
    Check(SameSettings(DisplaySettings, Read->Settings));
    Check(App.CurrentPalette() == (Read->Palette ? *Read->Palette : StandardAppPalette(apColor)));

    TMemoryStream Out;
    WriteConfig(Out, Read->Settings, App.CurrentPalette());
    Out.Seek(0);
    const auto Again = ReadConfig(Out);
    Check(Again && SameSettings(Again->Settings, Read->Settings));
    Check(Again->Palette.value_or(std::string()) == App.CurrentPalette());
    return 0;
}
