/*
 * Keeps a set of child views and passes drawing, events, state and modal runs between them and the
 * owner. Subviews is ordered front to back, while the insertion indexes used by At, IndexOf and
 * streams count from the back. A child's output enters through WriteFromChild, loses the cells
 * covered by views in front, and goes through PutOut to Buffer and, unless LockFlag is raised, to
 * WriteCells. HandleEvent chooses which children see an event, and SetCurrent moves selection and
 * focus. Modal runs go in the order EnterModal, Execute, RestoreCurrent, LeaveModal.
 */
#include "platform/views/group.h"

#include <algorithm>
#include <utility>

#include "platform/core/downcast_owned.h"
#include "platform/core/stream_types.h"
#include "platform/views/detail/view_internals.h"

const TStreamRec TGroup::RGroup = MakeStreamRec<TGroup>(StreamType::Group, "TGroup");

TGroup::TGroup(const TRect& Bounds) : TView(Bounds) {
    Options |= ofSelectable | ofBuffered;
    EventMask = 0xFFFF;
}

TGroup::TGroup(TStream& S) : TView(S) {
    std::vector<ViewInternals::TPeerFixup> Fixups;
    ViewInternals::PushFixups(&Fixups);
    // Declared after Fixups, so it is destroyed first: the list is taken off before the vector it
    // points to goes, on an exception too.
    struct TPop {
        ~TPop() { ViewInternals::PopFixups(); }
    } Pop;
    int N = S.ReadWord();
    for (int I = 0; I < N && S.Status == stOk; ++I) {
        auto V = DowncastOwned<TView>(S.Get());
        if (!V) {
            // A stored group holds only views; anything else is damage.
            S.SetError(stError, 0);
            break;
        }
        // Views are stored back to front, so putting each in front of the last rebuilds the order.
        // InsertView links without showing or drawing.
        InsertView(std::move(V), First());
    }
    // Fixed only now, since a view may refer to one read after it. An index of 0 becomes At(-1), a
    // null link.
    for (auto& F : Fixups) F.Fix(At(F.Index - 1));
    TView* Cur = nullptr;
    GetSubViewPtr(S, Cur);
    if (Cur) SetCurrent(Cur, normalSelect);
}

TGroup::~TGroup() {
    Current = nullptr;
    // Front to back, without drawing: nothing is on screen any more.
    for (auto& P : Subviews) P->Owner = nullptr;
    while (!Subviews.empty()) Subviews.erase(Subviews.begin());
}

void TGroup::Store(TStream& S) const {
    TView::Store(S);
    S.WriteWord(static_cast<uint16_t>(Subviews.size()));
    for (auto It = Subviews.rbegin(); It != Subviews.rend(); ++It) S.Put(It->get());
    PutSubViewPtr(S, Current);
}

// One more than the insertion index, so 0 stands for no view, or for one that is not in the group.
void TGroup::PutSubViewPtr(TStream& S, const TView* P) const { S.WriteWord(static_cast<uint16_t>(IndexOf(P) + 1)); }

int TGroup::IndexOf(const TView* P) const {
    if (!P) return -1;
    for (size_t I = 0; I < Subviews.size(); ++I)
        if (Subviews[I].get() == P) return static_cast<int>(Subviews.size() - 1 - I);
    return -1;
}

TView* TGroup::At(int InsertionIndex) const {
    if (InsertionIndex < 0 || InsertionIndex >= static_cast<int>(Subviews.size())) return nullptr;
    return Subviews[Subviews.size() - 1 - InsertionIndex].get();
}

void TGroup::RelinkNext() {
    for (size_t I = 0; I < Subviews.size(); ++I)
        Subviews[I]->Next = I + 1 < Subviews.size() ? Subviews[I + 1].get() : nullptr;
}

void TGroup::InsertView(std::unique_ptr<TView> P, TView* Target) {
    P->Owner = this;
    auto It = Subviews.end();
    // A null Target, or one not found, puts the view at the back.
    if (Target)
        It = std::find_if(Subviews.begin(), Subviews.end(), [Target](const auto& V) { return V.get() == Target; });
    Subviews.insert(It, std::move(P));
    RelinkNext();
}

std::unique_ptr<TView> TGroup::RemoveView(TView* P) {
    auto It = std::find_if(Subviews.begin(), Subviews.end(), [P](const auto& V) { return V.get() == P; });
    if (It == Subviews.end()) return nullptr;
    std::unique_ptr<TView> Own = std::move(*It);
    Subviews.erase(It);
    RelinkNext();
    Own->Owner = nullptr;
    Own->Next = nullptr;
    return Own;
}

