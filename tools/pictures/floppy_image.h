// A 1.44 MB FAT12 floppy image made from a description of its files, the way DOS's
// FORMAT and COPY would have left it: boot sector, two FATs, a root directory with the
// volume label first, then each directory's entries in the order given ("." and ".."
// first below the root), every file and directory with clusters of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TDosStamp {
    int Year = 1994, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

struct TFloppyEntry {
    std::string Name;  // an 8.3 name as DOS stores it ("README.TXT", "DOS")
    uint8_t Attr = 0x20;
    TDosStamp Stamp;
    uint32_t Size = 0;                   // files
    std::vector<TFloppyEntry> Children;  // directories (Attr 0x10)
};

// The bytes of the image; throws std::runtime_error when the files do not fit.
std::vector<uint8_t> MakeFloppyImage(const std::string& Label, const std::vector<TFloppyEntry>& Root);
