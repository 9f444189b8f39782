/*
 * Reads FAT volumes through TByteSource, which hides whether the bytes lie in a host file, a block
 * device or memory. Open hands the source to Init, first at offset 0 and then at suitable
 * partitions; Init stores the layout that ParseBootSector accepts, as byte offsets from the start
 * of the volume. Directory and file reads then follow cluster numbers through NextCluster, which
 * takes FAT entries from a small block cache, and fetch the data with ReadCluster. Reading changes
 * the cache, and during a walk the ClusterOwner map, so concurrent calls on one image need a lock
 * outside.
 */
#include "host/fat_image.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "host/critical_error.h"
#include "host/detail/fat_long_name.h"
#include "host/dos_names.h"

namespace {
// Built byte by byte, so little-endian disk fields read the same on every host and need no
// alignment: the bytes 00 02 give 512.
uint16_t Le16(const uint8_t* P) { return uint16_t(P[0] | P[1] << 8); }
uint32_t Le32(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

// A directory never holds more than 65,536 entries.
constexpr uint32_t kMaxDirBytes = 65536 * 32;
// Files are read whole into memory; anything larger than this is refused.
constexpr uint32_t kMaxFileBytes = 1u << 30;
// FAT32 entries are masked to 28 bits, so no entry value can be mistaken for this mark.
constexpr uint32_t kEndOfChain = 0xFFFFFFFF;

// Owns the descriptor. The size is fixed at opening, so a file that shrinks later shows up as a
// failed read.
class TFileSource final : public TByteSource {
public:
    TFileSource(int AFd, uint64_t ASize, char ADrive) : Fd(AFd), FileSize(ASize), Drive(ADrive) {}
    ~TFileSource() override { close(Fd); }
    uint64_t Size() const override { return FileSize; }
    bool ReadAt(uint64_t Offset, uint8_t* Out, size_t Length) override {
        // Length is compared with what remains; Offset + Length could wrap around for a huge
        // Offset.
        if (Offset > FileSize || Length > FileSize - Offset) return false;
        // pread may deliver less than asked. Each round advances all three values, so a retry
        // after an error resumes behind the bytes already read.
        while (Length > 0) {
            const ssize_t N = pread(Fd, Out, Length, off_t(Offset));
            if (N < 0 && errno == EINTR) continue;
            if (N < 0 && (errno == EIO || errno == ENOMEDIUM) && Drive &&
                ReportCriticalError(Drive) == TCriticalAction::Retry)
                continue;
            // Zero means the file now ends before the recorded size; going on would loop forever.
            if (N <= 0) return false;
            Out += N;
            Offset += uint64_t(N);
            Length -= size_t(N);
        }
        return true;
    }

private:
    int Fd;
    uint64_t FileSize;
    char Drive;
};

class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(std::vector<uint8_t> ABytes) : Bytes(std::move(ABytes)) {}
    uint64_t Size() const override { return Bytes.size(); }
    bool ReadAt(uint64_t Offset, uint8_t* Out, size_t Length) override {
        if (Offset > Bytes.size() || Length > Bytes.size() - Offset) return false;
        // The data pointer of an empty vector may be null, which memcpy must not get even for zero
        // bytes.
        if (Length) std::memcpy(Out, Bytes.data() + Offset, Length);
        return true;
    }

private:
    std::vector<uint8_t> Bytes;
};

// The fields have a fixed width and no terminator, hence the explicit length. Inner spaces stay; a
// field of spaces alone gives an empty string.
std::string TrimmedField(const uint8_t* P, size_t N) {
    std::string S(reinterpret_cast<const char*>(P), N);
    const size_t End = S.find_last_not_of(' ');
    return End == std::string::npos ? std::string{} : S.substr(0, End + 1);
}

// A partition with a type not listed here is passed over without a look at its boot sector; a
// listed one must still pass ParseBootSector.
bool IsFatPartitionType(uint8_t T) {
    switch (T) {
        case 0x01:
        case 0x04:
        case 0x06:
        case 0x0B:
        case 0x0C:
        case 0x0E:
            return true;
        default:
            return false;
    }
}
}  // namespace

