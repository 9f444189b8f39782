// Fuzzes the FAT image reader: any bytes as a volume, every directory walked, every
// file read, the label looked up. It must never crash, hang or read outside.
#include <cstddef>
#include <cstdint>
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = TFatImage::Open(MemorySource(std::vector<uint8_t>(data, data + size)));
    if (!image) return 0;
    image->VolumeLabel();
    image->FindDirectory({"SUB", "DEEP"});
    int budget = 256;
    Walk(*image, 0, 0, budget);
    return 0;
}
