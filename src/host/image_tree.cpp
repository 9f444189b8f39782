#include "host/image_tree.h"

#include "host/dos_types.h"
#include "host/drives.h"
#include "host/detail/host_state.h"

std::unique_ptr<TImageTree> TImageTree::Open(std::string_view DosPath) {
    THostState& host = THostState::Get();
    auto ref = host.Parse(DosPath);
    if (!ref || host.KindOf(ref->Drive) != TDriveKind::Image) return nullptr;
    // The drive's own image first: it asks the user about a medium the probe could not
    // read, and it is reopened when the image file changed.
    if (!host.Image(ref->Drive, true)) return nullptr;
    auto image = TFatImage::Open(OpenFileSource(host.Mapping(ref->Drive)->HostPath, ref->Drive));
    if (!image) return nullptr;
    const std::optional<uint32_t> top = image->FindDirectory(ref->Components);
    return std::unique_ptr<TImageTree>(new TImageTree(std::move(image), top));
}

TImageTree::TImageTree(std::unique_ptr<TFatImage> Image, std::optional<uint32_t> TopCluster)
    : Image_(std::move(Image)), TopCluster_(TopCluster) {
    Image_->BeginWalk();
}

TImageTree::~TImageTree() = default;

std::optional<std::vector<TFatEntry>> TImageTree::Top() {
    if (!TopCluster_) return std::nullopt;
    return AsFound(Image_->ReadWalkDirectory(*TopCluster_));
}

std::optional<std::vector<TFatEntry>> TImageTree::Sub(uint32_t FirstCluster) {
    if (Image_->LeadsBack(FirstCluster, {})) return std::nullopt;  // the root, read as Top or never
    return AsFound(Image_->ReadWalkDirectory(FirstCluster));
}

std::optional<std::vector<TFatEntry>> TImageTree::AsFound(std::optional<std::vector<TFatEntry>> Entries) const {
    if (Entries)
        for (TFatEntry& e : *Entries) {
            if (e.Attr & faVolumeID) e.Name = LabelAsEntryName(e.Name);
            e.Size = ClampHostSize(e.Size);
        }
    return Entries;
}
