// Files and folders as tests read them back: whole contents, the names in a folder, and
// the descriptors this process holds open.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The whole content of a file (empty when it cannot be read).
inline std::string FileText(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& Path) {
    const std::string Text = FileText(Path);
    return {Text.begin(), Text.end()};
}

// The names of the entries of a folder, in byte order.
inline std::vector<std::string> NamesIn(const std::filesystem::path& Dir) {
    std::vector<std::string> Names;
    for (const auto& E : std::filesystem::directory_iterator(Dir)) Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
}

// How many file descriptors this process has open (the one that reads them included).
inline int OpenDescriptors() {
    int Count = 0;
    for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator("/proc/self/fd")) ++Count;
    return Count;
}
