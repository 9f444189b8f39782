#include "host/fat_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

#include "host/critical_error.h"

namespace {
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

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
    case 0x01: case 0x04: case 0x06: case 0x0B: case 0x0C: case 0x0E:
        return true;
    default:
        return false;
    }
}
}  // namespace

std::unique_ptr<TByteSource> OpenFileSource(const std::string& HostPath, char Drive) {
    const int fd = open(HostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    uint64_t size = 0;
    if (fstat(fd, &st) != 0) { close(fd); return nullptr; }
    if (S_ISREG(st.st_mode)) {
        size = uint64_t(st.st_size);
    } else if (S_ISBLK(st.st_mode)) {
        if (ioctl(fd, BLKGETSIZE64, &size) != 0) { close(fd); return nullptr; }
    } else {
        close(fd);
        return nullptr;
    }
    return std::make_unique<TFileSource>(fd, size, Drive);
}

std::unique_ptr<TByteSource> MemorySource(std::vector<uint8_t> Bytes) {
    return std::make_unique<TMemorySource>(std::move(Bytes));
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
    const uint32_t bps = Le16(bs + 11);
    const uint32_t spc = bs[13];
    const uint32_t reserved = Le16(bs + 14);
    const uint32_t fats = bs[16];
    const uint32_t rootEntries = Le16(bs + 17);
    const uint32_t total16 = Le16(bs + 19);
    const uint32_t fatSize16 = Le16(bs + 22);
    const uint32_t total32 = Le32(bs + 32);
    if (bps != 512 && bps != 1024 && bps != 2048 && bps != 4096) return false;
    if (spc == 0 || (spc & (spc - 1)) != 0 || spc * bps > 65536) return false;
    if (reserved == 0 || fats == 0 || fats > 4) return false;
    const uint32_t fatSize = fatSize16 ? fatSize16 : Le32(bs + 36);
    const uint64_t total = total16 ? total16 : total32;
    if (fatSize == 0 || total == 0) return false;
    const uint64_t rootSectors = (uint64_t(rootEntries) * 32 + bps - 1) / bps;
    const uint64_t meta = uint64_t(reserved) + uint64_t(fats) * fatSize + rootSectors;
    if (total <= meta) return false;
    const uint64_t clusters = (total - meta) / spc;
    if (clusters == 0) return false;
    if (fatSize16 == 0) {
        Type_ = Kind::Fat32;
        if (rootEntries != 0 || clusters > 0x0FFFFFF4) return false;
    } else {
        Type_ = clusters < 4085 ? Kind::Fat12 : Kind::Fat16;
        if (rootEntries == 0 || clusters > 65524) return false;
    }
    BytesPerSector_ = bps;
    SectorsPerCluster_ = spc;
    BytesPerCluster_ = bps * spc;
    ClusterCount_ = uint32_t(clusters);
    FatOffset_ = uint64_t(reserved) * bps;
    RootOffset_ = FatOffset_ + uint64_t(fats) * fatSize * bps;
    RootEntries_ = rootEntries;
    DataOffset_ = RootOffset_ + rootSectors * bps;
    if (Type_ == Kind::Fat32) {
        RootCluster_ = Le32(bs + 44);
        if (RootCluster_ < 2 || RootCluster_ > ClusterCount_ + 1) return false;
    }
    // The FAT as far as it describes clusters and as far as the image holds it.
    const uint64_t needed = Type_ == Kind::Fat12   ? (uint64_t(ClusterCount_) + 2) * 3 / 2 + 1
                            : Type_ == Kind::Fat16 ? (uint64_t(ClusterCount_) + 2) * 2
                                                   : (uint64_t(ClusterCount_) + 2) * 4;
    uint64_t fatBytes = std::min<uint64_t>(needed, uint64_t(fatSize) * bps);
    const uint64_t size = Source_->Size();
    if (Base_ + FatOffset_ >= size) return false;
    fatBytes = std::min<uint64_t>(fatBytes, size - Base_ - FatOffset_);
    Fat_.resize(size_t(fatBytes));
    if (!Source_->ReadAt(Base_ + FatOffset_, Fat_.data(), Fat_.size())) return false;
    FatBytes_ = uint32_t(fatBytes);
    return true;
}

std::optional<uint32_t> TFatImage::NextCluster(uint32_t c) {
    if (c < 2 || c > ClusterCount_ + 1) return std::nullopt;
    uint32_t v;
    switch (Type_) {
    case Kind::Fat12: {
        const size_t off = size_t(c) + c / 2;
        if (off + 1 >= Fat_.size()) return std::nullopt;
        v = Le16(&Fat_[off]);
        v = (c & 1) ? v >> 4 : v & 0xFFF;
        if (v >= 0xFF8) return kEndOfChain;
        break;
    }
    case Kind::Fat16: {
        const size_t off = size_t(c) * 2;
        if (off + 1 >= Fat_.size()) return std::nullopt;
        v = Le16(&Fat_[off]);
        if (v >= 0xFFF8) return kEndOfChain;
        break;
    }
    default: {
        const size_t off = size_t(c) * 4;
        if (off + 3 >= Fat_.size()) return std::nullopt;
        v = Le32(&Fat_[off]) & 0x0FFFFFFF;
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
    std::vector<uint8_t> raw;
    if (FirstCluster == 0 && Type_ != Kind::Fat32) {
        raw.resize(size_t(RootEntries_) * 32);
        if (!Source_->ReadAt(Base_ + RootOffset_, raw.data(), raw.size())) return std::nullopt;
    } else {
        const uint32_t first = FirstCluster == 0 ? RootCluster_ : FirstCluster;
        const uint32_t limit = std::max<uint32_t>(1, kMaxDirBytes / BytesPerCluster_);
        // Read cluster by cluster, so a chain broken further on costs nothing extra
        // when the end-of-directory mark comes first.
        std::unordered_set<uint32_t> seen;
        uint32_t c = first;
        bool ended = false;
        for (uint32_t n = 0; n < limit && !ended; ++n) {
            if (c < 2 || c > ClusterCount_ + 1 || !seen.insert(c).second) return std::nullopt;
            const size_t at = raw.size();
            raw.resize(at + BytesPerCluster_);
            if (!ReadCluster(c, raw.data() + at)) return std::nullopt;
            for (size_t i = at; i < raw.size(); i += 32)
                if (raw[i] == 0) { ended = true; break; }
            if (ended) break;
            auto next = NextCluster(c);
            if (!next) return std::nullopt;
            if (*next == kEndOfChain) break;
            c = *next;
        }
    }
    std::vector<TFatEntry> entries;
    for (size_t i = 0; i + 32 <= raw.size(); i += 32) {
        const uint8_t* e = &raw[i];
        if (e[0] == 0x00) break;
        if (e[0] == 0xE5) continue;
        const uint8_t attr = e[11];
        if ((attr & 0x3F) == 0x0F) continue;  // a long-name part
        uint8_t name[11];
        std::memcpy(name, e, 11);
        if (name[0] == 0x05) name[0] = 0xE5;
        TFatEntry fe;
        fe.Attr = attr & 0x3F;
        if (attr & 0x08) {
            fe.Name = TrimmedField(name, 11);
        } else {
            fe.Name = TrimmedField(name, 8);
            const std::string ext = TrimmedField(name + 8, 3);
            if (!ext.empty()) fe.Name += "." + ext;
        }
        if (fe.Name.empty()) continue;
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
            if (!(e.Attr & 0x08) && (e.Attr & 0x10) && e.Name == comp) { hit = &e; break; }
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
