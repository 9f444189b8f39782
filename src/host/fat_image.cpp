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
#include "host/dos_names.h"
#include "host/detail/fat_long_name.h"

namespace {
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A directory never holds more than 65,536 entries.
constexpr uint32_t kMaxDirBytes = 65536 * 32;
// Files are read whole into memory; anything larger than this is refused.
constexpr uint32_t kMaxFileBytes = 1u << 30;
constexpr uint32_t kEndOfChain = 0xFFFFFFFF;

class TFileSource final : public TByteSource {
public:
    TFileSource(int Fd, uint64_t Size, char Drive) : Fd_(Fd), Size_(Size), Drive_(Drive) {}
    ~TFileSource() override { close(Fd_); }
    uint64_t Size() const override { return Size_; }
    bool ReadAt(uint64_t Offset, uint8_t* Out, size_t Length) override {
        if (Offset > Size_ || Length > Size_ - Offset) return false;
        while (Length > 0) {
            const ssize_t n = pread(Fd_, Out, Length, off_t(Offset));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EIO || errno == ENOMEDIUM) && Drive_ &&
                ReportCriticalError(Drive_) == TCriticalAction::Retry)
                continue;
            if (n <= 0) return false;
            Out += n;
            Offset += uint64_t(n);
            Length -= size_t(n);
        }
        return true;
    }

private:
    int Fd_;
    uint64_t Size_;
    char Drive_;
};

class TMemorySource final : public TByteSource {
public:
    explicit TMemorySource(std::vector<uint8_t> Bytes) : Bytes_(std::move(Bytes)) {}
    uint64_t Size() const override { return Bytes_.size(); }
    bool ReadAt(uint64_t Offset, uint8_t* Out, size_t Length) override {
        if (Offset > Bytes_.size() || Length > Bytes_.size() - Offset) return false;
        if (Length) std::memcpy(Out, Bytes_.data() + Offset, Length);
        return true;
    }

private:
    std::vector<uint8_t> Bytes_;
};

std::string TrimmedField(const uint8_t* p, size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string{} : s.substr(0, end + 1);
}