std::unique_ptr<TByteSource> OpenFileSource(const std::string& HostPath, char Drive) {
    // Non-blocking, so that a fifo put in the image's place is refused, not waited on.
    const int Fd = open(HostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0) return nullptr;
    // close may overwrite errno, so the error is passed in by value and set again afterwards.
    const auto Fail = [Fd](int Error) -> std::unique_ptr<TByteSource> {
        close(Fd);
        errno = Error;
        return nullptr;
    };
    struct stat St;
    uint64_t Size = 0;
    if (fstat(Fd, &St) != 0) return Fail(errno);
    if (S_ISREG(St.st_mode)) {
        Size = uint64_t(St.st_size);
    } else if (S_ISBLK(St.st_mode)) {
        // st_size does not give the capacity of a block device, so the kernel is asked for it in
        // bytes.
        if (ioctl(Fd, BLKGETSIZE64, &Size) != 0) return Fail(errno);
    } else {
        return Fail(ENODEV);
    }
    fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
    // From here on the source owns Fd and closes it in its destructor.
    return std::make_unique<TFileSource>(Fd, Size, Drive);
}

std::unique_ptr<TByteSource> MemorySource(std::vector<uint8_t> Bytes) {
    return std::make_unique<TMemorySource>(std::move(Bytes));
}

// The result of ParseBootSector before Init copies it into the image. All offsets count from the
// start of the volume, so the caller adds the partition's own offset.
struct TFatImage::TGeometry {
    Kind Type = Kind::Fat12;
    uint32_t BytesPerSector = 0;
    uint32_t SectorsPerCluster = 0;
    uint32_t ClusterCount = 0;
    uint64_t FatOffset = 0;  // from the start of the volume
    uint64_t FatBytes = 0;   // what the FAT holds of entries for the clusters
    uint64_t RootOffset = 0;
    uint32_t RootEntries = 0;
    uint32_t RootCluster = 0;
    uint64_t DataOffset = 0;
};

// The layout a boot sector describes, when it describes a FAT volume by the rules: the
// sizes DOS allows, a media byte, and a FAT large enough for the clusters.
std::optional<TFatImage::TGeometry> TFatImage::ParseBootSector(const uint8_t* Bs) {
    const uint32_t Bps = Le16(Bs + 11);
    const uint32_t Spc = Bs[13];
    const uint32_t Reserved = Le16(Bs + 14);
    const uint32_t Fats = Bs[16];
    const uint32_t RootEntries = Le16(Bs + 17);
    const uint32_t Total16 = Le16(Bs + 19);
    const uint8_t Media = Bs[21];
    const uint32_t FatSize16 = Le16(Bs + 22);
    const uint32_t Total32 = Le32(Bs + 32);
    if (Bps != 512 && Bps != 1024 && Bps != 2048 && Bps != 4096) return std::nullopt;
    // The sectors per cluster must be a power of two, which has a single bit set, so clearing the
    // lowest one leaves zero.
    if (Spc == 0 || (Spc & (Spc - 1)) != 0 || Spc * Bps > 65536) return std::nullopt;
    if (Reserved == 0 || Fats == 0 || Fats > 4) return std::nullopt;
    if (Media != 0xF0 && Media < 0xF8) return std::nullopt;
    // A zero 16-bit FAT size selects the 32-bit field, and below it also decides that the volume
    // is FAT32.
    const uint32_t FatSize = FatSize16 ? FatSize16 : Le32(Bs + 36);
    const uint64_t Total = Total16 ? Total16 : Total32;
    if (FatSize == 0 || Total == 0) return std::nullopt;
    // Rounded up to whole sectors: 224 entries of 32 bytes fill 14 sectors of 512.
    const uint64_t RootSectors = (uint64_t(RootEntries) * 32 + Bps - 1) / Bps;
    const uint64_t Meta = uint64_t(Reserved) + uint64_t(Fats) * FatSize + RootSectors;
    // Must come before the subtraction, which is unsigned and would wrap to a huge cluster count.
    if (Total <= Meta) return std::nullopt;
    const uint64_t Clusters = (Total - Meta) / Spc;
    if (Clusters == 0) return std::nullopt;
    TGeometry G;
    if (FatSize16 == 0) {
        G.Type = Kind::Fat32;
        if (RootEntries != 0 || Clusters > 0x0FFFFFF4) return std::nullopt;
    } else {
        // The cluster count alone separates FAT12 from FAT16. With 2880 sectors, 1 reserved, two
        // FATs of 9 and 14 for the root, 2847 single-sector clusters remain, so FAT12.
        G.Type = Clusters < 4085 ? Kind::Fat12 : Kind::Fat16;
        if (RootEntries == 0 || Clusters > 65524) return std::nullopt;
    }
    // Bytes the FAT needs, with two entries more than clusters because numbering starts at 2. For
    // 2847 clusters in FAT12 that is 2849 * 3 / 2 + 1 = 4274 bytes, within the 4608 of 9 sectors.
    const uint64_t Needed = G.Type == Kind::Fat12   ? (Clusters + 2) * 3 / 2 + 1
                            : G.Type == Kind::Fat16 ? (Clusters + 2) * 2
                                                    : (Clusters + 2) * 4;
    // One byte of slack: FAT12 packs the last entry into a byte and a half.
    if (Needed > uint64_t(FatSize) * Bps + 1) return std::nullopt;
    G.BytesPerSector = Bps;
    G.SectorsPerCluster = Spc;
    G.ClusterCount = uint32_t(Clusters);
    G.FatOffset = uint64_t(Reserved) * Bps;
    // Unused FAT space behind the last cluster's entry is left out, and the slack byte allowed
    // above never extends past the real FAT.
    G.FatBytes = std::min<uint64_t>(Needed, uint64_t(FatSize) * Bps);
    G.RootOffset = G.FatOffset + uint64_t(Fats) * FatSize * Bps;
    G.RootEntries = RootEntries;
    G.DataOffset = G.RootOffset + RootSectors * Bps;
    if (G.Type == Kind::Fat32) {
        G.RootCluster = Le32(Bs + 44);
        // Cluster numbers run from 2 to ClusterCount + 1; the same range is checked wherever a
        // number comes from the disk.
        if (G.RootCluster < 2 || G.RootCluster > G.ClusterCount + 1) return std::nullopt;
    }
    return G;
}

