// Small catalogues built by hand, without a drive: a tree of planned entries (Dir, File)
// made into a TDiskLog, and its stored bytes.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "catalog/catalog_builder.h"
#include "catalog/disk_log.h"
#include "catalog/entry_places.h"
#include "catalog/log_file.h"
#include "platform/core/collections.h"
#include "platform/core/streams.h"

// Turns a nested plan of entries into a catalogue and its stored bytes, with no drive involved.
// MakeDisk opens the root list and AddNodes walks the plan depth first, adding each entry before
// the list of its children; StoreBytes and ReadBytes then carry the catalogue to bytes and back.
struct TEntryPlan {
    std::string Name;
    uint8_t Attr = 0x20;
    uint32_t Time = 0;
    int32_t Size = 0;
    std::vector<TEntryPlan> Children;
    std::string Note;
};

inline TEntryPlan Dir(std::string Name, std::vector<TEntryPlan> Children = {}) {
    return TEntryPlan{std::move(Name), 0x10, 0, 0, std::move(Children), {}};
}
inline TEntryPlan File(std::string Name, int32_t Size = 0, uint8_t Attr = 0x20) {
    return TEntryPlan{std::move(Name), Attr, 0, Size, {}, {}};
}

inline void AddNodes(TCatalogBuilder& B, const std::vector<TEntryPlan>& Nodes) {
    for (const TEntryPlan& N : Nodes) {
        B.Add(TLogEntry(N.Attr, N.Time, N.Size, N.Name), N.Note);
        // A directory planned without children gets no list of its own. The root differs: MakeDisk
        // opens its list even for an empty plan.
        if (!N.Children.empty()) {
            B.BeginDirectory();
            AddNodes(B, N.Children);
            B.EndDirectory();
        }
    }
}

inline std::unique_ptr<TDiskLog> MakeDisk(const std::vector<TEntryPlan>& Root, std::string_view Label = "WORK",
                                          std::string_view LogName = "C:\\WORK.LOG", std::string_view Drive = "C:") {
    auto D = std::make_unique<TDiskLog>();
    D->VolumeLabel.Assign(Label);
    D->LogName.Assign(LogName);
    D->Drive.Assign(Drive);
    // The builder works in the arena of the new disk, so the disk has to exist first.
    TCatalogBuilder B(D->Arena());
    B.BeginDirectory();
    AddNodes(B, Root);
    D->Root = B.EndDirectory();
    return D;
}

// What a scan, or a companion file, tells of an entry of a hand-made catalogue beyond
// its 8.3 record: the entry at Path ("DOCS\\LETTER.TXT"), its real name (none: empty)
// and its size in full (kept only above 2,147,483,647).
struct TRealNamePlan {
    std::string Path;
    std::string Name;
    uint64_t FullSize = 0;
};

// Records the plans in D's real names, which are made anew; every path must be in D.
inline void GiveRealNames(TDiskLog& D, const std::vector<TRealNamePlan>& Plans) {
    const TEntryPlaces Places(D);
    std::vector<std::tuple<uint32_t, std::string, const TRealNamePlan*>> ByPlace;
    for (const TRealNamePlan& P : Plans) {
        const auto At = FindEntryAt(D, P.Path);
        if (!At) throw std::invalid_argument("no entry " + P.Path);
        ByPlace.emplace_back(*Places.PlaceOf(*At), std::string(At->Entry().Name.Text()), &P);
    }
    std::sort(ByPlace.begin(), ByPlace.end(),
              [](const auto& A, const auto& B) { return std::get<0>(A) < std::get<0>(B); });
    D.RealNames = TRealNames();
    for (const auto& [Place, Short, P] : ByPlace) D.RealNames.Record(Place, Short, P->Name, P->FullSize);
}

inline std::vector<uint8_t> StoreBytes(const TDiskLog& D) {
    // Types must be registered before a stream can store their objects; doing it here spares each
    // test that step.
    RegisterObjects();
    RegisterCatalogTypes();
    TMemoryStream S;
    S.Put(&D);
    return S.Bytes();
}

inline std::unique_ptr<TDiskLog> ReadBytes(const std::vector<uint8_t>& Bytes, LogReadResult* Why = nullptr) {
    TMemoryStream S(Bytes);
    return ReadDiskLog(S, Why);
}