TView* TGroup::Insert(std::unique_ptr<TView> P) {
    TView* Raw = P.get();
    InsertBefore(std::move(P), First());
    return Raw && Raw->Owner == this ? Raw : nullptr;
}

void TGroup::InsertBefore(std::unique_ptr<TView> P, TView* Target) {
    if (!P || P->Owner || (Target && Target->Owner != this)) return;
    if (P->Options & ofCenterX) P->Origin.X = (Size.X - P->Size.X) / 2;
    if (P->Options & ofCenterY) P->Origin.Y = (Size.Y - P->Size.Y) / 2;
    TView* Raw = P.get();
    // The view is linked while hidden and shown afterwards, so Show finds its owner and neighbours
    // in place.
    uint16_t SaveState = Raw->State;
    Raw->State &= ~sfVisible;
    InsertView(std::move(P), Target);
    if (SaveState & sfVisible) Raw->Show();
    if (State & sfActive) Raw->SetState(sfActive, true);
    if (Raw->Exposed()) {
        TGroup* Root = this;
        while (Root->Owner) Root = Root->Owner;
        Root->UpdateScreen();
    }
}

std::unique_ptr<TView> TGroup::Remove(TView* P) {
    if (!P || P->Owner != this) return nullptr;
    uint16_t SaveState = P->State;
    // Hidden while it still has an owner; the visible flag is put back below, so a later Insert
    // shows the view again.
    P->Hide();
    if (Current == P) {
        // Hide moved the selection only for a selectable view.
        SetCurrent(nullptr, normalSelect);
        ResetCurrent();
    }
    auto Own = RemoveView(P);
    if (auto* G = dynamic_cast<TGroup*>(Own.get())) G->FreeBuffers();
    if (SaveState & sfVisible) Own->State |= sfVisible;
    return Own;
}

void TGroup::ForEach(const std::function<void(TView*)>& F) {
    // Take the order first: F may destroy views (they stay alive until the event ends).
    std::vector<TView*> Order;
    Order.reserve(Subviews.size());
    for (auto& P : Subviews) Order.push_back(P.get());
    // A view that F has taken out no longer has this owner and is skipped; views added by F are
    // not visited.
    for (TView* P : Order)
        if (P->Owner == this) F(P);
}

TView* TGroup::FirstMatch(uint16_t AState, uint16_t AOptions) const {
    return FirstThat([&](TView* P) { return (P->State & AState) == AState && (P->Options & AOptions) == AOptions; });
}

void TGroup::FocusView(TView* P, bool Enable) {
    // Focus is passed on only while the group has it; SetState gives it to Current when the group
    // gains it later.
    if ((State & sfFocused) && P) P->SetState(sfFocused, Enable);
}

void TGroup::SetCurrent(TView* P, TSelectMode Mode) {
    if (Current == P) return;
    Lock();
    FocusView(Current, false);
    // enterSelect leaves the old view selected beneath a modal one, and leaveSelect takes the
    // returning view as still selected, so it does not set the flag again.
    if (Mode != enterSelect && Current) Current->SetState(sfSelected, false);
    if (Mode != leaveSelect && P) P->SetState(sfSelected, true);
    FocusView(P, true);
    Current = P;
    Unlock();
}

void TGroup::ResetCurrent() { SetCurrent(FirstMatch(sfVisible, ofSelectable), normalSelect); }

TView* TGroup::FindNext(bool Forwards) const {
    if (!Current || Subviews.empty()) return nullptr;
    int N = static_cast<int>(Subviews.size());
    int Start = IndexOf(Current);
    int I = Start;
    // Forwards goes back through insertion order; backwards to the next inserted view.
    do {
        // Adding N avoids a negative remainder: with three views, forwards from 0 gives 2.
        I = Forwards ? (I - 1 + N) % N : (I + 1) % N;
        TView* P = At(I);
        if ((P->State & (sfVisible | sfDisabled)) == sfVisible && (P->Options & ofSelectable))
            return P == Current ? nullptr : P;
    } while (I != Start);
    return nullptr;
}

void TGroup::SelectNext(bool Forwards) {
    if (TView* P = FindNext(Forwards)) P->Select();
}

