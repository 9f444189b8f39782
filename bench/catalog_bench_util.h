// Shared by the catalogue benchmarks: a catalogue of a given number of entries built
// without a disk, a clock, running a shell command under it, and a tree on the disk.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "catalog/catalog_builder.h"
#include "catalog/disk_log.h"
#include "host/system.h"

namespace catbench {

// The resource file of the build: beltrix.tvr in the folder above bench/, wherever the
// benchmark is started from.
inline std::string BuildResourceFile() {
    return (std::filesystem::path(ProgramPath()).parent_path().parent_path() / "beltrix.tvr").string();
}

inline double Seconds(const std::function<void()>& Work) {
    const auto T0 = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

inline double ShellSeconds(const std::string& Cmd) {
    return Seconds([&] {
        if (std::system(Cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", Cmd.c_str());
    });
}

// Makes Tree with bench_gen_tree (beside the running benchmark in BinDir) unless it
// exists; false when that fails.
inline bool EnsureTree(const std::filesystem::path& Tree, long Entries, const std::filesystem::path& BinDir) {
    if (std::filesystem::exists(Tree)) return true;
    std::printf("making %ld entries in %s\n", Entries, Tree.c_str());
    const std::filesystem::path Gen = BinDir / "bench_gen_tree";
    return std::system(("'" + Gen.string() + "' '" + Tree.string() + "' " + std::to_string(Entries)).c_str()) == 0;
}

// The shape of the catalogues: every directory holds FilesPerDir files and up to
// DirsPerDir subdirectories.
constexpr int FilesPerDir = 24;
constexpr int DirsPerDir = 4;

// The catalogues' shape, Total entries depth first: each directory FilesPerDir files,
// then DirsPerDir subdirectories, nine levels at most. File(N) adds the entry numbered
// N as a file, Dir(N) as a directory, whose entries follow between Begin and End.
inline void FillShape(TCatalogBuilder& B, long Total, const std::function<void(long)>& File,
                      const std::function<void(long)>& Dir) {
    long Made = 0;
    std::function<void(int)> Fill = [&](int Level) {
        for (int I = 0; I < FilesPerDir && Made < Total; ++I, ++Made) File(Made);
        for (int I = 0; I < DirsPerDir && Made < Total && Level < 9; ++I) {
            Dir(++Made);
            B.BeginDirectory();
            Fill(Level + 1);
            B.EndDirectory();
        }
    };
    Fill(0);
}

// The head every bench catalogue has.
inline void NameBenchDisk(TDiskLog& D) {
    D.VolumeLabel.Assign("BENCH");
    D.Drive.Assign("C:");
    D.LogName.Assign("C:\\BENCH.LOG");
}

// A catalogue of Total entries in that shape, built without a disk. Names keep the 8.3
// lengths of a real disk.
inline void BuildCatalogue(TDiskLog& D, long Total) {
    TCatalogBuilder B(D.Arena());
    B.BeginDirectory();
    FillShape(
        B, Total,
        [&](long N) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "F%06ld.DAT", N % 1000000);
            B.Add(TLogEntry(0x20, 0x2B4A6C21, int32_t(N % 100000), Name));
        },
        [&](long N) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "D%07ld", N % 10000000);
            B.Add(TLogEntry(0x10, 0x2B4A6C21, 0, Name));
        });
    D.Root = B.EndDirectory();
    NameBenchDisk(D);
}

// Entries and the bytes of their names' texts.
inline void Count(const TEntryCollection* C, long& Entries, long& NameBytes) {
    if (C == nullptr) return;
    for (const TLogEntry& E : *C) {
        ++Entries;
        NameBytes += long(E.Name.Length());
        Count(E.SubDir, Entries, NameBytes);
    }
}

}  // namespace catbench
