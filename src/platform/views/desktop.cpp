#include "platform/views/desktop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/stream_types.h"
#include "platform/views/background.h"
#include "platform/views/window.h"

const TStreamRec TDeskTop::RDeskTop = MakeStreamRec<TDeskTop>(StreamType::DeskTop, "TDeskTop");

TDeskTop::TDeskTop(const TRect& Bounds) : TGroup(Bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    // The group owns the background; this pointer only refers to it, and Store writes it as a
    // position among the subviews. That is why loading resolves it after the group has read its
    // views.
    Background = Insert(std::make_unique<TBackground>(GetExtent(), TBackground::DefaultPattern));
}

TDeskTop::TDeskTop(TStream& S) : TGroup(S) { GetSubViewPtr(S, Background); }

void TDeskTop::Store(TStream& S) const {
    TGroup::Store(S);
    PutSubViewPtr(S, Background);
}

void TDeskTop::HandleEvent(TEvent& Event) {
    TGroup::HandleEvent(Event);
    if (Event.What != evCommand) return;
    switch (Event.Message.Command) {
        case cmNext:
            if (Valid(cmReleasedFocus)) SelectNext(false);
            ClearEvent(Event);
            break;
        case cmPrev:
            if (Valid(cmReleasedFocus) && Current) Current->PutInFrontOf(Background);
            ClearEvent(Event);
            break;
        default:
            break;
    }
}

std::vector<TView*> TDeskTop::Tileable() const {
    std::vector<TView*> Views;
    for (const auto& P : Subviews)
        if ((P->Options & ofTileable) && (P->State & sfVisible)) Views.push_back(P.get());
    return Views;
}

void TDeskTop::Cascade(const TRect& R) {
    auto Views = Tileable();
    if (Views.empty()) return;
    int N = static_cast<int>(Views.size());
    TPoint Min, Max;
    Views.back()->SizeLimits(Min, Max);
    // The front view gets the largest offset while the lower right corner stays fixed, so it ends
    // up smallest. With three views in an 80-column area it is 78 columns wide, which is the width
    // tested here.
    if (R.Width() - (N - 1) < Min.X || R.Height() - (N - 1) < Min.Y) {
        TileError();
        return;
    }
    Lock();
    int Offset = N - 1;
    for (TView* P : Views) {
        TRect NR = R;
        NR.A.X += Offset;
        NR.A.Y += Offset;
        P->Locate(NR);
        --Offset;
    }
    Unlock();
}

void TDeskTop::Tile(const TRect& R) {
    auto Views = Tileable();
    if (Views.empty()) return;
    const int N = static_cast<int>(Views.size());
    std::vector<TPoint> Mins(Views.size());
    for (size_t I = 0; I < Views.size(); ++I) {
        TPoint Max;
        Views[I]->SizeLimits(Mins[I], Max);
    }
    // Cols columns of equal width, front window first, column by column from the left;
    // the later columns take one window more where N does not divide evenly.
    const auto RowsIn = [&](int Cols, int C) { return N / Cols + (C >= Cols - N % Cols ? 1 : 0); };
    const auto Edge = [](int From, int Length, int I, int Parts) { return From + Length * I / Parts; };
    // Whether every window gets a cell as wide (and, with Rows, as high) as its minimum.
    const auto Fits = [&](int Cols, bool Rows) {
        for (int C = 0, K = 0; C < Cols; ++C) {
            const int W = Edge(R.A.X, R.Width(), C + 1, Cols) - Edge(R.A.X, R.Width(), C, Cols);
            const int InColumn = RowsIn(Cols, C);
            for (int Row = 0; Row < InColumn; ++Row, ++K) {
                const int H = Edge(R.A.Y, R.Height(), Row + 1, InColumn) - Edge(R.A.Y, R.Height(), Row, InColumn);
                if (W < Mins[size_t(K)].X || (Rows ? H : R.Height()) < Mins[size_t(K)].Y) return false;
            }
        }
        return true;
    };
    // The square-ish grid if it fits, else fewer columns, down to one. When no grid
    // fits, the most columns that fit side by side, their windows overlapping from the
    // top down so that each shows its top lines; when not even that fits, nothing moves.
    int Default = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(N))));
    if (TileColumnsFirst) Default = (N + Default - 1) / Default;
    int Cols = 0;
    for (int C = Default; C >= 1 && Cols == 0; --C)
        if (Fits(C, true)) Cols = C;
    for (int C = Default; C >= 1 && Cols == 0; --C)
        if (Fits(C, false)) Cols = C;
    if (Cols == 0) {
        TileError();
        return;
    }
    Lock();
    for (int C = 0, K = 0; C < Cols; ++C) {
        const int X1 = Edge(R.A.X, R.Width(), C, Cols), X2 = Edge(R.A.X, R.Width(), C + 1, Cols);
        const int InColumn = RowsIn(Cols, C);
        int Tallest = 0;
        for (int Row = 0; Row < InColumn; ++Row) Tallest = std::max(Tallest, Mins[size_t(K + Row)].Y);
        const bool Overlap = Tallest * InColumn > R.Height();
        for (int Row = 0; Row < InColumn; ++Row, ++K) {
            int Y1 = Edge(R.A.Y, R.Height(), Row, InColumn), Y2 = Edge(R.A.Y, R.Height(), Row + 1, InColumn);
            if (Overlap) {
                Y1 = InColumn > 1 ? Edge(R.A.Y, R.Height() - Tallest, Row, InColumn - 1) : R.A.Y;
                Y2 = Y1 + Tallest;
            }
            Views[size_t(K)]->Locate(TRect(X1, Y1, X2, Y2));
        }
    }
    Unlock();
}