bool IsFatPartitionType(uint8_t t) {
    switch (t) {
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
    const int fd = open(HostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    const auto fail = [fd](int error) -> std::unique_ptr<TByteSource> {
        close(fd);
        errno = error;
        return nullptr;
    };
    struct stat st;
    uint64_t size = 0;
    if (fstat(fd, &st) != 0) return fail(errno);
    if (S_ISREG(st.st_mode)) {
        size = uint64_t(st.st_size);
    } else if (S_ISBLK(st.st_mode)) {
        if (ioctl(fd, BLKGETSIZE64, &size) != 0) return fail(errno);
    } else {
        return fail(ENODEV);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<TFileSource>(fd, size, Drive);
}

std::unique_ptr<TByteSource> MemorySource(std::vector<uint8_t> Bytes) {
    return std::make_unique<TMemorySource>(std::move(Bytes));
}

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
std::optional<TFatImage::TGeometry> TFatImage::ParseBootSector(const uint8_t* bs) {
    const uint32_t bps = Le16(bs + 11);
    const uint32_t spc = bs[13];
    const uint32_t reserved = Le16(bs + 14);
    const uint32_t fats = bs[16];
    const uint32_t rootEntries = Le16(bs + 17);
    const uint32_t total16 = Le16(bs + 19);
    const uint8_t media = bs[21];
    const uint32_t fatSize16 = Le16(bs + 22);
    const uint32_t total32 = Le32(bs + 32);
    if (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096) return std::nullopt;
    if (spc == 0 || (spc & (spc - 1)) != 0 || spc * bps > 65536) return std::nullopt;
    if (reserved == 0 || fats == 0 || fats > 4) return std::nullopt;
    if (media != 0xF0 && media < 0xF8) return std::nullopt;
    const uint32_t fatSize = fatSize16 ? fatSize16 : Le32(bs + 36);
    const uint64_t total = total16 ? total16 : total32;
    if (fatSize == 0 || total == 0) return std::nullopt;
    const uint64_t rootSectors = (uint64_t(rootEntries) * 32 + bps - 1) / bps;
    const uint64_t meta = uint64_t(reserved) + uint64_t(fats) * fatSize + rootSectors;
    if (total <= meta) return std::nullopt;
    const uint64_t clusters = (total - meta) / spc;
    if (clusters == 0) return std::nullopt;
    TGeometry g;
    if (fatSize16 == 0) {
        g.Type = Kind::Fat32;
        if (rootEntries != 0 || clusters > 0x0FFFFFF4) return std::nullopt;
    } else {
        g.Type = clusters < 4085 ? Kind::Fat12 : Kind::Fat16;
        if (rootEntries == 0 || clusters > 65524) return std::nullopt;
    }
    const uint64_t needed = g.Type == Kind::Fat12   ? (clusters + 2) * 3 / 2 + 1
                            : g.Type == Kind::Fat16 ? (clusters + 2) * 2
                                                    : (clusters + 2) * 4;
    // One byte of slack: FAT12 packs the last entry into a byte and a half.
    if (needed > uint64_t(fatSize) * bps + 1) return std::nullopt;
    g.BytesPerSector = bps;
    g.SectorsPerCluster = spc;
    g.ClusterCount = uint32_t(clusters);
    g.FatOffset = uint64_t(reserved) * bps;
    g.FatBytes = std::min<uint64_t>(needed, uint64_t(fatSize) * bps);
    g.RootOffset = g.FatOffset + uint64_t(fats) * fatSize * bps;
    g.RootEntries = rootEntries;
    g.DataOffset = g.RootOffset + rootSectors * bps;
    if (g.Type == Kind::Fat32) {
        g.RootCluster = Le32(bs + 44);
        if (g.RootCluster < 2 || g.RootCluster > g.ClusterCount + 1) return std::nullopt;
    }
    return g;
}

bool TFatImage::HasBootSector(TByteSource& Source) {
    uint8_t sector[512];
    if (!Source.ReadAt(0, sector, sizeof sector)) return false;
    if (ParseBootSector(sector)) return true;
    if (sector[510] != 0x55 || sector[511] != 0xAA) return false;
    for (int i = 0; i < 4; ++i) {
        const uint8_t* p = sector + 446 + 16 * i;
        const uint32_t start = Le32(p + 8);
        if (!IsFatPartitionType(p[4]) || start == 0) continue;
        uint8_t boot[512];
        if (Source.ReadAt(uint64_t(start) * 512, boot, sizeof boot) && ParseBootSector(boot)) return true;
    }
    return false;
}

std::unique_ptr<TFatImage> TFatImage::Open(std::unique_ptr<TByteSource> Source) {
    if (!Source) return nullptr;
    std::unique_ptr<TFatImage> image(new TFatImage);
    uint8_t mbr[512];
    if (!Source->ReadAt(0, mbr, sizeof mbr)) return nullptr;
    if (image->Init(std::move(Source), 0)) return image;
    // Not a volume: perhaps a partitioned disk; take its first FAT partition.
    if (mbr[510] != 0x55 || mbr[511] != 0xAA) return nullptr;
    for (int i = 0; i < 4; ++i) {
        const uint8_t* p = mbr + 446 + 16 * i;
        const uint32_t start = Le32(p + 8);
        if (!IsFatPartitionType(p[4]) || start == 0) continue;
        std::unique_ptr<TFatImage> part(new TFatImage);
        if (part->Init(std::move(image->Source_), uint64_t(start) * 512)) return part;
        image->Source_ = std::move(part->Source_);
        if (!image->Source_) return nullptr;
    }
    return nullptr;
}

bool TFatImage::Init(std::unique_ptr<TByteSource> Source, uint64_t Base) {
    Source_ = std::move(Source);
    Base_ = Base;
    uint8_t bs[512];
    if (!Source_->ReadAt(Base, bs, sizeof bs)) return false;
    const auto g = ParseBootSector(bs);
    if (!g) return false;
    Type_ = g->Type;
    BytesPerSector_ = g->BytesPerSector;
    SectorsPerCluster_ = g->SectorsPerCluster;
    BytesPerCluster_ = g->BytesPerSector * g->SectorsPerCluster;
    ClusterCount_ = g->ClusterCount;
    FatOffset_ = g->FatOffset;
    RootOffset_ = g->RootOffset;
    RootEntries_ = g->RootEntries;
    DataOffset_ = g->DataOffset;
    RootCluster_ = g->RootCluster;
    // The FAT as far as the image holds it; its blocks are read when a chain needs them.
    const uint64_t size = Source_->Size();
    if (Base_ + FatOffset_ >= size) return false;
    FatBytes_ = std::min<uint64_t>(g->FatBytes, size - Base_ - FatOffset_);
    return FatBytes(0, 1) != nullptr;
}

const uint8_t* TFatImage::FatBytes(uint64_t Offset, size_t Length) {
    if (Offset > FatBytes_ || Length > FatBytes_ - Offset) return nullptr;
    const uint64_t index = Offset / kFatBlockBytes;
    // Entries never straddle a block: FAT16 and FAT32 entries are aligned, and a FAT12
    // FAT is smaller than one block.
    if ((Offset + Length - 1) / kFatBlockBytes != index) return nullptr;
    TFatBlock& block = FatBlocks_[index % FatBlocks_.size()];
    if (block.Index != index) {
        const uint64_t start = index * kFatBlockBytes;
        block.Index = UINT64_MAX;
        block.Bytes.resize(size_t(std::min<uint64_t>(kFatBlockBytes, FatBytes_ - start)));
        if (!Source_->ReadAt(Base_ + FatOffset_ + start, block.Bytes.data(), block.Bytes.size())) return nullptr;
        block.Index = index;
    }
    return block.Bytes.data() + (Offset - index * kFatBlockBytes);
}

std::optional<uint32_t> TFatImage::NextCluster(uint32_t c) {
    if (c < 2 || c > ClusterCount_ + 1) return std::nullopt;
    uint32_t v;
    switch (Type_) {
        case Kind::Fat12: {
            const uint8_t* p = FatBytes(uint64_t(c) + c / 2, 2);
            if (!p) return std::nullopt;
            v = Le16(p);
            v = (c & 1) ? v >> 4 : v & 0xFFF;
            if (v >= 0xFF8) return kEndOfChain;
            break;
        }
        case Kind::Fat16: {
            const uint8_t* p = FatBytes(uint64_t(c) * 2, 2);
            if (!p) return std::nullopt;
            v = Le16(p);
            if (v >= 0xFFF8) return kEndOfChain;
            break;
        }
        default: {
            const uint8_t* p = FatBytes(uint64_t(c) * 4, 4);
            if (!p) return std::nullopt;
            v = Le32(p) & 0x0FFFFFFF;
            if (v >= 0x0FFFFFF8) return kEndOfChain;
            break;
        }
    }
    if (v < 2 || v > ClusterCount_ + 1) return std::nullopt;  // free, bad or outside
    return v;
}

std::optional<std::vector<uint32_t>> TFatImage::Chain(uint32_t First, uint32_t MaxClusters) {
    std::vector<uint32_t> chain;
    std::unordered_set<uint32_t> seen;
    uint32_t c = First;
    while (chain.size() < MaxClusters) {
        if (c < 2 || c > ClusterCount_ + 1 || !seen.insert(c).second) return std::nullopt;
        chain.push_back(c);
        auto next = NextCluster(c);
        if (!next) return std::nullopt;
        if (*next == kEndOfChain) return chain;
        c = *next;
    }
    return chain;
}

bool TFatImage::ReadCluster(uint32_t Cluster, uint8_t* Out) {
    const uint64_t off = Base_ + DataOffset_ + uint64_t(Cluster - 2) * BytesPerCluster_;
    return Source_->ReadAt(off, Out, BytesPerCluster_);
}

std::optional<std::vector<TFatEntry>> TFatImage::ReadDirectory(uint32_t FirstCluster) {
    return ReadDirectoryFor(FirstCluster, false);
}

std::optional<std::vector<TFatEntry>> TFatImage::ReadWalkDirectory(uint32_t FirstCluster) {
    return ReadDirectoryFor(FirstCluster, Walking_);
}

void TFatImage::BeginWalk() {
    EndWalk();
    Walking_ = true;
}

void TFatImage::EndWalk() {
    Walking_ = false;
    ClusterOwner_.clear();
}

std::optional<std::vector<TFatEntry>> TFatImage::ReadDirectoryFor(uint32_t FirstCluster, bool InWalk) {
    std::vector<uint8_t> raw;
    if (FirstCluster == 0 && Type_ != Kind::Fat32) {
        raw.resize(size_t(RootEntries_) * 32);
        if (!Source_->ReadAt(Base_ + RootOffset_, raw.data(), raw.size())) return std::nullopt;
    } else {
        const uint32_t first = FirstCluster == 0 ? RootCluster_ : FirstCluster;
        if (first < 2 || first > ClusterCount_ + 1) return std::nullopt;
        // In a walk, a directory is read once: its first cluster taken means it was
        // read already, or lies inside another directory's chain.
        if (InWalk && FirstCluster != 0 && ClusterOwner_.count(first)) return std::nullopt;
        const uint32_t limit = std::max<uint32_t>(1, kMaxDirBytes / BytesPerCluster_);
        // Read cluster by cluster, so a chain broken further on costs nothing extra
        // when the end-of-directory mark comes first.
        std::unordered_set<uint32_t> seen;
        uint32_t c = first;
        for (uint32_t n = 0; n < limit; ++n) {
            if (c < 2 || c > ClusterCount_ + 1) return std::nullopt;
            if (!seen.insert(c).second) break;  // the chain loops: what was read stands
            if (InWalk) {
                // A cluster that another directory of this walk took ends this one.
                auto [owner, fresh] = ClusterOwner_.try_emplace(c, first);
                if (!fresh && owner->second != first) break;
            }
            const size_t at = raw.size();
            raw.resize(at + BytesPerCluster_);
            if (!ReadCluster(c, raw.data() + at)) return std::nullopt;
            bool ended = false;
            for (size_t i = at; i < raw.size() && !ended; i += 32) ended = raw[i] == 0;
            if (ended) break;
            auto next = NextCluster(c);
            if (!next) return std::nullopt;
            if (*next == kEndOfChain) break;
            c = *next;
        }
    }
    std::vector<TFatEntry> entries;
    TLongNameChain longName;
    for (size_t i = 0; i + 32 <= raw.size(); i += 32) {
        const uint8_t* e = &raw[i];
        if (e[0] == 0x00) break;
        if (e[0] == 0xE5) {
            longName.Reset();
            continue;
        }
        const uint8_t attr = e[11];
        if ((attr & 0x3F) == 0x0F) {  // a long-name part
            longName.Take(e);
            continue;
        }
        uint8_t name[11];
        std::memcpy(name, e, 11);
        if (name[0] == 0x05) name[0] = 0xE5;
        TFatEntry fe;
        fe.Attr = attr & 0x3F;
        std::string longText = longName.NameFor(e);
        if (attr & 0x08) {
            fe.Name = TrimmedField(name, 11);
        } else {
            fe.Name = TrimmedField(name, 8);
            const std::string ext = TrimmedField(name + 8, 3);
            if (!ext.empty()) fe.Name += "." + ext;
            // A separator in a stored name would split every path through it.
            std::replace_if(
                fe.Name.begin(), fe.Name.end(), [](char ch) { return ch == '\\' || ch == '/'; }, '_');
        }
        if (fe.Name.empty()) continue;
        if (!(attr & 0x08) && fe.Name != "." && fe.Name != "..") fe.LongName = std::move(longText);
        fe.Time = uint32_t(Le16(e + 24)) << 16 | Le16(e + 22);
        fe.Size = Le32(e + 28);
        fe.FirstCluster = Le16(e + 26) | (Type_ == Kind::Fat32 ? uint32_t(Le16(e + 20)) << 16 : 0);
        entries.push_back(std::move(fe));
    }
    return entries;
}

bool TFatImage::LeadsBack(uint32_t Cluster, const std::vector<uint32_t>& PathClusters) const {
    if (Cluster == 0 || (Type_ == Kind::Fat32 && Cluster == RootCluster_)) return true;
    return std::find(PathClusters.begin(), PathClusters.end(), Cluster) != PathClusters.end();
}

std::optional<std::vector<uint32_t>> TFatImage::FindDirectoryPath(const std::vector<std::string>& Components) {
    std::vector<uint32_t> path;
    path.reserve(Components.size());
    uint32_t cluster = 0;
    for (const auto& comp : Components) {
        auto entries = ReadDirectory(cluster);
        if (!entries) return std::nullopt;
        const TFatEntry* hit = nullptr;
        for (auto& e : *entries)
            if (!(e.Attr & 0x08) && (e.Attr & 0x10) && DosUpcase(e.Name) == comp) {
                hit = &e;
                break;
            }
        if (!hit || hit->Name == "." || hit->Name == ".." || LeadsBack(hit->FirstCluster, path)) return std::nullopt;
        cluster = hit->FirstCluster;
        path.push_back(cluster);
    }
    return path;
}

std::optional<uint32_t> TFatImage::FindDirectory(const std::vector<std::string>& Components) {
    auto path = FindDirectoryPath(Components);
    if (!path) return std::nullopt;
    return path->empty() ? 0 : path->back();
}

std::optional<std::vector<uint8_t>> TFatImage::ReadFile(uint32_t FirstCluster, uint32_t Size) {
    std::vector<uint8_t> data;
    if (Size == 0) return data;
    if (Size > kMaxFileBytes) return std::nullopt;
    const uint32_t clusters = uint32_t((uint64_t(Size) + BytesPerCluster_ - 1) / BytesPerCluster_);
    auto chain = Chain(FirstCluster, clusters);
    if (!chain || chain->size() < clusters) return std::nullopt;
    for (uint32_t c : *chain) {
        const size_t at = data.size();
        data.resize(at + BytesPerCluster_);
        if (!ReadCluster(c, data.data() + at)) return std::nullopt;
    }
    data.resize(Size);
    return data;
}

std::optional<std::string> TFatImage::VolumeLabel() {
    auto entries = ReadDirectory(0);
    if (!entries) return std::nullopt;
    for (auto& e : *entries)
        if (e.Attr & 0x08) return e.Name;
    return std::nullopt;
}