// Needs no more than the boot sector itself, so it can say yes to an image that Open refuses
// because its FAT is cut off.
bool TFatImage::HasBootSector(TByteSource& Source) {
    uint8_t Sector[512];
    if (!Source.ReadAt(0, Sector, sizeof Sector)) return false;
    if (ParseBootSector(Sector)) return true;
    if (Sector[510] != 0x55 || Sector[511] != 0xAA) return false;
    for (int I = 0; I < 4; ++I) {
        const uint8_t* P = Sector + 446 + 16 * I;
        const uint32_t Start = Le32(P + 8);
        // A start of 0 would lead back to the partition table's own sector.
        if (!IsFatPartitionType(P[4]) || Start == 0) continue;
        uint8_t Boot[512];
        if (Source.ReadAt(uint64_t(Start) * 512, Boot, sizeof Boot) && ParseBootSector(Boot)) return true;
    }
    return false;
}

// Tries the source as a bare volume before looking for partitions, since a boot sector can carry
// the same 55 AA signature as a partition table. The first sector is copied beforehand because
// Init takes the source away.
std::unique_ptr<TFatImage> TFatImage::Open(std::unique_ptr<TByteSource> Source) {
    if (!Source) return nullptr;
    std::unique_ptr<TFatImage> Image(new TFatImage);
    uint8_t Mbr[512];
    if (!Source->ReadAt(0, Mbr, sizeof Mbr)) return nullptr;
    if (Image->Init(std::move(Source), 0)) return Image;
    // Not a volume: perhaps a partitioned disk; take its first FAT partition.
    if (Mbr[510] != 0x55 || Mbr[511] != 0xAA) return nullptr;
    for (int I = 0; I < 4; ++I) {
        const uint8_t* P = Mbr + 446 + 16 * I;
        const uint32_t Start = Le32(P + 8);
        if (!IsFatPartitionType(P[4]) || Start == 0) continue;
        std::unique_ptr<TFatImage> Part(new TFatImage);
        // Start counts 512-byte sectors, widened first so that offsets beyond 4 GiB survive:
        // sector 63 lies at byte 32256. A failed Init keeps the source in Part, from where it is
        // taken back for the next entry.
        if (Part->Init(std::move(Image->Image), uint64_t(Start) * 512)) return Part;
        Image->Image = std::move(Part->Image);
        if (!Image->Image) return nullptr;
    }
    return nullptr;
}

