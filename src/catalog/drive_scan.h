// Reading a drive into a catalogue (TDiskLog(Drive) runs these): the tree depth first,
// each entry before the contents of its directory, every directory in the order the
// host's file search returns it; nothing sorted, counted or summed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "catalog/catalog_sink.h"
#include "catalog/real_names.h"

// How far a scan has come: the directories (the one being read included) and the
// other entries catalogued so far.
struct TScanCounts {
    uint64_t Folders = 0;
    uint64_t Files = 0;
};

// Told of a scan's progress and of what it could not take whole; called on the
// scanning thread, between directories. Paths are DOS paths ("C:\" or "C:\DOS") in
// code page 437.
class TScanObserver {
public:
    virtual ~TScanObserver() = default;
    // The directory DosPath held Entries entries, more than a collection takes: only its
    // first Kept are catalogued.
    virtual void DirectoryCut(std::string_view DosPath, size_t Entries, size_t Kept) = 0;
    // The directory DosPath is catalogued without its contents: a search of it would
    // pass the 255 characters of a DOS path. Told once for each such directory.
    virtual void TooDeep(std::string_view /*DosPath*/) {}
    // An entry of the directory DosPath was left out, with everything below it, for
    // want of memory: the catalogue is not whole.
    virtual void NoMemory(std::string_view /*DosPath*/) {}
    // The directory DosPath is being read; Counts include it. Called once a directory,
    // so it must be cheap; it may throw TScanAbandoned to end the scan.
    virtual void DirectoryRead(std::string_view /*DosPath*/, const TScanCounts& /*Counts*/) {}
    // The scan is through: Counts are the whole catalogue's.
    virtual void ScanEnded(const TScanCounts& /*Counts*/) {}
};

// "1,204 folders, 18,331 files": the counts as the progress of a scan shows them.
std::string ScanCountsText(const TScanCounts& Counts);

// Thrown by an observer to give up a scan: the scan ends at once, its threads and
// handles are released, and nothing of the catalogue remains.
class TScanAbandoned : public std::runtime_error {
public:
    TScanAbandoned() : std::runtime_error("scan abandoned") {}
};

// A directory of a directory drive could not be opened for want of a file descriptor
// (too many open in the process, EMFILE, or in the system, ENFILE), even once the
// scan's reads ahead let go of theirs: the scan ends with this rather than give a
// catalogue that shows the directory empty. A directory that cannot be read for any
// other reason (no permission) is catalogued without contents.
class TScanFailure : public std::runtime_error {
public:
    TScanFailure(std::string ADosPath, int AError)
        : std::runtime_error("cannot open " + ADosPath), DosPath(std::move(ADosPath)), Error(AError) {}
    std::string DosPath;  // "C:\" or "C:\DOS", in code page 437
    int Error;            // the errno
};

struct TScanSettings {
    // Worker threads that read a directory drive ahead of the scan (0: the scanning
    // thread alone; below 0: DefaultScanWorkers()). Image drives are read by the
    // scanning thread alone.
    int Workers = -1;
    TScanObserver* Observer = nullptr;
    // Where ScanTree records each entry's real name and size in full (real_names.h);
    // none: nowhere. TDiskLog(Drive, Settings) records into its RealNames unless
    // RealNames is false.
    TNameRecorder* Names = nullptr;
    bool RealNames = true;
};

// The entries of the directory Path ("C:\" or "C:\DOS") with everything below them,
// searched with AttrMask at every level; none when the directory yields no entries.
// Listed, when given, says whether Path itself could be listed: false when its search
// failed from the start (an unreadable directory or disk), true when it was read, even
// empty. A subdirectory that cannot be listed is an entry without contents.
// Names beginning with "." are left out. A directory keeps its first
// MaxCollectionSize entries. A directory whose search path would pass 255 characters
// is catalogued without its contents, as its path could not be searched or queried.
// The whole tree of a directory drive is read ahead by worker threads, which end
// before ScanTree returns; the catalogue is the same for any number of them. Image
// drives are read directory by directory, each found by the first cluster its entry
// holds (host/image_tree.h). Throws TScanFailure (a directory drive only) as that says.
// The result is the root collection the sink's EndDirectory gives (none from a writer).
const TEntryCollection* ScanTree(std::string_view Path, uint8_t AttrMask, TCatalogSink& Builder,
                                 const TScanSettings& Settings = {}, bool* Listed = nullptr);

// Thrown by the scan of a drive (TDiskLog(Drive)) whose root directory cannot be listed
// at all: there is no catalogue of such a drive, rather than one of an empty disk.
class TDriveUnreadable : public std::runtime_error {
public:
    // what(): "the root directory of D: cannot be read (/host/path)".
    explicit TDriveUnreadable(char ADrive);
    char Drive;
};

// The drive's label as its label entry names it, without the dot; "NOLABEL" when the
// drive has none or it cannot be read.
std::string GetVolumeLabel(char Drive);

class TDiskLog;
// What a scan of Drive gives the catalogue besides its tree, once the tree is read: the
// volume label, the proposed LogName, the Drive.
void NameScannedDisk(TDiskLog& Disk, char Drive);

// The log name the scan proposes for a label: its first 8 characters + ".LOG" as a
// full path against the current drive and directory, cut to 79 characters, every
// space turned into "_".
std::string DefaultLogName(std::string_view VolumeLabel);
