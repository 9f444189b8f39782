// Small catalogues built by hand, without a drive: a tree of planned entries (Dir, File)
// made into a TDiskLog, and its stored bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_builder.h"
#include "catalog/disk_log.h"
#include "catalog/log_file.h"
#include "platform/core/collections.h"
#include "platform/core/streams.h"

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
    TCatalogBuilder B(D->Arena());
    B.BeginDirectory();
    AddNodes(B, Root);
    D->Root = B.EndDirectory();
    return D;
}

inline std::vector<uint8_t> StoreBytes(const TDiskLog& D) {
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