bool TGroup::FocusNext(bool Forwards) {
    if (TView* P = FindNext(Forwards)) return P->Focus();
    return true;
}

void TGroup::Lock() {
    // With no buffer and no lock held this counts nothing, and Unlock ignores a zero count, so the
    // pair has no effect. Nested pairs redraw once, at the outermost Unlock.
    if (!Buffer.empty() || LockFlag != 0) ++LockFlag;
}

void TGroup::Unlock() {
    if (LockFlag != 0 && --LockFlag == 0) DrawView();
}

void TGroup::FreeBuffers() {
    Buffer.clear();
    Buffer.shrink_to_fit();
    for (auto& P : Subviews)
        if (auto* G = dynamic_cast<TGroup*>(P.get())) G->FreeBuffers();
}

void TGroup::Redraw() {
    for (auto It = Subviews.rbegin(); It != Subviews.rend(); ++It) (*It)->DrawView();
}

void TGroup::Draw() {
    if ((Options & ofBuffered) && Size.X > 0 && Size.Y > 0) {
        if (Buffer.empty()) {
            Buffer.assign(static_cast<size_t>(Size.X) * Size.Y, TCell{' ', 0x07});
            // The raised lock makes PutOut fill the buffer only; WriteBuf then sends it whole.
            // Lowering it with Unlock could call DrawView again from within Draw.
            ++LockFlag;
            Redraw();
            --LockFlag;
        }
        WriteBuf(0, 0, Size.X, Size.Y, Buffer.data());
    } else {
        Redraw();
    }
}

void TGroup::DrawSubViewsIn(TRect R, TView* Start) {
    R.Intersect(GetExtent());
    if (R.Empty()) return;
    TRect Saved = Clip;
    bool SavedClipping = Clipping;
    Clip = R;
    Clipping = true;
    // A null Start draws the visible views that meet R; otherwise Start and those in front of it
    // are passed over.
    bool Behind = Start == nullptr;
    for (auto& P : Subviews) {
        if (!Behind) {
            Behind = P.get() == Start;
            continue;
        }
        if (!(P->State & sfVisible)) continue;
        TRect B = P->GetBounds();
        B.Intersect(R);
        if (!B.Empty()) P->DrawView();
    }
    Clip = Saved;
    Clipping = SavedClipping;
}

TRect TGroup::ChildClip(const TView&) const { return GetExtent(); }

void TGroup::WriteFromChild(const TView* Child, int X, int Y, const TCell* Cells, int Count) {
    TRect C = ChildClip(*Child);
    if (Clipping) C.Intersect(Clip);
    if (Y < C.A.Y || Y >= C.B.Y) return;
    // A run of ten cells at X -2, with the clip starting at 0, gives From 0 and To 8, and Cells
    // moves on by two.
    int From = std::max(X, C.A.X), To = std::min(X + Count, C.B.X);
    if (From >= To) return;
    Cells += From - X;
    X = From;
    Count = To - From;

    // Covered cells are skipped; cells in the shadow of a view in front are darkened.
    constexpr int Max = TDrawBuffer::MaxWidth;
    // Both arrays hold one line of MaxWidth, so a longer run is cut here.
    Count = std::min(Count, Max);
    bool Covered[Max];
    TCell Line[Max];
    bool AnyCovered = false, AnyShaded = false;
    for (const auto& SP : Subviews) {
        const TView* S = SP.get();
        // Views after the child in the list lie behind it and cannot cover or shade it.
        if (S == Child) break;
        if (!(S->State & sfVisible)) continue;
        // A view in front covers only where it may draw itself.
        TRect R = S->GetBounds();
        R.Intersect(ChildClip(*S));
        if (Y >= R.A.Y && Y < R.B.Y) {
            int A = std::max(R.A.X, X), B = std::min(R.B.X, X + Count);
            if (A < B) {
                // Covered is filled in only once something covers the run; until then it holds no
                // usable values, hence AnyCovered.
                if (!AnyCovered) std::fill(Covered, Covered + Count, false);
                AnyCovered = true;
                std::fill(Covered + (A - X), Covered + (B - X), true);
            }
        }
        if ((S->State & sfShadow) && (ShadowSize.X > 0 || ShadowSize.Y > 0)) {
            auto Shade = [&](int A, int B) {
                A = std::max(A, X);
                B = std::min(B, X + Count);
                if (A >= B) return;
                if (!AnyShaded) std::copy(Cells, Cells + Count, Line);
                AnyShaded = true;
                for (int I = A; I < B; ++I) Line[I - X].Attr = ShadowAttr;
            };
            // The shadow is two strips. For a view from (10, 5) to (30, 10) and a shadow of 2 by
            // 1, they are columns 30 and 31 in rows 6 to 10, and columns 12 to 29 in row 10.
            if (Y >= R.A.Y + ShadowSize.Y && Y < R.B.Y + ShadowSize.Y) Shade(R.B.X, R.B.X + ShadowSize.X);
            if (Y >= R.B.Y && Y < R.B.Y + ShadowSize.Y) Shade(R.A.X + ShadowSize.X, R.B.X);
        }
    }
    const TCell* Src = AnyShaded ? Line : Cells;
    if (!AnyCovered) {
        PutOut(X, Y, Src, Count);
        return;
    }
    // With ten cells and 3 to 5 covered, two runs go out: 0 to 2 and 6 to 9.
    int I = 0;
    while (I < Count) {
        while (I < Count && Covered[I]) ++I;
        int Start = I;
        while (I < Count && !Covered[I]) ++I;
        if (I > Start) PutOut(X + Start, Y, Src + Start, I - Start);
    }
}

