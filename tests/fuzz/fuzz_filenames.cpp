// What a user types into the file dialog's name line, through the rules that turn it
// into a full name and a listing: any bytes give a sound answer, never a crash, and a
// listing always comes in the dialog's order with DOS names only.
// Input: typed text, then optionally "\n" and a wildcard.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "host/drives.h"
#include "platform/file_dialog/file_listing.h"

namespace {
void MakeDrive() {
    static bool Done = false;
    if (Done) return;
    Done = true;
    auto Root = std::filesystem::temp_directory_path() / "beltrix-fuzz-filenames";
    std::filesystem::create_directories(Root / "SUB" / "DEEP");
    std::ofstream(Root / "A.LOG") << "a";
    std::ofstream(Root / "SUB" / "B.LOG") << "b";
    SetDriveTable("C=" + Root.string());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    MakeDrive();
    std::string_view In(reinterpret_cast<const char*>(Data), Size);
    if (In.size() > 300) return 0;
    std::string_view Typed = In, WildCard = "*.LOG";
    if (auto Nl = In.find('\n'); Nl != std::string_view::npos) {
        Typed = In.substr(0, Nl);
        WildCard = In.substr(Nl + 1);
    }
    std::string Full = CompleteFileName(Typed, "C:\\SUB\\", WildCard);
    if (IsWild(Full)) {
        auto Listing = ReadFileListing(Full);
        const TFileCollection& L = *Listing.Items;
        for (int I = 0; I < L.Count(); ++I) {
            if (L.ItemAt(I)->Name.empty() || L.ItemAt(I)->Name.size() > 12) __builtin_trap();
            if (I > 0 && L.Compare(L.At(I - 1), L.At(I)) >= 0) __builtin_trap();
        }
    } else if (!IsDirectoryName(Full)) {
        (void)ValidFileName(Full);
    }
    return 0;
}
