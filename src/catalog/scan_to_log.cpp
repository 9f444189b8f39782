#include "catalog/scan_to_log.h"

#include "catalog/disk_log.h"
#include "catalog/log_stream_writer.h"
#include "host/dos_types.h"

TLogSaveResult ScanDriveToLog(char Drive, std::string_view FileName, TLogReplace Replace, const TScanSettings& Settings,
                              const std::function<std::string()>& LogName) {
    return WriteLogThrough(FileName, Replace, [&](int Fd) {
        TLogStreamWriter Writer(Fd);
        bool Listed = false;
        ScanTree(std::string(1, Drive) + ":\\", faAnyFile, Writer, Settings, &Listed);
        if (!Listed) throw TDriveUnreadable(Drive);
        TDiskLog Head;
        NameScannedDisk(Head, Drive);
        if (LogName) Head.LogName.Assign(LogName());
        return Writer.Finish(Head);
    });
}