// Source must not be null. It is stored before anything can fail, which lets Open recover it and
// try another Base.
bool TFatImage::Init(std::unique_ptr<TByteSource> Source, uint64_t Base) {
    Image = std::move(Source);
    VolumeOffset = Base;
    uint8_t Bs[512];
    if (!Image->ReadAt(Base, Bs, sizeof Bs)) return false;
    const auto G = ParseBootSector(Bs);
    if (!G) return false;
    FatKind = G->Type;
    BytesPerSector = G->BytesPerSector;
    SectorsPerCluster = G->SectorsPerCluster;
    BytesPerCluster = G->BytesPerSector * G->SectorsPerCluster;
    Clusters = G->ClusterCount;
    FatOffset = G->FatOffset;
    RootOffset = G->RootOffset;
    RootEntries = G->RootEntries;
    DataOffset = G->DataOffset;
    RootCluster = G->RootCluster;
    // The FAT as far as the image holds it; its blocks are read when a chain needs them.
    const uint64_t Size = Image->Size();
    // Also keeps the subtraction below from wrapping when the image ends before the FAT.
    if (VolumeOffset + FatOffset >= Size) return false;
    FatLength = std::min<uint64_t>(G->FatBytes, Size - VolumeOffset - FatOffset);
    // Loads the first block now, so an image whose FAT cannot be read fails to open.
    return FatBytes(0, 1) != nullptr;
}

// The pointer leads into a cache slot and holds only until that slot is refilled, so callers
// decode the entry at once. Offset 70000 lies in block 1, at byte 4464 of it.
const uint8_t* TFatImage::FatBytes(uint64_t Offset, size_t Length) {
    if (Offset > FatLength || Length > FatLength - Offset) return nullptr;
    const uint64_t Index = Offset / kFatBlockBytes;
    // Entries never straddle a block: FAT16 and FAT32 entries are aligned, and a FAT12
    // FAT is smaller than one block.
    if ((Offset + Length - 1) / kFatBlockBytes != Index) return nullptr;
    // Each block has one possible slot, so blocks 0 and 16 displace each other.
    TFatBlock& Block = FatBlocks[Index % FatBlocks.size()];
    if (Block.Index != Index) {
        const uint64_t Start = Index * kFatBlockBytes;
        // Marked empty before the read: after a failure the slot must not pass for the old block,
        // whose bytes may be partly overwritten.
        Block.Index = UINT64_MAX;
        Block.Bytes.resize(size_t(std::min<uint64_t>(kFatBlockBytes, FatLength - Start)));
        if (!Image->ReadAt(VolumeOffset + FatOffset + Start, Block.Bytes.data(), Block.Bytes.size())) return nullptr;
        Block.Index = Index;
    }
    return Block.Bytes.data() + (Offset - Index * kFatBlockBytes);
}

// Gives the following cluster, kEndOfChain at a regular end, or none for a failed read or an entry
// no chain may contain.
std::optional<uint32_t> TFatImage::NextCluster(uint32_t C) {
    if (C < 2 || C > Clusters + 1) return std::nullopt;
    uint32_t V;
    switch (FatKind) {
        case Kind::Fat12: {
            // Two entries share three bytes. Cluster 4 starts at byte 6 and takes the low 12 bits;
            // cluster 5 starts at byte 7 and takes the high 12 bits.
            const uint8_t* P = FatBytes(uint64_t(C) + C / 2, 2);
            if (!P) return std::nullopt;
            V = Le16(P);
            V = (C & 1) ? V >> 4 : V & 0xFFF;
            if (V >= 0xFF8) return kEndOfChain;
            break;
        }
        case Kind::Fat16: {
            const uint8_t* P = FatBytes(uint64_t(C) * 2, 2);
            if (!P) return std::nullopt;
            V = Le16(P);
            if (V >= 0xFFF8) return kEndOfChain;
            break;
        }
        default: {
            const uint8_t* P = FatBytes(uint64_t(C) * 4, 4);
            if (!P) return std::nullopt;
            // The top four bits are not part of the cluster number.
            V = Le32(P) & 0x0FFFFFFF;
            if (V >= 0x0FFFFFF8) return kEndOfChain;
            break;
        }
    }
    if (V < 2 || V > Clusters + 1) return std::nullopt;  // free, bad or outside
    return V;
}

// Reaching MaxClusters is a success even when the chain goes on, so the caller must compare the
// size with what it needs.
std::optional<std::vector<uint32_t>> TFatImage::Chain(uint32_t First, uint32_t MaxClusters) {
    std::vector<uint32_t> Chain;
    std::unordered_set<uint32_t> Seen;
    uint32_t C = First;
    while (Chain.size() < MaxClusters) {
        if (C < 2 || C > Clusters + 1 || !Seen.insert(C).second) return std::nullopt;
        Chain.push_back(C);
        auto Next = NextCluster(C);
        // The entry of the last wanted cluster is looked up too, so a bad value there also fails
        // the chain.
        if (!Next) return std::nullopt;
        if (*Next == kEndOfChain) return Chain;
        C = *Next;
    }
    return Chain;
}

