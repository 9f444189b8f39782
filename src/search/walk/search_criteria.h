// What a search across logs looks for: the texts of the "Search Criteria" dialog.
#pragma once

#include <string>

struct TSearchCriteria {
    static constexpr int LogsMaskMax = 79;
    static constexpr int FilesMaskMax = 12;
    static constexpr int CommandTextMax = 255;
    static constexpr int NoteTextMax = 255;

    // A DOS path ending in a file mask; drive and directory may be left out.
    std::string LogsMask = "*.LOG";
    // The name mask the entries must fit.
    std::string FilesMask = "*.*";
    // Handed to the command filter.
    std::string CommandText = "ALLFILES";
    // When not empty, only entries whose note holds this text are hits (letters in
    // either case), whatever their archive bit: folders and the disk carry notes too.
    std::string NoteText = "";

    // Turns a..z into A..Z in the first three texts, as the search expects them, and the
    // note text into DOS upper case (accented letters too), as the note test compares.
    void Upcase();
};
