// One catalogued disk: who the disk is and its whole entry tree.
//
// A TDiskLog comes from a scan of a drive (TDiskLog(Drive), drive_scan.cpp) or from a
// log file (log_file.h). Its tree of entries never changes afterwards; LogName is set
// when the catalogue is saved, and the user's notes on its entries change (SetNote;
// the disk's own note: entry_notes.h). Every entry, collection and note lives in the
// catalogue's arena, so releasing the TDiskLog releases the whole tree at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalog/catalog_arena.h"
#include "catalog/fixed_text.h"
#include "catalog/log_entry.h"
#include "catalog/real_names.h"
#include "platform/core/streams.h"

struct TScanSettings;

class TDiskLog : public TStreamable {
public:
    static const TStreamRec RDiskLog;

    TFixedText<79> LogName;      // full path of the log file this catalogue belongs to
    TFixedText<12> VolumeLabel;  // the label without its dot, or "NOLABEL"
    TFixedText<2> Drive;         // letter and ":"
    std::array<uint8_t, 4> Reserved{};
    const TEntryCollection* Root = nullptr;  // none when the root has no entries
    // What the log cannot hold (real_names.h): filled by a scan, or from the companion
    // file when a log is read with it (log_with_names.h); never part of the log itself.
    TRealNames RealNames;

    // An empty catalogue: texts empty, every position zero, no Root.
    TDiskLog() = default;
    // Scans the drive with the given letter: the whole tree, the volume label, and the
    // proposed LogName (the label's first 8 characters + ".LOG" in the current
    // directory). Throws TDriveUnreadable (drive_scan.h) when the root directory cannot
    // be listed, and TScanFailure when a folder cannot be opened for want of file handles.
    explicit TDiskLog(char ADrive);
    // The same, with the scan's settings (workers, an observer): drive_scan.h.
    TDiskLog(char ADrive, const TScanSettings& Settings);
    TDiskLog(const TDiskLog&) = delete;
    TDiskLog& operator=(const TDiskLog&) = delete;

    // Where the tree lives; builders of a catalogue place it here.
    TCatalogArena& Arena() { return Storage; }
    // True when Entry lies in this catalogue's arena (it is one of its entries, or was
    // one before its collection was made anew).
    bool Holds(const TLogEntry& Entry) const { return Storage.Holds(&Entry); }
    // Gives Entry, one of this catalogue's entries, the note Text cut to MaxNoteLength
    // characters; an empty text removes the note. The old text stays in the arena until
    // the catalogue goes. Nothing happens for an entry the catalogue does not hold.
    void SetNote(const TLogEntry& Entry, std::string_view Text);

    // Bytes the catalogue takes: this object and every block of its arena.
    size_t MemoryUsed() const { return sizeof(*this) + Storage.BytesReserved(); }

    const TStreamRec* StreamRec() const override { return &RDiskLog; }
    // The signature, the 80, 13, 3 and 4 bytes of the head as they stand, then Root.
    void Store(TStream& S) const override;

private:
    TCatalogArena Storage;
};

// Registers the catalogue's stream types: RDiskLog (4600) and RLogEntry (4601).
void RegisterCatalogTypes();
