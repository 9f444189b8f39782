#include "catalog/scan_notes.h"

namespace {

// Counted first: with no memory left for the path, the count still says it happened.
void Note(TScanNotes::TCuts& Cuts, std::string_view DosPath) {
    if (Cuts.Count++ == 0) Cuts.First.assign(DosPath);
}

}  // namespace

void TScanNotes::DirectoryCut(std::string_view DosPath, size_t, size_t) { Note(Crowded, DosPath); }

void TScanNotes::TooDeep(std::string_view DosPath) { Note(TooDeepDirs, DosPath); }

void TScanNotes::NoMemory(std::string_view DosPath) {
    const bool First = !LostForMemory;
    LostForMemory = true;
    if (First) FirstLost.assign(DosPath);
}
