/*
 * Brings the criteria's texts into the upper case the search compares in.
 */
#include "search/walk/search_criteria.h"

#include "catalog/name_match.h"
#include "host/dos_names.h"

void TSearchCriteria::Upcase() {
    UpcaseText(LogsMask);
    UpcaseText(FilesMask);
    UpcaseText(CommandText);
    NoteText = DosUpcase(NoteText);
}
