#pragma once
// The whole tree of an image drive, read for a scan: each directory by the first
// cluster that its entry in the parent holds, handed down as the scan descends (as
// TTreeReader hands down directory handles), so that no directory is found again by
// its path. Finding a directory by its path reads every directory above it, and on a
// damaged image the names of its entries need not make a path at all.
//
// 1. Open opens the image of the drive that a DOS path names, for this tree alone, and
//    starts a walk of it (TFatImage::BeginWalk): each cluster of a directory is read
//    at most once, so the work and the memory of a scan stay within what the image
//    holds, whatever its FAT and its directories say (chains that loop, entries that
//    lead back up, directories that share clusters).
// 2. Top gives the entries of the directory the path named, Sub those of the directory
//    a subdirectory entry starts at. Entries come as the file search gives them: in
//    on-disk order, "." and ".." among them, a volume label named as LabelAsEntryName
//    names it, sizes clamped as a DOS size is.
// 3. Sub gives none for a directory that cannot be read, whose entry leads back to the
//    root, or that this walk read already, under whatever name or path.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/fat_image.h"

class TImageTree {
public:
    // The tree below DosPath ("A:" or "A:\DIR"); none when DosPath lies on no image
    // drive or its image cannot be opened.
    static std::unique_ptr<TImageTree> Open(std::string_view DosPath);
    ~TImageTree();
    TImageTree(const TImageTree&) = delete;
    TImageTree& operator=(const TImageTree&) = delete;

    // None when the directory of the path is not there or cannot be read.
    std::optional<std::vector<TFatEntry>> Top();
    std::optional<std::vector<TFatEntry>> Sub(uint32_t FirstCluster);

private:
    TImageTree(std::unique_ptr<TFatImage> Image, std::optional<uint32_t> TopCluster);
    std::optional<std::vector<TFatEntry>> AsFound(std::optional<std::vector<TFatEntry>> Entries) const;

    std::unique_ptr<TFatImage> Image;
    std::optional<uint32_t> TopCluster;  // 0: the root
};
