// Reading a drive into a catalogue (TDiskLog(Drive) runs these): the tree depth first,
// each entry before the contents of its directory, every directory in the order the
// host's file search returns it; nothing sorted, counted or summed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/catalog_builder.h"

// The entries of the directory Path ("C:\" or "C:\DOS") with everything below them,
// searched with AttrMask at every level; none when the directory yields no entries.
// Names beginning with "." are left out. A directory keeps its first
// MaxCollectionSize entries. A directory whose search path would pass 255 characters
// is catalogued without its contents, as its path could not be searched or queried.
const TEntryCollection* ScanTree(std::string_view Path, uint8_t AttrMask, TCatalogBuilder& Builder);

// The drive's label as its label entry names it, without the dot; "NOLABEL" when the
// drive has none or it cannot be read.
std::string GetVolumeLabel(char Drive);

// The log name the scan proposes for a label: its first 8 characters + ".LOG" as a
// full path against the current drive and directory, cut to 79 characters, every
// space turned into "_".
std::string DefaultLogName(std::string_view VolumeLabel);
