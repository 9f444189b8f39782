#include "catalog/disk_log.h"

#include <algorithm>
#include <cstring>

#include "catalog/log_file.h"
#include "platform/core/stream_types.h"

const TStreamRec TDiskLog::RDiskLog{StreamType::DiskLog, "TDiskLog", &LoadDiskLogObject};

void TDiskLog::Store(TStream& S) const {
    S.WriteStr(LogSignature);
    // Each text goes out at full width whatever its length, so the head is always 80 + 13 + 3 + 4
    // = 100 bytes.
    S.Write(LogName.Bytes.data(), LogName.Width);
    S.Write(VolumeLabel.Bytes.data(), VolumeLabel.Width);
    S.Write(Drive.Bytes.data(), Drive.Width);
    S.Write(Reserved.data(), Reserved.size());
    TEntryCollection::Put(S, Root);
}

void TDiskLog::SetNote(const TLogEntry& Entry, std::string_view Text) {
    if (!Holds(Entry)) return;
    // The entry was made in the arena as a mutable object; the catalogue hands out
    // const views of its tree so that nothing else changes it.
    auto& Own = const_cast<TLogEntry&>(Entry);
    const size_t Len = std::min(Text.size(), TLogEntry::MaxNoteLength);
    if (Len == 0) {
        Own.NoteText = nullptr;
        return;
    }
    auto* Note = static_cast<uint8_t*>(Storage.Allocate(Len + 1, 1));
    Note[0] = uint8_t(Len);
    std::memcpy(Note + 1, Text.data(), Len);
    Own.NoteText = Note;
}

void RegisterCatalogTypes() {
    RegisterType(TDiskLog::RDiskLog);
    RegisterType(TLogEntry::RLogEntry);
}
