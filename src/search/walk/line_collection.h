// The lines of a search result: owned texts in the order they were added.
#pragma once

#include <string_view>

#include "platform/core/collections.h"

class TLineCollection : public TCollection {
public:
    static constexpr int InitialLimit = 50;
    static constexpr int GrowBy = 25;

    TLineCollection() : TCollection(InitialLimit, GrowBy) {}

    // Appends a copy of Line; false, nothing added, when the collection is full.
    bool AddLine(std::string_view Line);
    // The text at Index; empty out of range.
    std::string_view LineAt(int Index) const;
};
