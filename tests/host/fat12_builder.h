// Hand-made FAT12 volumes for tests that need what no formatting tool writes: directory
// entries that share clusters, chains that loop, names no tool would store.
// 512-byte sectors, one sector per cluster, one reserved sector, two FATs, a root of
// 224 entries; cluster n lies at sector 33 + n - 2 on a 1.44 MB volume.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class TFat12Builder {
public:
    explicit TFat12Builder(uint32_t TotalSectors = 2880) : Bytes(size_t(TotalSectors) * 512) {
        FatSectors_ = (TotalSectors * 3 / 2 + 3 + 511) / 512;
        RootSector_ = 1 + 2 * FatSectors_;
        DataSector_ = RootSector_ + 14;
        uint8_t* b = Bytes.data();
        const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
        std::memcpy(b, jump, 3);
        std::memcpy(b + 3, "MKFAT12 ", 8);
        Put16(11, 512);
        b[13] = 1;       // sectors per cluster
        Put16(14, 1);    // reserved
        b[16] = 2;       // FATs
        Put16(17, 224);  // root entries
        Put16(19, uint16_t(TotalSectors));
        b[21] = 0xF0;  // media
        Put16(22, uint16_t(FatSectors_));
        b[510] = 0x55;
        b[511] = 0xAA;
        SetFat(0, 0xFF0);
        SetFat(1, 0xFFF);
    }

    // Adds an entry to the directory at DirCluster (0: the root). Name is the 11-byte
    // stored form ("README  TXT"); a directory cluster's chain is ended as it is used.
    void Entry(uint32_t DirCluster, std::string_view Name11, uint8_t Attr, uint32_t FirstCluster, uint32_t Size = 0) {
        const size_t slot = Used_[DirCluster]++;
        const size_t at =
            DirCluster == 0 ? size_t(RootSector_) * 512 + slot * 32 : ClusterOffset(DirCluster) + slot * 32;
        uint8_t* e = Bytes.data() + at;
        std::memset(e, ' ', 11);
        std::memcpy(e, Name11.data(), std::min<size_t>(11, Name11.size()));
        e[11] = Attr;
        Put16(at + 22, 0x6000);  // 12:00:00
        Put16(at + 24, 0x5821);  // 2024-01-01
        Put16(at + 26, uint16_t(FirstCluster));
        Put32(at + 28, Size);
        if (DirCluster >= 2 && Fat(DirCluster) == 0) SetFat(DirCluster, 0xFFF);
    }
    // "." and ".." of a directory whose parent is Parent (0: the root).
    void Dots(uint32_t Cluster, uint32_t Parent) {
        Entry(Cluster, ".", 0x10, Cluster);
        Entry(Cluster, "..", 0x10, Parent);
    }
    void SetFat(uint32_t Cluster, uint32_t Value) {
        for (uint32_t copy = 0; copy < 2; ++copy) {
            const size_t off = 512 + size_t(copy) * FatSectors_ * 512 + Cluster + Cluster / 2;
            uint16_t v = uint16_t(Bytes[off] | Bytes[off + 1] << 8);
            if (Cluster & 1)
                v = uint16_t((v & 0x000F) | Value << 4);
            else
                v = uint16_t((v & 0xF000) | (Value & 0xFFF));
            Bytes[off] = uint8_t(v & 0xFF);
            Bytes[off + 1] = uint8_t(v >> 8);
        }
    }
    uint32_t Fat(uint32_t Cluster) const {
        const size_t off = 512 + Cluster + Cluster / 2;
        const uint16_t v = uint16_t(Bytes[off] | Bytes[off + 1] << 8);
        return (Cluster & 1) ? v >> 4 : v & 0xFFF;
    }
    size_t ClusterOffset(uint32_t Cluster) const { return (size_t(DataSector_) + Cluster - 2) * 512; }
    // A directory that fills its cluster needs no end mark; the next slot is then the
    // first of the cluster its chain goes on to.
    void ContinueIn(uint32_t DirCluster, uint32_t Next) {
        SetFat(DirCluster, Next);
        Used_[Next] = 0;
    }

    void Write(const std::string& Path) const {
        std::ofstream(Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }

    std::vector<uint8_t> Bytes;

private:
    void Put16(size_t at, uint16_t v) {
        Bytes[at] = uint8_t(v & 0xFF);
        Bytes[at + 1] = uint8_t(v >> 8);
    }
    void Put32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) Bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    }

    uint32_t FatSectors_ = 9;
    uint32_t RootSector_ = 19;
    uint32_t DataSector_ = 33;
    std::map<uint32_t, size_t> Used_;
};

// The fan-out volume: the root and each of Levels directories hold two entries, A and
// Second ("B", or "A" again), that both lead to the next directory's one cluster, so
// Levels levels make 2^Levels paths to the last directory, which holds END.TXT.
// Directory i lies in cluster 2 + i.
inline TFat12Builder FanOutVolume(uint32_t Levels, uint32_t TotalSectors = 2880, std::string_view Second = "B") {
    TFat12Builder b(TotalSectors);
    for (uint32_t level = 0; level <= Levels; ++level) {
        const uint32_t dir = level == 0 ? 0 : 1 + level;
        if (dir) b.Dots(dir, level == 1 ? 0 : dir - 1);
        if (level == Levels) {
            b.Entry(dir, "END     TXT", 0x20, 0, 0);
        } else {
            b.Entry(dir, "A", 0x10, 2 + level);
            b.Entry(dir, Second, 0x10, 2 + level);
        }
    }
    return b;
}
