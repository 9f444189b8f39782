/*
 * Paths stand end to end in one string, and records sorted by line number point into it.
 */
#include "search/walk/line_details.h"

#include <algorithm>

void TLineDetails::Add(int Line, const TLineDetail& Detail) {
    // Taken before the append, Paths.size() is where this path will start.
    Lines.push_back({Line, uint32_t(Paths.size()), uint32_t(Detail.RealPath.size()), Detail.FullSize, Detail.Hit});
    Paths.append(Detail.RealPath);
}

std::optional<TLineDetail> TLineDetails::At(int Line) const {
    const auto It =
        std::lower_bound(Lines.begin(), Lines.end(), Line, [](const TRecord& R, int L) { return R.Line < L; });
    // With records 2 and 5, asking for 3 lands on 5.
    if (It == Lines.end() || It->Line != Line) return std::nullopt;
    TLineDetail D;
    D.RealPath = std::string_view(Paths).substr(It->Offset, It->Length);
    D.FullSize = It->FullSize;
    D.Hit = It->Hit;
    D.Differs = true;
    return D;
}