// The data area starts with cluster 2. The caller must have checked the range, since a smaller
// number would wrap, and must provide BytesPerCluster bytes at Out.
bool TFatImage::ReadCluster(uint32_t Cluster, uint8_t* Out) {
    const uint64_t Off = VolumeOffset + DataOffset + uint64_t(Cluster - 2) * BytesPerCluster;
    return Image->ReadAt(Off, Out, BytesPerCluster);
}

std::optional<std::vector<TFatEntry>> TFatImage::ReadDirectory(uint32_t FirstCluster) {
    return ReadDirectoryFor(FirstCluster, false);
}

std::optional<std::vector<TFatEntry>> TFatImage::ReadWalkDirectory(uint32_t FirstCluster) {
    return ReadDirectoryFor(FirstCluster, Walking);
}

void TFatImage::BeginWalk() {
    // Drops the owners left by an earlier walk that was not ended; otherwise its directories would
    // count as already read.
    EndWalk();
    Walking = true;
}

void TFatImage::EndWalk() {
    Walking = false;
    ClusterOwner.clear();
}

// Works in two steps: collects the raw 32-byte slots, then decodes them in order, so that
// long-name parts meet the short entry that follows them.
std::optional<std::vector<TFatEntry>> TFatImage::ReadDirectoryFor(uint32_t FirstCluster, bool InWalk) {
    std::vector<uint8_t> Raw;
    // The FAT12 and FAT16 root is a fixed area outside the clusters; the FAT32 root is an ordinary
    // chain from RootCluster.
    if (FirstCluster == 0 && FatKind != Kind::Fat32) {
        Raw.resize(size_t(RootEntries) * 32);
        if (!Image->ReadAt(VolumeOffset + RootOffset, Raw.data(), Raw.size())) return std::nullopt;
    } else {
        const uint32_t First = FirstCluster == 0 ? RootCluster : FirstCluster;
        if (First < 2 || First > Clusters + 1) return std::nullopt;
        // In a walk, a directory is read once: its first cluster taken means it was
        // read already, or lies inside another directory's chain.
        if (InWalk && FirstCluster != 0 && ClusterOwner.count(First)) return std::nullopt;
        // With 4096-byte clusters this allows 512 of them. Reaching the limit is no error: the
        // entries read so far are decoded.
        const uint32_t Limit = std::max<uint32_t>(1, kMaxDirBytes / BytesPerCluster);
        // Read cluster by cluster, so a chain broken further on costs nothing extra
        // when the end-of-directory mark comes first.
        std::unordered_set<uint32_t> Seen;
        uint32_t C = First;
        for (uint32_t N = 0; N < Limit; ++N) {
            if (C < 2 || C > Clusters + 1) return std::nullopt;
            if (!Seen.insert(C).second) break;  // the chain loops: what was read stands
            if (InWalk) {
                // A cluster that another directory of this walk took ends this one.
                auto [owner, fresh] = ClusterOwner.try_emplace(C, First);
                // Finding its own number is normal when the FAT32 root is read again in the same
                // walk.
                if (!fresh && owner->second != First) break;
            }
            const size_t At = Raw.size();
            Raw.resize(At + BytesPerCluster);
            if (!ReadCluster(C, Raw.data() + At)) return std::nullopt;
            bool Ended = false;
            for (size_t I = At; I < Raw.size() && !Ended; I += 32) Ended = Raw[I] == 0;
            if (Ended) break;
            auto Next = NextCluster(C);
            if (!Next) return std::nullopt;
            if (*Next == kEndOfChain) break;
            C = *Next;
        }
    }
    std::vector<TFatEntry> Entries;
    TLongNameChain LongName;
    for (size_t I = 0; I + 32 <= Raw.size(); I += 32) {
        const uint8_t* E = &Raw[I];
        // Slots behind the end mark may hold old data and must not be decoded.
        if (E[0] == 0x00) break;
        if (E[0] == 0xE5) {
            LongName.Reset();
            continue;
        }
        const uint8_t Attr = E[11];
        if ((Attr & 0x3F) == 0x0F) {  // a long-name part
            LongName.Take(E);
            continue;
        }
        uint8_t Name[11];
        std::memcpy(Name, E, 11);
        // A name that really starts with E5 is stored with 05, because E5 marks a deleted slot;
        // hence the change comes after that test.
        if (Name[0] == 0x05) Name[0] = 0xE5;
        TFatEntry Fe;
        Fe.Attr = Attr & 0x3F;
        std::string LongText = LongName.NameFor(E);
        if (Attr & 0x08) {
            Fe.Name = TrimmedField(Name, 11);
        } else {
            Fe.Name = TrimmedField(Name, 8);
            const std::string Ext = TrimmedField(Name + 8, 3);
            if (!Ext.empty()) Fe.Name += "." + Ext;
            // A separator in a stored name would split every path through it.
            std::replace_if(
                Fe.Name.begin(), Fe.Name.end(), [](char Ch) { return Ch == '\\' || Ch == '/'; }, '_');
        }
        if (Fe.Name.empty()) continue;
        if (!(Attr & 0x08) && Fe.Name != "." && Fe.Name != "..") Fe.LongName = std::move(LongText);
        // With the date in the upper half, packed values compare in order of time.
        Fe.Time = uint32_t(Le16(E + 24)) << 16 | Le16(E + 22);
        Fe.Size = Le32(E + 28);
        // The upper half of the cluster number counts on FAT32 alone; on the other kinds those
        // bytes are ignored.
        Fe.FirstCluster = Le16(E + 26) | (FatKind == Kind::Fat32 ? uint32_t(Le16(E + 20)) << 16 : 0);
        Entries.push_back(std::move(Fe));
    }
    return Entries;
}

