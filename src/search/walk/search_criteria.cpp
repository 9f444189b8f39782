/*
 * Folds the three criteria texts in place, overwriting what was typed.
 */
#include "search/walk/search_criteria.h"

#include "catalog/name_match.h"

void TSearchCriteria::Upcase() {
    UpcaseText(LogsMask);
    UpcaseText(FilesMask);
    UpcaseText(CommandText);
}
