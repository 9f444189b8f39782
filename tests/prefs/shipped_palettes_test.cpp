// The palette files that come with the program, as the build puts them beside it: whole
// palettes whose text can be read and whose states can be told apart in the windows
// and dialogs the program shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/views/palettes.h"
#include "support/files.h"

namespace {

std::string PaletteFile(const char* Name) {
    return FileText(std::filesystem::path(BELTRIX_EXE).parent_path() / "palettes" / Name);
}

// Entries (1-based) that carry text: the menus and status line, the browser and search
// windows (first window band) and the dialogs (first dialog band).
constexpr int TextEntries[] = {
    2,  4,  5,  7,       // menu normal, shortcut, selected, selected shortcut
    9,  10, 13, 14, 15,  // frame title, icons and tree's current directory, text, selected line, folded directory
    33, 37, 38, 39, 40,  // frame title, static text, label, focused label, label shortcut
    41, 42, 43, 45,      // button normal, default, focused, shortcut
    47, 48, 49, 50, 51,  // cluster normal, focused, shortcut; input line, its selected text
    57, 58, 59, 61,      // list normal, focused, current while unfocused; information pane
};
// Pairs of entries the user must tell apart where they stand side by side.
constexpr std::pair<int, int> StatePairs[] = {
    {2, 5},   {4, 2},   {7, 5},              // menu item and the selected one; shortcuts
    {13, 14}, {13, 15}, {13, 10},            // window text, selected line, folded and current directory
    {38, 39}, {40, 38}, {47, 48}, {49, 47},  // labels and clusters, focused and shortcut
    {41, 42}, {41, 43}, {42, 43}, {45, 41},  // buttons
    {57, 58}, {57, 59}, {58, 59},            // list items
};

uint8_t At(const std::string& P, int Entry) { return static_cast<uint8_t>(P[Entry - 1]); }

TEST(ShippedPalettes, AreWholeReadableAndTellEveryStateApart) {
    for (const char* Name : {"midnight.pal", "paper.pal"}) {
        SCOPED_TRACE(Name);
        const std::string P = PaletteFile(Name);
        ASSERT_EQ(P.size(), static_cast<size_t>(AppPaletteSize));
        for (int E : TextEntries) {
            // Text in a shade of its own ground (white or light gray on light gray, black
            // or dark gray on black) cannot be read.
            const uint8_t A = At(P, E);
            EXPECT_NE(A & 0x07, (A >> 4) & 0x07) << "entry " << E;
        }
        for (auto [X, Y] : StatePairs) EXPECT_NE(At(P, X), At(P, Y)) << "entries " << X << " and " << Y;
    }
}

}  // namespace
