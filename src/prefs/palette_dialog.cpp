#include "prefs/palette_dialog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "common/commands.h"
#include "host/dos_names.h"
#include "host/dos_path.h"
#include "host/program_files.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/history_store.h"
#include "platform/file_dialog/file_input_line.h"
#include "platform/program/message_box.h"
#include "platform/program/program.h"
#include "prefs/detail/app_palette.h"
#include "prefs/detail/plain_file.h"

namespace {

// Reads up to Bytes.size() bytes of a file; none when it cannot be opened or read.
std::optional<size_t> ReadPaletteFile(const std::string& Name, std::span<uint8_t> Bytes) {
    TPlainFile F(Name, StreamMode::OpenRead);
    if (F.Status != stOk) return std::nullopt;
    const size_t Got = F.ReadUpTo(Bytes);
    if (F.Status != stOk) return std::nullopt;
    return Got;
}

}  // namespace

std::vector<std::string> PaletteNamesIn(std::string_view Folder) {
    std::vector<std::string> Names;
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(std::filesystem::path(Folder), Ec)) {
        const std::string Name = DosUpcase(E.path().filename().string());
        if (E.is_regular_file(Ec) && FSplit(Name).Ext == ".PAL" && IsValidShortName(Name)) Names.push_back(Name);
    }
    std::sort(Names.begin(), Names.end());
    return Names;
}

std::string TPaletteDialog::ShippedPalettesFolder() { return ProgramFiles().Palettes; }

TPaletteDialog::TPaletteDialog(std::string AShipped)
    : TFileDialog("*.PAL", "Select Color", "~P~alette Name", fdOpenButton, PaletteHistory),
      SavedPalette(PaletteInUse()),
      Shipped(std::move(AShipped)) {
    Insert(std::make_unique<TButton>(TRect(35, 10, 46, 12), "Pre~v~iew", cmPreview, bfNormal));
    // The new button took the focus; back to the first control, the name line.
    SelectNext(false);
}

void TPaletteDialog::HandleEvent(TEvent& Event) {
    if (Event.What == evCommand && Event.Message.Command == cmPreview) LoadPalette();
    TFileDialog::HandleEvent(Event);
    if (Event.What == evCommand && Event.Message.Command == cmPreview) ClearEvent(Event);
}

bool TPaletteDialog::Valid(uint16_t Command) {
    const bool Result = TFileDialog::Valid(Command);
    // Open, and a double click on the file list (which arrives as cmOK), load only a
    // name the file dialog accepts: a wildcard or a directory lists the files there
    // instead of failing to load them.
    if ((Command == cmFileOpen || Command == cmOK) && Result) LoadPalette();
    if (Command == cmCancel) UsePalette(SavedPalette);
    return Result;
}

std::string TPaletteDialog::ShippedFile() const {
    const std::string Typed = FileName ? FileName->Text() : std::string();
    if (Shipped.empty() || Typed.find_first_of(":\\") != std::string::npos) return {};
    const TPathParts Parts = FSplit(GetFileName());
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(std::filesystem::path(Shipped), Ec))
        if (DosUpcase(E.path().filename().string()) == Parts.Name + Parts.Ext) return E.path().string();
    return {};
}

bool TPaletteDialog::LoadPalette() {
    const std::string Name = GetFileName();
    std::array<uint8_t, MaxPaletteFile> Bytes{};
    std::optional<size_t> Got;
    if (PathExists(Name))
        Got = ReadPaletteFile(Name, Bytes);
    else if (const std::string Host = ShippedFile(); !Host.empty())
        Got = ReadPaletteFile(Host, Bytes);
    if (!Got) {
        MessageBox("Unable to load " + Name, mfError | mfOKButton);
        return false;
    }
    Palette.assign(reinterpret_cast<const char*>(Bytes.data()), *Got);
    UsePalette(Palette);
    return true;
}

void OfferShippedPalettes(std::string_view Folder) {
    const auto Names = PaletteNamesIn(Folder);
    // Each goes to the top of the list: in reverse, so that they show in name order.
    for (auto It = Names.rbegin(); It != Names.rend(); ++It) {
        bool Held = false;
        for (int I = 0; I < HistoryCount(TPaletteDialog::PaletteHistory); ++I)
            Held = Held || HistoryStr(TPaletteDialog::PaletteHistory, I) == *It;
        if (!Held) HistoryAdd(TPaletteDialog::PaletteHistory, *It);
    }
}

void RunColors() {
    TProgram* App = TProgram::Application;
    if (!App) return;
    auto Dialog = std::make_unique<TPaletteDialog>();
    OfferShippedPalettes(Dialog->Shipped);
    App->ExecuteDialog(std::move(Dialog), nullptr);
}
