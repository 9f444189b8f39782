/*
 * Lays out the whole disk in one byte vector and fills it in place. The constructor writes the
 * boot sector and the two reserved FAT entries; a walk over the entry tree then takes clusters
 * from a counter that only grows and writes the 32-byte directory entries. A file gets a chain and
 * a size but no contents: its clusters keep the zeros the vector starts with.
 */
#include "floppy_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr uint32_t SectorBytes = 512;
constexpr uint32_t TotalSectors = 2880;
constexpr uint32_t FatSectors = 9;
constexpr uint32_t RootEntries = 224;
constexpr uint32_t RootSector = 1 + 2 * FatSectors;
// 224 entries of 32 bytes fill 14 sectors, so the root directory takes sectors 19 to 32 and
// cluster data starts at sector 33.
constexpr uint32_t DataSector = RootSector + RootEntries * 32 / SectorBytes;
constexpr uint32_t Clusters = TotalSectors - DataSector;  // one sector each

class TImage {
public:
    TImage() : Bytes(size_t(TotalSectors) * SectorBytes) {
        uint8_t* B = Bytes.data();
        const uint8_t Jump[3] = {0xEB, 0x3C, 0x90};
        std::memcpy(B, Jump, 3);
        std::memcpy(B + 3, "MSDOS5.0", 8);
        Put16(11, SectorBytes);
        B[13] = 1;     // sectors per cluster
        Put16(14, 1);  // reserved sectors
        B[16] = 2;     // FATs
        Put16(17, RootEntries);
        Put16(19, TotalSectors);
        B[21] = 0xF0;  // media: 3.5" 1.44 MB
        Put16(22, FatSectors);
        Put16(24, 18);  // sectors per track
        Put16(26, 2);   // heads
        B[510] = 0x55;
        B[511] = 0xAA;
        // Entries 0 and 1 stand for no cluster, which is why Next starts at 2. The low byte of
        // entry 0 repeats the media byte at offset 21.
        SetFat(0, 0xFF0);
        SetFat(1, 0xFFF);
    }

    // Takes Count clusters as one chain; its first cluster (0 for none).
    uint32_t Chain(uint32_t Count) {
        if (Count == 0) return 0;
        // Cluster numbers run from 2 to Clusters + 1, which is 2848, so a chain ending exactly
        // there still fits.
        if (Next + Count > Clusters + 2) throw std::runtime_error("the files do not fit on the floppy");
        const uint32_t First = Next;
        for (uint32_t I = 0; I < Count; ++I) SetFat(First + I, I + 1 < Count ? First + I + 1 : 0xFFF);
        Next += Count;
        return First;
    }
    size_t ClusterOffset(uint32_t Cluster) const { return (size_t(DataSector) + Cluster - 2) * SectorBytes; }

    // Writes one 32-byte entry at Offset.
    void Entry(size_t Offset, const std::string& Name, uint8_t Attr, const TDosStamp& S, uint32_t Cluster,
               uint32_t Size) {
        uint8_t* E = Bytes.data() + Offset;
        std::memset(E, ' ', 11);
        const size_t Dot = Name == "." || Name == ".." ? std::string::npos : Name.find('.');
        const std::string Base = Name.substr(0, Dot);
        std::memcpy(E, Base.data(), std::min<size_t>(8, Base.size()));
        if (Dot != std::string::npos) {
            const std::string Ext = Name.substr(Dot + 1);
            std::memcpy(E + 8, Ext.data(), std::min<size_t>(3, Ext.size()));
        } else if (Attr & 0x08) {
            // A volume label runs on through the extension field, so up to 11 characters are kept
            // instead of 8.
            std::memcpy(E, Name.data(), std::min<size_t>(11, Name.size()));
        }
        E[11] = Attr;
        // Seconds are stored halved, so an odd one is rounded down, and years count from 1980.
        // 1996-03-02 19:04:12 gives the time 0x9886 and the date 0x2062.
        Put16(Offset + 22, uint16_t(S.Hour << 11 | S.Minute << 5 | S.Second / 2));
        Put16(Offset + 24, uint16_t((S.Year - 1980) << 9 | S.Month << 5 | S.Day));
        Put16(Offset + 26, uint16_t(Cluster));
        Put32(Offset + 28, Size);
    }

