/*
 * Sorts the mask once, on construction, into the kinds Fits tests inline; the others go to
 * MatchMask.
 */
#include "search/walk/name_filter.h"

#include "catalog/name_match.h"

TNameFilter::TNameFilter(std::string_view AMask) : Mask(AMask), AnyName(AMask == "*.*") {
    // "*.LOG" gives Ext "LOG"; "*." alone is too short.
    if (Mask.size() > 2 && Mask.compare(0, 2, "*.") == 0 && Mask.find_first_of("*?.", 2) == std::string::npos) {
        Ext = Mask.substr(2);
        PlainExt = true;
    }
}

bool TNameFilter::FitsMask(std::string_view Name) const { return MatchMask(Name, Mask); }