bool TFatImage::LeadsBack(uint32_t Cluster, const std::vector<uint32_t>& PathClusters) const {
    if (Cluster == 0 || (FatKind == Kind::Fat32 && Cluster == RootCluster)) return true;
    return std::find(PathClusters.begin(), PathClusters.end(), Cluster) != PathClusters.end();
}

// Descends from the root one directory per component, reading each anew. The first entry that
// matches decides: if it leads back, later ones of the same name are not tried.
std::optional<std::vector<uint32_t>> TFatImage::FindDirectoryPath(const std::vector<std::string>& Components) {
    std::vector<uint32_t> Path;
    Path.reserve(Components.size());
    uint32_t Cluster = 0;
    for (const auto& Comp : Components) {
        auto Entries = ReadDirectory(Cluster);
        if (!Entries) return std::nullopt;
        const TFatEntry* Hit = nullptr;
        for (auto& E : *Entries)
            if (!(E.Attr & 0x08) && (E.Attr & 0x10) && DosUpcase(E.Name) == Comp) {
                Hit = &E;
                break;
            }
        // Must run before the cluster joins Path, or every directory would be found to lead back
        // to itself.
        if (!Hit || Hit->Name == "." || Hit->Name == ".." || LeadsBack(Hit->FirstCluster, Path)) return std::nullopt;
        Cluster = Hit->FirstCluster;
        Path.push_back(Cluster);
    }
    return Path;
}

std::optional<uint32_t> TFatImage::FindDirectory(const std::vector<std::string>& Components) {
    auto Path = FindDirectoryPath(Components);
    if (!Path) return std::nullopt;
    return Path->empty() ? 0 : Path->back();
}

// Follows just as many clusters as Size needs; a chain that ends earlier counts as damage and
// gives none, not a shorter file.
std::optional<std::vector<uint8_t>> TFatImage::ReadFile(uint32_t FirstCluster, uint32_t Size) {
    std::vector<uint8_t> Data;
    // An empty file has no chain, so its first cluster is not looked at.
    if (Size == 0) return Data;
    if (Size > kMaxFileBytes) return std::nullopt;
    // Rounded up: 5000 bytes in 2048-byte clusters need 3.
    const uint32_t ClustersOfFile = uint32_t((uint64_t(Size) + BytesPerCluster - 1) / BytesPerCluster);
    auto FileChain = Chain(FirstCluster, ClustersOfFile);
    if (!FileChain || FileChain->size() < ClustersOfFile) return std::nullopt;
    for (uint32_t C : *FileChain) {
        const size_t At = Data.size();
        Data.resize(At + BytesPerCluster);
        if (!ReadCluster(C, Data.data() + At)) return std::nullopt;
    }
    // Cuts off the unused rest of the last cluster, in that example from 6144 bytes to 5000.
    Data.resize(Size);
    return Data;
}

// Long-name parts carry the label bit as well, but ReadDirectory has already left them out, so the
// first entry with the bit is a label.
std::optional<std::string> TFatImage::VolumeLabel() {
    auto Entries = ReadDirectory(0);
    if (!Entries) return std::nullopt;
    for (auto& E : *Entries)
        if (E.Attr & 0x08) return E.Name;
    return std::nullopt;
}
