// What a search across logs looks for: the three texts of the "Search Criteria" dialog.
#pragma once

#include <string>

struct TSearchCriteria {
    static constexpr int LogsMaskMax = 79;
    static constexpr int FilesMaskMax = 12;
    static constexpr int CommandTextMax = 255;

    // A DOS path ending in a file mask; drive and directory may be left out.
    std::string LogsMask = "*.LOG";
    // The name mask the entries must fit.
    std::string FilesMask = "*.*";
    // Handed to the command filter.
    std::string CommandText = "ALLFILES";

    // Turns a..z into A..Z in all three texts, as the search expects them.
    void Upcase();
};
