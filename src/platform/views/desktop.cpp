#include "platform/views/desktop.h"

#include <cmath>

#include "platform/core/stream_types.h"
#include "platform/views/background.h"
#include "platform/views/window.h"

const TStreamRec TDeskTop::RDeskTop = MakeStreamRec<TDeskTop>(StreamType::DeskTop, "TDeskTop");

TDeskTop::TDeskTop(const TRect& Bounds) : TGroup(Bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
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
    int N = static_cast<int>(Views.size());
    // Columns: the smallest number whose square holds all; later columns take the
    // windows that do not divide evenly, one more each.
    int Cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(N))));
    if (TileColumnsFirst) Cols = (N + Cols - 1) / Cols;
    int BaseRows = N / Cols;
    int Extra = N % Cols;
    int MaxRows = BaseRows + (Extra ? 1 : 0);
    if (R.Width() / Cols < TWindow::MinWinSize.X || R.Height() / MaxRows < TWindow::MinWinSize.Y) {
        TileError();
        return;
    }
    Lock();
    int K = 0;
    for (int C = 0; C < Cols; ++C) {
        int Rows = BaseRows + (C >= Cols - Extra ? 1 : 0);
        int X1 = R.A.X + R.Width() * C / Cols, X2 = R.A.X + R.Width() * (C + 1) / Cols;
        for (int Row = 0; Row < Rows && K < N; ++Row, ++K) {
            int Y1 = R.A.Y + R.Height() * Row / Rows, Y2 = R.A.Y + R.Height() * (Row + 1) / Rows;
            Views[static_cast<size_t>(K)]->Locate(TRect(X1, Y1, X2, Y2));
        }
    }
    Unlock();
}
