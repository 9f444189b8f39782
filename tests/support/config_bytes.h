// Configuration files assembled byte by byte from the file's layout table, so tests
// compare what the program writes and feed what it reads without going through the
// code under test.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TConfigWords {
    uint16_t ShowHidden = 0, SortKey = 0, SortDescending = 0, UpperCase = 0, ColumnFlags = 0x00FF, ScreenMode = 0;
};

// The 25 bytes at offset 24: mask length, 12 mask characters (0 after the mask),
// then the six words least significant byte first.
inline std::string ConfigBlock(std::string_view Mask, const TConfigWords& W) {
    std::string B(1, static_cast<char>(Mask.size()));
    B += Mask;
    B.resize(13, '\0');
    for (uint16_t V : {W.ShowHidden, W.SortKey, W.SortDescending, W.UpperCase, W.ColumnFlags, W.ScreenMode}) {
        B += static_cast<char>(V & 0xFF);
        B += static_cast<char>(V >> 8);
    }
    return B;
}

// Signature, settings block, palette length byte N and the N palette bytes.
inline std::string ConfigFileBytes(std::string_view Mask, const TConfigWords& W, std::string_view Palette) {
    std::string F = "KPLW Configuration File";
    F += '\x1A';
    F += ConfigBlock(Mask, W);
    F += static_cast<char>(Palette.size());
    F += Palette;
    return F;
}