void TGroup::PutOut(int X, int Y, const TCell* Cells, int Count) {
    if (!Buffer.empty()) std::copy(Cells, Cells + Count, Buffer.begin() + static_cast<size_t>(Y) * Size.X + X);
    if (LockFlag == 0) WriteCells(X, Y, Cells, Count);
}

void TGroup::HandleEvent(TEvent& Event) {
    ViewInternals::TDispatchScope Scope;
    TView::HandleEvent(Event);
    auto Deliver = [&](TView* P) {
        if (!P) return;
        if ((P->State & sfDisabled) && (Event.What & (positionalEvents | focusedEvents))) return;
        if (Phase == phPreProcess && !(P->Options & ofPreProcess)) return;
        if (Phase == phPostProcess && !(P->Options & ofPostProcess)) return;
        // Tested afresh for each child, so once a handler changes the event's type the later ones
        // are chosen by the new type.
        if (Event.What & P->EventMask) P->HandleEvent(Event);
    };
    if (Event.What & focusedEvents) {
        // Phase is what Deliver filters by: ofPreProcess views first, then Current, then
        // ofPostProcess views. A current view with one of these options can get the same event
        // twice unless it is cleared.
        Phase = phPreProcess;
        ForEach(Deliver);
        Phase = phFocused;
        Deliver(Current);
        Phase = phPostProcess;
        ForEach(Deliver);
        Phase = phFocused;
    } else {
        Phase = phFocused;
        if (Event.What & positionalEvents) {
            // Only the first view under the mouse is offered the event; if it is disabled, no
            // other gets it.
            Deliver(FirstThat([&](TView* P) { return P->ContainsMouse(Event); }));
        } else {
            ForEach(Deliver);
        }
    }
}

void TGroup::SetState(uint16_t AState, bool Enable) {
    TView::SetState(AState, Enable);
    if (AState & (sfActive | sfDragging)) {
        Lock();
        ForEach([&](TView* P) { P->SetState(AState, Enable); });
        Unlock();
    }
    if ((AState & sfFocused) && Current) Current->SetState(sfFocused, Enable);
    if ((AState & sfVisible) && !Enable) FreeBuffers();
}

void TGroup::ChangeBounds(const TRect& Bounds) {
    TPoint D = (Bounds.B - Bounds.A) - Size;
    if (D == TPoint{0, 0}) {
        SetBounds(Bounds);
        DrawView();
        return;
    }
    // The buffer has the old dimensions. Once it is gone Lock may count nothing, so LockFlag is
    // raised directly below.
    FreeBuffers();
    SetBounds(Bounds);
    // Draw once at the end, not once per subview.
    ++LockFlag;
    ForEach([&](TView* P) {
        TRect R;
        P->CalcBounds(R, D);
        P->ChangeBounds(R);
    });
    --LockFlag;
    DrawView();
}

bool TGroup::Valid(uint16_t Command) {
    // A change of focus concerns the current view alone, and only if it has ofValidate; other
    // commands need the consent of all children, and the first refusal ends the search.
    if (Command == cmReleasedFocus) return !Current || !(Current->Options & ofValidate) || Current->Valid(Command);
    return FirstThat([&](TView* P) { return !P->Valid(Command); }) == nullptr;
}

