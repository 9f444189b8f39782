#include "host/image_tree.h"

#include "host/detail/host_state.h"
#include "host/dos_types.h"
#include "host/drives.h"

std::unique_ptr<TImageTree> TImageTree::Open(std::string_view DosPath) {
    THostState& Host = THostState::Get();
    auto Ref = Host.Parse(DosPath);
    if (!Ref || Host.KindOf(Ref->Drive) != TDriveKind::Image) return nullptr;
    // The drive's own image first: it asks the user about a medium the probe could not
    // read, and it is reopened when the image file changed.
    if (!Host.Image(Ref->Drive, true)) return nullptr;
    auto Image = TFatImage::Open(OpenFileSource(Host.Mapping(Ref->Drive)->HostPath, Ref->Drive));
    if (!Image) return nullptr;
    const std::optional<uint32_t> Top = Image->FindDirectory(Ref->Components);
    return std::unique_ptr<TImageTree>(new TImageTree(std::move(Image), Top));
}

TImageTree::TImageTree(std::unique_ptr<TFatImage> AImage, std::optional<uint32_t> ATopCluster)
    : Image(std::move(AImage)), TopCluster(ATopCluster) {
    Image->BeginWalk();
}

TImageTree::~TImageTree() = default;

std::optional<std::vector<TFatEntry>> TImageTree::Top() {
    if (!TopCluster) return std::nullopt;
    return AsFound(Image->ReadWalkDirectory(*TopCluster));
}

std::optional<std::vector<TFatEntry>> TImageTree::Sub(uint32_t FirstCluster) {
    if (Image->LeadsBack(FirstCluster, {})) return std::nullopt;  // the root, read as Top or never
    return AsFound(Image->ReadWalkDirectory(FirstCluster));
}

std::optional<std::vector<TFatEntry>> TImageTree::AsFound(std::optional<std::vector<TFatEntry>> Entries) const {
    if (Entries)
        for (TFatEntry& E : *Entries) {
            if (E.Attr & faVolumeID) E.Name = LabelAsEntryName(E.Name);
            E.Size = ClampHostSize(E.Size);
        }
    return Entries;
}
