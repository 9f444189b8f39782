// Shared by the catalogue benchmarks: a tree of a given number of entries (on disk or
// straight into a catalogue), a clock, and running a shell command under it.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "catalog/catalog_builder.h"
#include "catalog/disk_log.h"

namespace catbench {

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

// The shape of the trees: every directory holds FilesPerDir files and up to
// DirsPerDir subdirectories, filled breadth first until Total entries exist.
constexpr int FilesPerDir = 24;
constexpr int DirsPerDir = 4;

// Calls Visit(parent index, is directory, name) in creation order; returns the count.
template <class F>
long Shape(long Total, F&& Visit) {
    long Made = 0, Dirs = 1;  // directory 0 is the root
    for (long D = 0; D < Dirs && Made < Total; ++D) {
        for (int I = 0; I < FilesPerDir && Made < Total; ++I, ++Made) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "F%06ld.DAT", Made % 1000000);
            Visit(D, false, Name);
        }
        for (int I = 0; I < DirsPerDir && Made < Total; ++I, ++Made) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "D%07ld", Dirs);
            Visit(D, true, Name);
            ++Dirs;
        }
    }
    return Made;
}

// Makes the tree under Root unless a finished one is already there (a marker file
// beside it says so).
inline void GenerateTree(const std::filesystem::path& Root, long Total) {
    const auto Done = std::filesystem::path(Root.string() + ".complete");
    if (std::filesystem::exists(Done)) return;
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root);
    std::vector<std::filesystem::path> DirPaths{Root};
    Shape(Total, [&](long Parent, bool IsDir, const char* Name) {
        const auto P = DirPaths[size_t(Parent)] / Name;
        if (IsDir) {
            ::mkdir(P.c_str(), 0755);
            DirPaths.push_back(P);
        } else {
            std::ofstream(P) << Name;
        }
    });
    std::ofstream(Done) << Total;
}

// A catalogue of Total entries in the same proportions, built without a disk: depth
// first, each directory FilesPerDir files, then DirsPerDir subdirectories, nine levels
// at most. Names keep the 8.3 lengths of a real disk.
inline void BuildCatalogue(TDiskLog& D, long Total) {
    TCatalogBuilder B(D.Arena());
    long Made = 0;
    std::function<void(int)> Fill = [&](int Level) {
        for (int I = 0; I < FilesPerDir && Made < Total; ++I, ++Made) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "F%06ld.DAT", Made % 1000000);
            B.Add(TLogEntry(0x20, 0x2B4A6C21, int32_t(Made % 100000), Name));
        }
        for (int I = 0; I < DirsPerDir && Made < Total && Level < 9; ++I, ++Made) {
            char Name[16];
            std::snprintf(Name, sizeof Name, "D%07ld", Made % 10000000);
            B.Add(TLogEntry(0x10, 0x2B4A6C21, 0, Name));
            B.BeginDirectory();
            Fill(Level + 1);
            B.EndDirectory();
        }
    };
    B.BeginDirectory();
    Fill(0);
    D.Root = B.EndDirectory();
    D.VolumeLabel.Assign("BENCH");
    D.Drive.Assign("C:");
    D.LogName.Assign("C:\\BENCH.LOG");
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
