// Every entry a host file search returns, for the host tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/file_search.h"

struct TFound {
    std::string Name;
    uint8_t Attr;
    uint32_t Time;
    uint32_t Size;
};

// Every entry one search returns, and its last status.
inline std::vector<TFound> SearchAll(const std::string& path, uint8_t attr, int* firstStatus = nullptr) {
    std::vector<TFound> found;
    TSearchRec s;
    int status = FindFirst(path, attr, s);
    if (firstStatus) *firstStatus = status;
    while (status == 0) {
        found.push_back({s.Name, s.Attr, s.Time, s.Size});
        status = FindNext(s);
    }
    return found;
}

inline std::vector<std::string> NamesOf(const std::vector<TFound>& found) {
    std::vector<std::string> names;
    for (auto& f : found) names.push_back(f.Name);
    return names;
}
