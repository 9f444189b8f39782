// What a scan could not take whole, gathered while it runs to be told once it ends: the
// directories cut to the entries a collection takes, those catalogued without their
// contents for want of room in a DOS path, and whether memory ran short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalog/drive_scan.h"

class TScanNotes : public TScanObserver {
public:
    // The directories of each kind, and the first of them the scan met (a DOS path in
    // code page 437; empty while there is none).
    struct TCuts {
        size_t Count = 0;
        std::string First;
    };
    TCuts Crowded;  // more entries than a collection takes
    TCuts TooDeepDirs;
    // An entry was left out for want of memory: the catalogue is not whole, and is never
    // to be saved as if it were. First lost: the directory it was left out of.
    bool LostForMemory = false;
    std::string FirstLost;

    void DirectoryCut(std::string_view DosPath, size_t Entries, size_t Kept) override;
    void TooDeep(std::string_view DosPath) override;
    void NoMemory(std::string_view DosPath) override;
};
