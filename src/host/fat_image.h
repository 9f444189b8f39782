#pragma once
// Read-only reader of FAT12, FAT16 and FAT32 volumes in a disk image or block device.
//
// Every read is bounds-checked against the image; every cluster chain is walked with a
// step limit and range checks, so a damaged image (cut short, chains that loop or point
// outside, a garbage boot sector) fails the operation and never hangs or reads outside.
// The FAT is read in blocks as chains need it, a few blocks kept, so a volume with a
// huge FAT costs no more memory than a small one.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Where the bytes of a volume come from.
class TByteSource {
public:
    virtual ~TByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly Out.size() bytes at Offset; false on any failure or short read.
    virtual bool ReadAt(uint64_t Offset, uint8_t* Out, size_t Length) = 0;
};

// A read error of the medium (EIO, no medium) of a source opened for a Drive letter is
// reported through ReportCriticalError (host/critical_error.h), which may ask for the
// read again; with Drive 0 it fails at once. Only a regular file or a block device
// opens; anything else (a fifo is never waited on) gives none. None leaves errno
// saying why.
std::unique_ptr<TByteSource> OpenFileSource(const std::string& HostPath, char Drive = 0);
std::unique_ptr<TByteSource> MemorySource(std::vector<uint8_t> Bytes);

struct TFatEntry {
    // "NAME.EXT" or "NAME" as stored, except that "\" and "/" (which no path could hold)
    // read as "_"; a label as stored (11 characters at most).
    std::string Name;
    uint8_t Attr = 0;
    uint32_t Time = 0;          // packed modification date and time as stored
    uint32_t Size = 0;          // as stored (callers may clamp)
    uint32_t FirstCluster = 0;  // 0 for an empty file, or the root in ".."
    // The name as the disk has it beyond the 8.3 name, UTF-8 (fat_long_name.h): the
    // VFAT long name, or the name its case bits give; empty when neither is there.
    std::string LongName;
};

class TFatImage {
public:
    enum class Kind { Fat12, Fat16, Fat32 };

    // None when the boot sector does not describe a FAT volume that fits the rules.
    // A first sector holding a partition table opens the first FAT partition.
    static std::unique_ptr<TFatImage> Open(std::unique_ptr<TByteSource> Source);
    // Whether the source starts with a FAT boot sector (or a partition table whose first
    // FAT partition does), judged from that sector alone: an image cut short after it
    // still counts, a text file or garbage does not.
    static bool HasBootSector(TByteSource& Source);

    Kind Type() const { return FatKind; }
    uint32_t ClusterCount() const { return Clusters; }

    // The entries of a directory in on-disk order, deleted and long-name entries left
    // out (the long names go to the short entries they belong to), volume labels included. FirstCluster 0 is the root. None on damage; a chain
    // that loops ends where it comes back, keeping the entries read before.
    std::optional<std::vector<TFatEntry>> ReadDirectory(uint32_t FirstCluster);

    // A walk of the whole tree (a drive scan) reads every directory once.
    // 1. BeginWalk starts with nothing read; EndWalk forgets it all.
    // 2. Between them, ReadWalkDirectory reads a directory as ReadDirectory does and
    //    takes its clusters. It gives none for a directory this walk already read
    //    (under whatever name or path: the root alone may be read again) or whose first
    //    cluster another directory took, and it ends a chain before a cluster that
    //    another directory took. Outside a walk it is ReadDirectory.
    // So entries that fan out onto shared clusters, or repeat a name, cost one read per
    // cluster, and the work of a walk is bounded by what the image holds.
    void BeginWalk();
    void EndWalk();
    std::optional<std::vector<TFatEntry>> ReadWalkDirectory(uint32_t FirstCluster);

    // The directory that the upper-case components name (empty: the root), names matched
    // without regard to case; none when a component is missing, not a directory, or
    // leads back to the root or to a directory above it on the path (a damaged image
    // would otherwise make that path endless).
    std::optional<uint32_t> FindDirectory(const std::vector<std::string>& Components);
    // The first cluster of every directory along Components, by the same rules.
    std::optional<std::vector<uint32_t>> FindDirectoryPath(const std::vector<std::string>& Components);
    // Whether a subdirectory entry's cluster leads back onto a path whose directories
    // have PathClusters (the root's left out): to the root or to one of them.
    bool LeadsBack(uint32_t Cluster, const std::vector<uint32_t>& PathClusters) const;
    // The contents of a file, at most Size bytes; none on damage.
    std::optional<std::vector<uint8_t>> ReadFile(uint32_t FirstCluster, uint32_t Size);
    // The root's volume-label entry, trailing spaces removed; none when absent.
    std::optional<std::string> VolumeLabel();

private:
    struct TGeometry;
    TFatImage() = default;
    static std::optional<TGeometry> ParseBootSector(const uint8_t* Sector);
    bool Init(std::unique_ptr<TByteSource> Source, uint64_t Base);
    std::optional<std::vector<TFatEntry>> ReadDirectoryFor(uint32_t FirstCluster, bool InWalk);
    // Length bytes of the first FAT at Offset, from the block cache; null when the FAT or
    // the image ends before them or the read fails.
    const uint8_t* FatBytes(uint64_t Offset, size_t Length);
    std::optional<uint32_t> NextCluster(uint32_t Cluster);
    // Cluster numbers of a chain, at most MaxClusters; none when it breaks or loops.
    std::optional<std::vector<uint32_t>> Chain(uint32_t First, uint32_t MaxClusters);
    bool ReadCluster(uint32_t Cluster, uint8_t* Out);

    std::unique_ptr<TByteSource> Image;
    uint64_t VolumeOffset = 0;  // byte offset of the volume in the source
    Kind FatKind = Kind::Fat12;
    uint32_t BytesPerSector = 0;
    uint32_t SectorsPerCluster = 0;
    uint32_t BytesPerCluster = 0;
    uint64_t FatOffset = 0;
    uint64_t FatLength = 0;   // of the first FAT, as far as it describes clusters and the image holds it
    uint64_t RootOffset = 0;  // FAT12/16: the fixed root directory
    uint32_t RootEntries = 0;
    uint32_t RootCluster = 0;  // FAT32
    uint64_t DataOffset = 0;
    uint32_t Clusters = 0;

    static constexpr uint32_t kFatBlockBytes = 64 * 1024;
    struct TFatBlock {
        uint64_t Index = UINT64_MAX;  // block number within the FAT; UINT64_MAX: empty
        std::vector<uint8_t> Bytes;
    };
    std::array<TFatBlock, 16> FatBlocks;  // by block number modulo 16

    bool Walking = false;
    std::unordered_map<uint32_t, uint32_t> ClusterOwner;  // cluster -> first cluster of the directory that took it
};
