// The drive scan of FAT32 images with many directories, to show that its time grows
// with the number of directories and nothing more.
//   bench_image_scan [DIRECTORIES]
// Makes sparse FAT32 images (one sector a cluster) of DIRECTORIES / 8, / 4, / 2 and
// DIRECTORIES directories (default 480,000) in /tmp: the root holds 400 directories,
// each of those the same share of the rest, and those are empty. Prints the seconds
// of each scan and the directories it read per second.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/disk_log.h"
#include "host/drives.h"

namespace {

// Each image is put together in memory as a cluster table and a list of directory contents, then
// written to a path that every round reuses. MakeImage sizes the table first and makes the root
// before the other directories, because clusters are handed out in order and the boot sector names
// cluster 2 as the root. main then points drive A at the image and times a TDiskLog of it.
constexpr uint32_t SectorBytes = 512;
constexpr uint32_t ReservedSectors = 32;
constexpr uint32_t EntriesPerCluster = SectorBytes / 32;
constexpr uint32_t TopDirs = 400;

class TFat32Image {
public:
    // The table never grows, so Clusters must cover every MakeDir to come. The two extra entries
    // are there because data clusters are numbered from 2.
    explicit TFat32Image(uint32_t Clusters) : Fat(Clusters + 2, 0) {
        Fat[0] = 0x0FFFFFF8;
        Fat[1] = 0x0FFFFFFF;
    }

    // A new directory of Count entries besides "." and ".."; its first cluster.
    uint32_t MakeDir(uint32_t Count, uint32_t Parent) {
        const uint32_t Slots = Count + (Parent == 0 && Next == 2 ? 0 : 2);
        // Adding a whole cluster before dividing leaves at least one zero entry: the root's 400
        // slots fill 25 clusters and get a 26th, while the 2 slots of an empty directory fit in
        // one.
        const uint32_t Length = (Slots + EntriesPerCluster) / EntriesPerCluster;  // room for the end mark
        const uint32_t First = Next;
        for (uint32_t I = 0; I < Length; ++I) Fat[First + I] = I + 1 < Length ? First + I + 1 : 0x0FFFFFFF;
        Next += Length;
        Dirs.push_back({First, Parent, std::vector<uint8_t>(size_t(Length) * SectorBytes, 0), 0});
        if (First != 2) {
            Add(Dirs.back(), ".          ", 0x10, First);
            // FAT stores 0, not 2, for a parent that is the root.
            Add(Dirs.back(), "..         ", 0x10, Parent == 2 ? 0 : Parent);
        }
        return First;
    }
    // Adds a subdirectory entry to the directory made Index-th.
    void AddDir(size_t Index, uint32_t Number, uint32_t Cluster) {
        // One letter, seven digits and three blanks make the 11 bytes of the name field, plus the
        // terminator.
        char Name[12];
        std::snprintf(Name, sizeof Name, "D%07u   ", Number);
        Add(Dirs[Index], Name, 0x10, Cluster);
    }
    uint32_t Used() const { return Next; }

