/*
 * Defines how a catalogue is written to a stream and registers the stream types that takes.
 */
#include "catalog/disk_log.h"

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

void RegisterCatalogTypes() {
    RegisterType(TDiskLog::RDiskLog);
    RegisterType(TLogEntry::RLogEntry);
}
