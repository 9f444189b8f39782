// Fuzzes the FAT image reader: any bytes as a volume, every directory walked (once
// freely, within a step budget, and once as a drive scan walks it, which must end by
// itself), every file read, the label looked up. It must never crash, hang or read
// outside.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/fat_image.h"

namespace {
void Walk(TFatImage& image, uint32_t cluster, int depth, int& budget) {
    if (depth > 16 || --budget < 0) return;
    auto entries = image.ReadDirectory(cluster);
    if (!entries) return;
    for (const TFatEntry& e : *entries) {
        if (e.Name == "." || e.Name == ".." || (e.Attr & 0x08)) continue;
        if (e.Attr & 0x10) {
            if (e.FirstCluster != 0) Walk(image, e.FirstCluster, depth + 1, budget);
        } else if (e.Size <= (1u << 20)) {
            image.ReadFile(e.FirstCluster, e.Size);
        }
    }
}

// As the drive scan walks: every directory entry followed, paths as deep as 255
// characters allow, no budget but the walk's own rule (each directory read once).
void ScanWalk(TFatImage& image, uint32_t cluster, const std::string& path, std::vector<uint32_t>& above) {
    auto entries = image.ReadWalkDirectory(cluster);
    if (!entries) return;
    for (const TFatEntry& e : *entries) {
        if (e.Name.empty() || e.Name[0] == '.' || (e.Attr & 0x08) || !(e.Attr & 0x10)) continue;
        const std::string sub = path.empty() ? e.Name : path + "\\" + e.Name;
        if (sub.size() > 250 || image.LeadsBack(e.FirstCluster, above)) continue;
        above.push_back(e.FirstCluster);
        ScanWalk(image, e.FirstCluster, sub, above);
        above.pop_back();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        auto probe = MemorySource(std::vector<uint8_t>(data, data + size));
        TFatImage::HasBootSector(*probe);
    }
    auto image = TFatImage::Open(MemorySource(std::vector<uint8_t>(data, data + size)));
    if (!image) return 0;
    image->VolumeLabel();
    image->FindDirectory({"SUB", "DEEP"});
    int budget = 256;
    Walk(*image, 0, 0, budget);
    image->BeginWalk();
    std::vector<uint32_t> above;
    ScanWalk(*image, 0, "", above);
    image->EndWalk();
    return 0;
}