    // Writes the entries of a directory at Offset (room for Room of them); Self and
    // Parent are the clusters of "." and ".." below the root.
    void Directory(size_t Offset, size_t Room, const std::vector<TFloppyEntry>& Entries, const TDosStamp& Stamp,
                   uint32_t Self, uint32_t Parent, bool IsRoot) {
        struct TPlaced {
            const TFloppyEntry* Entry;
            uint32_t Cluster;
        };
        std::vector<TPlaced> Placed;
        for (const TFloppyEntry& E : Entries) {
            const bool Dir = E.Attr & 0x10;
            // Every entry here gets its chain before any subdirectory is entered, so siblings come
            // first on the disk. A file of 513 bytes needs two clusters, an empty one none; a
            // directory counts two more slots for "." and "..".
            const uint32_t Need =
                Dir ? ClustersForEntries(E.Children.size() + 2) : (E.Size + SectorBytes - 1) / SectorBytes;
            Placed.push_back({&E, Chain(Need)});
        }
        size_t Slot = 0;
        auto Put = [&](const std::string& Name, uint8_t Attr, const TDosStamp& S, uint32_t Cluster, uint32_t Size) {
            // Below the root, Room is derived from the same entry count and always suffices, so
            // this stops a root of more than 224 entries, the label included.
            if (Slot >= Room) throw std::runtime_error("too many entries in a directory");
            Entry(Offset + Slot * 32, Name, Attr, S, Cluster, Size);  // a directory's clusters are consecutive
            ++Slot;
        };
        if (!IsRoot) {
            Put(".", 0x10, Stamp, Self, 0);
            Put("..", 0x10, Stamp, Parent, 0);
        }
        for (const TPlaced& P : Placed) {
            const TFloppyEntry& E = *P.Entry;
            const bool Dir = E.Attr & 0x10;
            Put(E.Name, E.Attr, E.Stamp, P.Cluster, Dir ? 0 : E.Size);
            if (Dir)
                Directory(ClusterOffset(P.Cluster), ClustersForEntries(E.Children.size() + 2) * SectorBytes / 32,
                          E.Children, E.Stamp, P.Cluster, IsRoot ? 0 : Self, false);
        }
    }

    void Put16(size_t At, uint32_t V) {
        Bytes[At] = uint8_t(V);
        Bytes[At + 1] = uint8_t(V >> 8);
    }
    void Put32(size_t At, uint32_t V) {
        Put16(At, V & 0xFFFF);
        Put16(At + 2, V >> 16);
    }

    std::vector<uint8_t> Bytes;

private:
    static uint32_t ClustersForEntries(size_t Count) { return uint32_t((Count * 32 + SectorBytes - 1) / SectorBytes); }
    // An entry has 12 bits, so neighbours share a byte and the other one's four bits must survive
    // the write. Cluster 2 takes byte 3 and the low half of byte 4; cluster 3 takes the high half
    // of byte 4 and byte 5.
    void SetFat(uint32_t Cluster, uint32_t Value) {
        for (uint32_t Copy = 0; Copy < 2; ++Copy) {
            const size_t At = SectorBytes * (1 + Copy * FatSectors) + Cluster + Cluster / 2;
            uint16_t V = uint16_t(Bytes[At] | Bytes[At + 1] << 8);
            V = (Cluster & 1) ? uint16_t((V & 0x000F) | Value << 4) : uint16_t((V & 0xF000) | (Value & 0xFFF));
            Bytes[At] = uint8_t(V);
            Bytes[At + 1] = uint8_t(V >> 8);
        }
    }

    uint32_t Next = 2;
};

}  // namespace

std::vector<uint8_t> MakeFloppyImage(const std::string& Label, const std::vector<TFloppyEntry>& Root) {
    TImage Image;
    // The padding guarantees 11 bytes to copy even for an empty label; a longer one is cut.
    std::memcpy(Image.Bytes.data() + 43, (Label + std::string(11, ' ')).data(), 11);
    std::memcpy(Image.Bytes.data() + 54, "FAT12   ", 8);
    Image.Bytes[38] = 0x29;  // extended boot signature: serial, label and type follow
    Image.Put32(39, 0x19940531);
    std::vector<TFloppyEntry> WithLabel;
    TFloppyEntry LabelEntry;
    LabelEntry.Name = Label;
    LabelEntry.Attr = 0x08;
    if (!Root.empty()) LabelEntry.Stamp = Root.front().Stamp;
    WithLabel.push_back(LabelEntry);
    WithLabel.insert(WithLabel.end(), Root.begin(), Root.end());
    Image.Directory(size_t(RootSector) * SectorBytes, RootEntries, WithLabel, LabelEntry.Stamp, 0, 0, true);
    // Bytes is a member, so without the move the return would copy the whole image.
    return std::move(Image.Bytes);
}