    bool Write(const std::string& Path) const {
        const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (Fd < 0) return false;
        const uint32_t FatSectors = uint32_t((Fat.size() * 4 + SectorBytes - 1) / SectorBytes);
        const uint64_t Data = uint64_t(ReservedSectors + FatSectors) * SectorBytes;
        const uint32_t Total = ReservedSectors + FatSectors + uint32_t(Fat.size() - 2);
        uint8_t Boot[SectorBytes] = {0xEB, 0x58, 0x90, 'B', 'E', 'N', 'C', 'H', ' ', ' ', ' '};
        Put16(Boot + 11, SectorBytes);
        Boot[13] = 1;
        Put16(Boot + 14, ReservedSectors);
        Boot[16] = 1;
        Boot[21] = 0xF8;
        Put32(Boot + 32, Total);
        Put32(Boot + 36, FatSectors);
        Put32(Boot + 44, 2);
        Boot[510] = 0x55;
        Boot[511] = 0xAA;
        bool Ok = ::pwrite(Fd, Boot, sizeof Boot, 0) == ssize_t(sizeof Boot);
        std::vector<uint8_t> FatBytes(Fat.size() * 4);
        for (size_t I = 0; I < Fat.size(); ++I) Put32(FatBytes.data() + 4 * I, Fat[I]);
        Ok = Ok && ::pwrite(Fd, FatBytes.data(), FatBytes.size(), off_t(ReservedSectors) * SectorBytes) ==
                       ssize_t(FatBytes.size());
        for (const TDir& D : Dirs) {
            // Only filled entries are written; the zero entry that ends the directory comes from
            // the hole left in the sparse file.
            const size_t Bytes = size_t(D.Used) * 32;
            Ok = Ok && ::pwrite(Fd, D.Bytes.data(), Bytes, off_t(Data + uint64_t(D.First - 2) * SectorBytes)) ==
                           ssize_t(Bytes);
        }
        // The last directory's write stops short of its cluster's end, so the length is set here.
        Ok = Ok && ::ftruncate(Fd, off_t(uint64_t(Total) * SectorBytes)) == 0;
        // close stands first so that the descriptor is released even after a failed write.
        return ::close(Fd) == 0 && Ok;
    }

private:
    struct TDir {
        uint32_t First, Parent;
        std::vector<uint8_t> Bytes;
        uint32_t Used;
    };
    static void Put16(uint8_t* P, uint32_t V) {
        P[0] = uint8_t(V);
        P[1] = uint8_t(V >> 8);
    }
    static void Put32(uint8_t* P, uint32_t V) {
        for (int I = 0; I < 4; ++I) P[I] = uint8_t(V >> (8 * I));
    }
    static void Add(TDir& D, const char* Name11, uint8_t Attr, uint32_t Cluster) {
        uint8_t* E = D.Bytes.data() + size_t(D.Used++) * 32;
        std::memcpy(E, Name11, 11);
        E[11] = Attr;
        Put16(E + 20, Cluster >> 16);
        Put16(E + 22, 0x6000);
        Put16(E + 24, 0x5821);
        Put16(E + 26, Cluster & 0xFFFF);
    }

    std::vector<uint32_t> Fat;
    std::vector<TDir> Dirs;
    uint32_t Next = 2;
};

// An image of about Wanted directories; the number made.
uint32_t MakeImage(const std::string& Path, uint32_t Wanted) {
    // The remainder is dropped: 480,000 gives 1199 and exactly 480,000 directories, but anything
    // below 800 gives 0 and just the 400 top ones.
    const uint32_t PerTop = Wanted > TopDirs ? (Wanted - TopDirs) / TopDirs : 0;
    // Must not fall below what MakeDir takes. With PerTop 1199 a top directory has 1201 slots and
    // needs 76 clusters, which is 1199 / 16 + 2.
    const uint32_t Clusters =
        2 + TopDirs / EntriesPerCluster + TopDirs * (PerTop / EntriesPerCluster + 2) + TopDirs * PerTop + 16;
    TFat32Image Image(Clusters);
    Image.MakeDir(TopDirs, 0);
    uint32_t Number = 0;
    for (uint32_t T = 0; T < TopDirs; ++T) {
        const uint32_t Top = Image.MakeDir(PerTop, 2);
        // Dirs holds the root, then each top directory followed by its children, so with PerTop
        // 1199 the second top is at 1201. An index stays valid when MakeDir grows the vector; a
        // reference might not.
        const size_t TopIndex = 1 + size_t(T) * (PerTop + 1);
        Image.AddDir(0, Number++, Top);
        for (uint32_t S = 0; S < PerTop; ++S) Image.AddDir(TopIndex, Number++, Image.MakeDir(0, Top));
    }
    // At least TopDirs directories are made, so 0 can only mean a failed write.
    return Image.Write(Path) ? Number : 0;
}

}  // namespace

int main(int Argc, char** Argv) {
    const uint32_t Most = Argc > 1 ? uint32_t(std::strtoul(Argv[1], nullptr, 10)) : 480'000;
    const std::string Path = "/tmp/beltrix-image-bench-" + std::to_string(::getpid()) + ".img";
    std::printf("directories    seconds   directories/s\n");
    for (uint32_t Wanted : {Most / 8, Most / 4, Most / 2, Most}) {
        const uint32_t Made = MakeImage(Path, Wanted);
        if (Made == 0) {
            std::fprintf(stderr, "cannot write %s\n", Path.c_str());
            return 1;
        }
        SetDriveTable("A=" + Path);
        const auto T0 = std::chrono::steady_clock::now();
        size_t Memory = 0;
        {
            // The block ends before the clock is read again, so destroying the catalogue is timed
            // too.
            TDiskLog Disk('A');
            Memory = Disk.MemoryUsed();
        }
        const double S = std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
        std::printf("%11u %10.3f %15.0f   (catalogue %zu bytes)\n", Made, S, double(Made) / S, Memory);
    }
    ::unlink(Path.c_str());
    return 0;
}