uint16_t TGroup::Execute() {
    do {
        // Reset on each round: when Valid refuses the command, the loop takes events again until
        // EndModal sets another. 0 means keep running, so it cannot end the loop.
        EndState = 0;
        do {
            TEvent E;
            GetEvent(E);
            HandleEvent(E);
            if (E.What != evNothing) EventError(E);
        } while (EndState == 0);
    } while (!Valid(EndState));
    return EndState;
}

void TGroup::EndModal(uint16_t Command) {
    if (State & sfModal)
        EndState = Command;
    else
        TView::EndModal(Command);
}

void TGroup::EventError(TEvent& Event) {
    if (Owner) Owner->EventError(Event);
}

TGroup::TModalSave TGroup::EnterModal(TView& P) {
    TModalSave Saved{P.Options, Current, GetCommands()};
    // Without ofSelectable, FindNext and ResetCurrent pass the modal view over.
    P.Options &= ~ofSelectable;
    P.SetState(sfModal, true);
    SetCurrent(&P, enterSelect);
    return Saved;
}

void TGroup::RestoreCurrent(const TModalSave& Saved) {
    // The old current view first: removing the modal view while it is current would
    // select some other view, which leaveSelect then deselects (the desktop under a menu
    // bar that ran a submenu), and a click on it would only select it again.
    SetCurrent(Saved.Current && Saved.Current->Owner == this ? Saved.Current : nullptr, leaveSelect);
}

void TGroup::LeaveModal(TView& P, const TModalSave& Saved) {
    P.SetState(sfModal, false);
    P.Options = Saved.Options;
    SetCommands(Saved.Commands);
}

uint16_t TGroup::ExecSubView(TView& P) {
    if (P.Owner != this) return cmCancel;
    const TModalSave Saved = EnterModal(P);
    const uint16_t Result = P.Execute();
    RestoreCurrent(Saved);
    LeaveModal(P, Saved);
    return Result;
}

TExecResult<TView> TGroup::ExecOwnedView(std::unique_ptr<TView> P) {
    if (!P || P->Owner) return {cmCancel, std::move(P)};
    TView* Raw = P.get();
    // EnterModal comes before Insert, so the view is already modal and current when it is shown.
    const TModalSave Saved = EnterModal(*Raw);
    Insert(std::move(P));
    // However the run ends, the view leaves the group; on an exception it goes with it.
    struct TTakeBack {
        TGroup* G;
        TView* P;
        std::unique_ptr<TView> Take() { return G->Remove(std::exchange(P, nullptr)); }
        ~TTakeBack() {
            if (P) (void)Take();
        }
    } Guard{this, Raw};
    const uint16_t Result = Raw->Execute();
    RestoreCurrent(Saved);
    std::unique_ptr<TView> Back = Guard.Take();
    // Remove gives null when the view has already left the group; then just the command set is
    // restored.
    if (Back)
        LeaveModal(*Back, Saved);
    else
        SetCommands(Saved.Commands);
    return {Result, std::move(Back)};
}

size_t TGroup::DataSize() {
    size_t N = 0;
    for (auto& P : Subviews) N += P->DataSize();
    return N;
}

void TGroup::GetData(void* Rec) {
    auto* Bytes = static_cast<uint8_t*>(Rec);
    size_t Offset = 0;
    // Records follow insertion order, back to front, each starting where the previous one's
    // DataSize ends. Rec must have room for the group's DataSize, and reordering views changes the
    // layout that SetData expects.
    for (int I = 0; I < static_cast<int>(Subviews.size()); ++I) {
        TView* P = At(I);
        P->GetData(Bytes + Offset);
        Offset += P->DataSize();
    }
}

void TGroup::SetData(const void* Rec) {
    auto* Bytes = static_cast<const uint8_t*>(Rec);
    size_t Offset = 0;
    for (int I = 0; I < static_cast<int>(Subviews.size()); ++I) {
        TView* P = At(I);
        P->SetData(Bytes + Offset);
        Offset += P->DataSize();
    }
}

uint16_t TGroup::GetHelpCtx() {
    // A current view without a context falls back to the group's own.
    uint16_t H = Current ? Current->GetHelpCtx() : static_cast<uint16_t>(hcNoContext);
    return H == static_cast<uint16_t>(hcNoContext) ? TView::GetHelpCtx() : H;
}

void TGroup::Awaken() {
    ForEach([](TView* P) { P->Awaken(); });
}
