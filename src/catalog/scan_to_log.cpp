/*
 * Scans a drive straight into a log file, so the catalogue is not built in memory first.
 * WriteLogThrough supplies the descriptor, ScanTree feeds the entries to the stream writer, and
 * real names gather in a spool on the side. Only when the log is written are its length, digest
 * and entry count known, and the companion is then saved with them.
 */
#include "catalog/scan_to_log.h"

#include <new>

#include "catalog/companion_spool.h"
#include "catalog/disk_log.h"
#include "catalog/log_stream_writer.h"
#include "host/dos_types.h"
#include "host/new_file.h"

namespace {

// The caller's observer, told all; an entry left out for want of memory then ends the
// scan, as the log written so far cannot do without it.
class TWholeOrNothing : public TScanObserver {
public:
    explicit TWholeOrNothing(TScanObserver* AOther) : Other(AOther) {}
    void DirectoryCut(std::string_view DosPath, size_t Entries, size_t Kept) override {
        if (Other) Other->DirectoryCut(DosPath, Entries, Kept);
    }
    void TooDeep(std::string_view DosPath) override {
        if (Other) Other->TooDeep(DosPath);
    }
    void NoMemory(std::string_view DosPath) override {
        // The caller's observer is told before the throw, since nothing after it runs.
        if (Other) Other->NoMemory(DosPath);
        throw std::bad_alloc();
    }
    void DirectoryRead(std::string_view DosPath, const TScanCounts& Counts) override {
        if (Other) Other->DirectoryRead(DosPath, Counts);
    }
    void ScanEnded(const TScanCounts& Counts) override {
        if (Other) Other->ScanEnded(Counts);
    }

private:
    TScanObserver* Other;
};

}  // namespace

TCatalogSaveResult ScanDriveToLog(char Drive, std::string_view FileName, TLogReplace Replace,
                                  const TScanSettings& Settings, const std::function<std::string()>& LogName) {
    TCatalogSaveResult R;
    R.Log = ResolveLogTarget(FileName);
    if (!R.Log) return R;
    const std::string Target = R.Log.HostPath;
    TCompanionSpool Names(DirectoryOf(Target));
    TWholeOrNothing Observer(Settings.Observer);
    // A copy, so the caller's settings keep their own observer; the two pointers set here lead to
    // locals that outlive the scan.
    TScanSettings Scan = Settings;
    Scan.Names = Settings.RealNames ? &Names : nullptr;
    Scan.Observer = &Observer;
    uint32_t Entries = 0;
    TContentHash Written;
    R.Log = WriteLogThrough(
        Target, Replace,
        [&](int Fd) {
            TLogStreamWriter Writer(Fd);
            bool Listed = false;
            ScanTree(std::string(1, Drive) + ":\\", faAnyFile, Writer, Scan, &Listed);
            // Thrown before Finish, so a drive that could not be listed does not end up as an
            // empty catalogue.
            if (!Listed) throw TDriveUnreadable(Drive);
            TDiskLog Head;
            NameScannedDisk(Head, Drive);
            // The name is asked for only after the scan has succeeded.
            if (LogName) Head.LogName.Assign(LogName());
            Entries = Writer.Entries();
            return Writer.Finish(Head);
        },
        &Written);
    if (!R.Log) return R;
    const TLogFingerprint Print{Written.Length(), Written.Digest(), Entries};
    SaveCompanion(R, !Scan.Names || Names.Empty(),
                  Names.End() > Entries ? "the real names do not fit the catalogue" : "",
                  [&](int Fd) { return Names.WriteTo(Fd, Print); });
    return R;
}
