/*
 * Stores each line as an owned string item of the base collection and reads it back through a
 * checked cast.
 */
#include "search/walk/line_collection.h"

#include <memory>

bool TLineCollection::AddLine(std::string_view Line) {
    if (Count() >= MaxCollectionSize) return false;
    return Insert(std::make_unique<TStringItem>(Line)) >= 0;
}

std::string_view TLineCollection::LineAt(int Index) const {
    // A null item and one of another type both end as null here. The view points into the item and
    // must not outlive it.
    const auto* Item = dynamic_cast<const TStringItem*>(At(Index));
    return Item ? std::string_view(Item->Text) : std::string_view();
}
