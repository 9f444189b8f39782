#include "prefs/config_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "host/code_page.h"
#include "host/program_files.h"
#include "host/system.h"
#include "platform/core/streams.h"
#include "platform/program/message_box.h"
#include "platform/views/palettes.h"
#include "prefs/detail/app_palette.h"
#include "prefs/detail/plain_file.h"
#include "prefs/detail/whole_file.h"

namespace {

using TBlock = std::array<uint8_t, ConfigBlockSize>;

void PutWord(uint8_t* At, uint16_t V) {
    At[0] = static_cast<uint8_t>(V & 0xFF);
    At[1] = static_cast<uint8_t>(V >> 8);
}
uint16_t GetWord(const uint8_t* At) { return static_cast<uint16_t>(At[0] | (At[1] << 8)); }

// The block as the file holds it: mask length and 12 characters, then the six words.
TBlock BlockOf(const TDisplaySettings& S) {
    TBlock B{};
    B[0] = S.FileMask.Length;
    std::memcpy(&B[1], S.FileMask.Chars, TMaskText::MaxLength);
    uint8_t* W = &B[1 + TMaskText::MaxLength];
    for (uint16_t V : {S.ShowHidden, S.SortKey, S.SortDescending, S.UpperCase, S.ColumnFlags, S.ScreenMode}) {
        PutWord(W, V);
        W += 2;
    }
    return B;
}

TDisplaySettings SettingsOf(const TBlock& B) {
    TDisplaySettings S;
    // The characters are kept as stored, also those past the length; only a length
    // that would reach past them is brought back to the field's size.
    S.FileMask.Length = std::min<uint8_t>(B[0], TMaskText::MaxLength);
    std::memcpy(S.FileMask.Chars, &B[1], TMaskText::MaxLength);
    auto Word = [&](int I) { return GetWord(&B[1 + TMaskText::MaxLength + 2 * I]); };
    S.ShowHidden = Word(0);
    S.SortKey = Word(1);
    S.SortDescending = Word(2);
    S.UpperCase = Word(3);
    S.ColumnFlags = Word(4);
    S.ScreenMode = Word(5);
    return S;
}

// An error box's text with the path of the file it is about on a line of its own,
// the home folder written as "~".
std::string NamingTheFile(std::string Text, std::string_view FileName) {
    std::string Path(FileName);
    const std::string Home = GetEnv("HOME");
    if (Home.size() > 1 && Path.size() > Home.size() && Path.compare(0, Home.size(), Home) == 0 &&
        Path[Home.size()] == '/')
        Path = "~" + Path.substr(Home.size());
    if (Path.empty()) Path = "(no home folder: set HOME)";
    return Text + "\n" + Utf8ToCp437Lossy(Path);
}

}  // namespace

TConfigPlace UserConfigPlace() { return {UserConfigFile(), ProgramFiles().DefaultConfigs, true}; }

void WriteConfig(TStream& S, const TDisplaySettings& Settings, std::string_view Palette) {
    S.Write(ConfigSignature.data(), ConfigSignature.size());
    const TBlock B = BlockOf(Settings);
    S.Write(B.data(), B.size());
    S.WriteStr(Palette);
}

std::optional<TConfigContents> ReadConfig(TStream& S) {
    // A short read delivers zeros and leaves the stream in error, so every later read
    // of it delivers zeros too.
    std::array<char, ConfigSignature.size()> Signature{};
    S.Read(Signature.data(), Signature.size());
    if (S.Status != stOk || std::string_view(Signature.data(), Signature.size()) != ConfigSignature) return {};
    TBlock B{};
    S.Read(B.data(), B.size());
    if (S.Status != stOk) return {};  // ends inside the settings block

    TConfigContents C{SettingsOf(B), std::nullopt};
    const uint8_t N = S.ReadByte();
    if (S.Status != stOk || N == 0) return C;
    std::string Palette(N, '\0');
    S.Read(Palette.data(), Palette.size());
    if (S.Status != stOk) return C;  // ends inside the palette: the palette in use stays
    Palette.resize(std::min<size_t>(Palette.size(), AppPaletteSize));
    C.Palette = std::move(Palette);
    return C;
}

void ApplyConfig(const TConfigContents& Contents) {
    DisplaySettings = Contents.Settings;
    HiddenAttrMask = DisplaySettings.ShowHidden ? HiddenAttrsShown : HiddenAttrsDefault;
    if (Contents.Palette) UsePalette(*Contents.Palette);
}

int SaveConfig(std::string_view FileName, std::string_view CannotSaveText) {
    TMemoryStream Contents;
    WriteConfig(Contents, DisplaySettings, PaletteInUse());
    const int Status = SaveWholeFile(FileName, Contents.Bytes());
    if (Status != stOk)
        MessageBox(NamingTheFile(FormatStrList(CannotSaveText, {Status}), FileName), mfError | mfOKButton);
    return Status;
}

int SaveConfig(const TConfigPlace& Place, std::string_view CannotSaveText) {
    if (Place.MakeFolders && !Place.File.empty() && MakeFoldersFor(Place.File) != 0) {
        MessageBox(NamingTheFile(FormatStrList(CannotSaveText, {int(stInitError)}), Place.File), mfError | mfOKButton);
        return stInitError;
    }
    return SaveConfig(Place.File, CannotSaveText);
}

ConfigLoad LoadConfig(std::string_view FileName, std::string_view BadFileText) {
    std::optional<TConfigContents> Contents;
    {
        TPlainFile F(FileName, StreamMode::OpenRead);
        if (F.Status != stOk) return ConfigLoad::NoFile;
        Contents = ReadConfig(F);
    }
    if (!Contents) {
        MessageBox(NamingTheFile(std::string(BadFileText), FileName), mfError | mfOKButton);
        return ConfigLoad::Refused;
    }
    ApplyConfig(*Contents);
    return ConfigLoad::Loaded;
}

ConfigLoad LoadConfig(const TConfigPlace& Place, std::string_view BadFileText) {
    std::error_code Ec;
    if (!Place.File.empty()) {
        const ConfigLoad Result = LoadConfig(Place.File, BadFileText);
        // A file of the user's that cannot be read is theirs all the same: the
        // defaults stand in only for a file that is not there.
        if (Result != ConfigLoad::NoFile || std::filesystem::exists(Place.File, Ec)) return Result;
    }
    for (const std::string& Default : Place.Defaults)
        if (const ConfigLoad Result = LoadConfig(Default, BadFileText); Result != ConfigLoad::NoFile) return Result;
    return ConfigLoad::NoFile;
}
