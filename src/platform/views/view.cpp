/*
 * Gives the base view its geometry, clipped output, colour lookup, state changes, event helpers
 * and delayed deletion. Painting runs from DrawView through Draw and the write helpers to
 * WriteCells, which cuts a run to the view and hands it to the owner, until a root group puts it
 * on its screen. Moves go through Locate, which limits the size, applies the new bounds and then
 * has the owner repaint the old and new places. SetState changes the flag first, so the drawing it
 * starts already sees the new state. The command set, idle request, dispatch depth, destroyed list
 * and fixup stack belong to the whole program, not to one view.
 */
#include "platform/views/view.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "platform/core/stream_types.h"
#include "platform/views/detail/view_internals.h"
#include "platform/views/group.h"

using ViewInternals::TPeerFixup;

const TStreamRec TView::RView = MakeStreamRec<TView>(StreamType::View, "TView");

namespace {

TCommandSet InitialCommands() {
    TCommandSet S;
    for (int C = 0; C < 256; ++C) S.EnableCmd(static_cast<uint16_t>(C));
    // Window commands come on when a window is selected.
    for (uint16_t C : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) S.DisableCmd(C);
    return S;
}

// Views that Destroy took out while an event was being handled.
std::vector<std::unique_ptr<TView>>& DestroyedViews() {
    // A local static is built on first use, so the list is ready whatever order the globals of
    // different files are set up in.
    static std::vector<std::unique_ptr<TView>> Views;
    return Views;
}

// Peer links read while a group's subviews are being loaded, resolved by that group.
std::vector<std::vector<TPeerFixup>*>& FixupStack() {
    static std::vector<std::vector<TPeerFixup>*> Stack;
    return Stack;
}

bool IdleWanted = false;
// Counts nested dispatches: a handler that calls Message adds a level, and destroyed views wait
// until the count is back to zero.
int DispatchDepth = 0;

}  // namespace

TCommandSet TView::CurCommandSet = InitialCommands();
bool TView::CommandSetChanged = false;
TPoint TView::ShadowSize{2, 1};
uint8_t TView::ShadowAttr = 0x08;

// Internal hooks shared with group.cpp.
namespace ViewInternals {
void EnterDispatch() { ++DispatchDepth; }
void LeaveDispatch() {
    // Only the outermost level deletes. After an inner Message returns, the handler that sent it
    // is still running, perhaps in a view that was just destroyed.
    if (--DispatchDepth == 0) TView::FlushDestroyed();
}
// The stack borrows the list, so it must stay alive until PopFixups. With nested groups the
// innermost list is on top and receives the links.
void PushFixups(std::vector<TPeerFixup>* F) { FixupStack().push_back(F); }
void PopFixups() { FixupStack().pop_back(); }
}  // namespace ViewInternals

TView::TView(const TRect& Bounds) { SetBounds(Bounds); }

TView::TView(TStream& S) {
    // The fields are read in exactly the order Store writes them; a change to one side needs the
    // same change to the other.
    Origin = S.ReadPoint();
    Size = S.ReadPoint();
    Cursor = S.ReadPoint();
    GrowMode = S.ReadByte();
    DragMode = S.ReadByte();
    HelpCtx = S.ReadWord();
    // What was on screen when it was stored does not carry over.
    State = S.ReadWord() & ~(sfActive | sfSelected | sfFocused | sfModal | sfDragging | sfExposed);
    Options = S.ReadWord();
    EventMask = S.ReadWord();
    // A negative size fails the stream. Zeroing it leaves a view with no cells, so the clipping
    // code still has valid numbers.
    if (Size.X < 0 || Size.Y < 0) {
        S.SetError(stError, 0);
        Size = {0, 0};
    }
}

TView::~TView() {
    // Links this view read from a stream point into it: they must not outlive it.
    for (std::vector<TPeerFixup>* Fixups : FixupStack())
        std::erase_if(*Fixups, [this](const TPeerFixup& F) { return F.Holder == this; });
}

void TView::Store(TStream& S) const {
    S.WritePoint(Origin);
    S.WritePoint(Size);
    S.WritePoint(Cursor);
    S.WriteByte(GrowMode);
    S.WriteByte(DragMode);
    S.WriteWord(HelpCtx);
    // State is written whole, screen flags included; the loading constructor is what strips them.
    S.WriteWord(State);
    S.WriteWord(Options);
    S.WriteWord(EventMask);
}

void TView::Draw() {
    TDrawBuffer B;
    // One line of blanks is enough for the whole view, because WriteLine repeats the same buffer
    // on every row.
    B.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(1)), Size.X);
    WriteLine(0, 0, Size.X, Size.Y, B);
}

void TView::HandleEvent(TEvent& Event) {
    if (Event.What == evMouseDown && !(State & (sfSelected | sfDisabled)) && (Options & ofSelectable)) {
        // The click goes on to a derived handler only if the focus change succeeded and
        // ofFirstClick is set. A refused focus change uses up the click in either case.
        if (!Focus() || !(Options & ofFirstClick)) ClearEvent(Event);
    }
}

TPalette TView::GetPalette() const { return {}; }

void TView::SetState(uint16_t AState, bool Enable) {
    if (Enable)
        State |= AState;
    else
        State &= ~AState;
    // Without an owner there is nothing to repaint or notify, so only the flag changes.
    if (!Owner) return;
    // The whole value is compared, so flags passed together are all changed but trigger none of
    // these side effects. Pass one flag at a time.
    switch (AState) {
        case sfVisible:
            if (Enable)
                DrawShow(nullptr);
            else
                DrawHide(nullptr);
            // A selectable view has appeared or gone, so the owner must work out its current view
            // again.
            if (Options & ofSelectable) Owner->ResetCurrent();
            break;
        case sfCursorVis:
        case sfCursorIns:
            DrawCursor();
            break;
        case sfShadow:
            // The shadow strip is included for switching off as well, since the old shadow must be
            // painted over.
            DrawUnderView(true, nullptr);
            break;
        case sfFocused:
            Message(Owner, evBroadcast, Enable ? cmReceivedFocus : cmReleasedFocus, this);
            break;
        default:
            break;
    }
}

bool TView::Valid(uint16_t) { return true; }

void TView::SizeLimits(TPoint& Min, TPoint& Max) {
    Min = {0, 0};
    if (Owner)
        Max = Owner->Size;
    else
        Max = {SHRT_MAX, SHRT_MAX};
}

// Stores the bounds with no limits and no drawing; Locate is the way to move a view already on
// screen.
void TView::SetBounds(const TRect& Bounds) {
    Origin = Bounds.A;
    Size = Bounds.B - Bounds.A;
}

void TView::ChangeBounds(const TRect& Bounds) {
    SetBounds(Bounds);
    DrawView();
}

// Needs an owner that already has its new size, with Delta as the change: an owner now 100 wide
// with a Delta of 20 was 80 before. The result is only returned here, not applied.
void TView::CalcBounds(TRect& Bounds, TPoint Delta) {
    const TPoint OwnerNow = Owner->Size, OwnerBefore = OwnerNow - Delta;
    // A run of owner changes keeps one anchor. If the owner goes from 80 to 10 and back to 80
    // columns, the last step is worked out from 80 to 80, so the first bounds return without
    // rounding loss.
    if (!Anchor || Anchor->Gave != GetBounds() || Anchor->GaveOwner != OwnerBefore)
        Anchor = TResizeAnchor{GetBounds(), OwnerBefore, {}, {}};
    Bounds = Anchor->From;
    auto Grow = [this](int& I, int Now, int Then) {
        if (GrowMode & gfGrowRel) {
            // Adding half the divisor rounds to nearest: edge 10 in an owner going from 80 to 100
            // gives (1000 + 40) / 80 = 13. A former size of 0 has no proportion, so the edge
            // stays.
            if (Then != 0) I = (I * Now + (Then >> 1)) / Then;
        } else {
            // The edge keeps its distance from the owner's far side: 10 becomes 30 when the owner
            // grows from 80 to 100.
            I += Now - Then;
        }
    };
    const TPoint Then = Anchor->FromOwner;
    const TRect From = Anchor->From;
    // Larger than its owner along an axis (placed while the terminal was small): a
    // proportion of that owner says nothing about the view's size, which is kept.
    const bool Wider = From.Width() > Then.X, Taller = From.Height() > Then.Y;
    // Each edge moves only if its own bit is set, and gfGrowRel alone moves none. The high bit
    // alone stretches the view; both bits on an axis without gfGrowRel shift it at the same size.
    if (GrowMode & gfGrowLoX) Grow(Bounds.A.X, OwnerNow.X, Then.X);
    if (GrowMode & gfGrowHiX) Grow(Bounds.B.X, OwnerNow.X, Then.X);
    if (GrowMode & gfGrowLoY) Grow(Bounds.A.Y, OwnerNow.Y, Then.Y);
    if (GrowMode & gfGrowHiY) Grow(Bounds.B.Y, OwnerNow.Y, Then.Y);
    if (GrowMode & gfGrowRel) {
        if (Wider) Bounds.B.X = Bounds.A.X + From.Width();
        if (Taller) Bounds.B.Y = Bounds.A.Y + From.Height();
    }
    TPoint Min, Max;
    SizeLimits(Min, Max);
    // std::clamp needs its lower bound not above its upper one, hence the inner max. The minimum
    // wins: with a minimum of 16 in an owner 10 wide, the view stays 16 wide.
    Bounds.B.X = Bounds.A.X + std::clamp(Bounds.B.X - Bounds.A.X, Min.X, std::max(Min.X, Max.X));
    Bounds.B.Y = Bounds.A.Y + std::clamp(Bounds.B.Y - Bounds.A.Y, Min.Y, std::max(Min.Y, Max.Y));
    // Kept inside: a view that fitted its owner, or could not fit it at all, along each axis.
    const bool Fitted =
        ((From.A.X >= 0 && From.B.X <= Then.X) || Wider) && ((From.A.Y >= 0 && From.B.Y <= Then.Y) || Taller);
    if ((State & sfShadow) && Fitted) {
        // One centred on a smaller owner is centred again.
        if (Wider && (Options & ofCenterX)) Bounds.Move((OwnerNow.X - Bounds.Width()) / 2 - Bounds.A.X, 0);
        if (Taller && (Options & ofCenterY)) Bounds.Move(0, (OwnerNow.Y - Bounds.Height()) / 2 - Bounds.A.Y);
        // Back inside across the far edges first; the top left corner stays in sight.
        TPoint Shift{std::min(0, OwnerNow.X - Bounds.B.X), std::min(0, OwnerNow.Y - Bounds.B.Y)};
        // The shift left stops at column 0. In an owner 40 wide, 30..60 shifts by -20 to 10..40,
        // but 5..55 wants -15 and gets -5, ending at 0..50. A negative left edge turns this into a
        // shift right.
        Shift.X = std::max(Shift.X, -Bounds.A.X);
        Shift.Y = std::max(Shift.Y, -Bounds.A.Y);
        Bounds.Move(Shift.X, Shift.Y);
    }
    // The next call compares the view with these values, so the anchor lasts only if the caller
    // applies exactly the bounds returned.
    Anchor->Gave = Bounds;
    Anchor->GaveOwner = OwnerNow;
}

void TView::Locate(TRect Bounds) {
    TPoint Min, Max;
    SizeLimits(Min, Max);
    Bounds.B.X = Bounds.A.X + std::clamp(Bounds.Width(), Min.X, std::max(Min.X, Max.X));
    Bounds.B.Y = Bounds.A.Y + std::clamp(Bounds.Height(), Min.Y, std::max(Min.Y, Max.Y));
    TRect R = GetBounds();
    // Compared after limiting, so a request that the limits turn back into the present bounds
    // draws nothing.
    if (Bounds == R) return;
    ChangeBounds(Bounds);
    if (Owner && (State & sfVisible)) {
        // One rectangle covers the old and new places. Columns 2..10 moved to 5..13 repaint 2..13,
        // or 2..15 with a shadow two columns wide. ChangeBounds ran first, so the owner sees the
        // view at its new place.
        R.Union(Bounds);
        if (State & sfShadow) R.B += ShadowSize;
        DrawUnderRect(R, nullptr);
    }
}

void TView::MoveTo(int X, int Y) { Locate(TRect(X, Y, X + Size.X, Y + Size.Y)); }

// X and Y are the new width and height, not a corner.
void TView::GrowTo(int X, int Y) { Locate(TRect(Origin.X, Origin.Y, Origin.X + X, Origin.Y + Y)); }

TPoint TView::MakeGlobal(TPoint Local) const {
    // The root's own origin is added too, and MakeLocal subtracts the same chain, so the two undo
    // each other.
    for (const TView* V = this; V; V = V->Owner) Local += V->Origin;
    return Local;
}

TPoint TView::MakeLocal(TPoint Global) const {
    for (const TView* V = this; V; V = V->Owner) Global -= V->Origin;
    return Global;
}

bool TView::MouseInView(TPoint Global) const { return GetExtent().Contains(MakeLocal(Global)); }

// Looks at this view's own visible flag and rectangle only, not at its owners or at views in
// front.
bool TView::ContainsMouse(const TEvent& Event) const { return (State & sfVisible) && MouseInView(Event.Mouse.Where); }

bool TView::Exposed() const {
    // True when this view and every owner are visible and the topmost one is a group with a
    // screen. Views lying in front do not count, and sfExposed is not consulted.
    for (const TView* V = this;; V = V->Owner) {
        if (!(V->State & sfVisible)) return false;
        if (!V->Owner) {
            auto* G = dynamic_cast<const TGroup*>(V);
            return G && G->OutputScreen;
        }
    }
}

void TView::DrawView() {
    if (Exposed()) Draw();
}

void TView::WriteCells(int X, int Y, const TCell* Cells, int Count) {
    if (Y < 0 || Y >= Size.Y) return;
    if (X < 0) {
        // Subtracting a negative X moves the pointer forward past the hidden cells: X = -3 with 10
        // cells skips 3 and leaves 7 starting at column 0.
        Cells -= X;
        Count += X;
        X = 0;
    }
    if (X + Count > Size.X) Count = Size.X - X;
    if (Count <= 0) return;
    if (Owner) {
        // The run is now in the owner's coordinates. The owner is told which child wrote it.
        Owner->WriteFromChild(this, X + Origin.X, Y + Origin.Y, Cells, Count);
    } else if (auto* G = dynamic_cast<TGroup*>(this); G && G->OutputScreen) {
        G->OutputScreen->Put(X + Origin.X, Y + Origin.Y, std::span<const TCell>(Cells, static_cast<size_t>(Count)));
    }
}

void TView::WriteBuf(int X, int Y, int W, int H, const TCell* Cells) {
    // Rows lie W cells apart in the source. Clipping happens per row inside WriteCells, so the
    // step stays W even when part of a row is cut.
    for (int I = 0; I < H; ++I) WriteCells(X, Y + I, Cells + static_cast<size_t>(I) * W, W);
}

void TView::WriteLine(int X, int Y, int W, int H, const TDrawBuffer& B) {
    // The buffer holds MaxWidth cells, so a wider request is cut to avoid reading past its end.
    W = std::min(W, TDrawBuffer::MaxWidth);
    for (int I = 0; I < H; ++I) WriteCells(X, Y + I, B.Data(), W);
}

// Color is an index into this view's palette, not a screen attribute.
void TView::WriteChar(int X, int Y, uint8_t Ch, uint8_t Color, int Count) {
    if (Count <= 0) return;
    TDrawBuffer B;
    B.MoveChar(0, Ch, MapColor(Color), Count);
    WriteCells(X, Y, B.Data(), std::min(Count, TDrawBuffer::MaxWidth));
}

void TView::WriteStr(int X, int Y, std::string_view Str, uint8_t Color) {
    if (Str.empty()) return;
    TDrawBuffer B;
    B.MoveStr(0, Str, MapColor(Color));
    WriteCells(X, Y, B.Data(), std::min<int>(static_cast<int>(Str.size()), TDrawBuffer::MaxWidth));
}

uint8_t TView::MapColor(uint8_t Index) const {
    if (Index == 0) return ErrorAttr;
    // Each palette turns the index into one for the next owner, and the last one found gives the
    // attribute. If entry 2 here holds 6 and entry 6 of the only palette above holds 0x1F, index 2
    // yields 0x1F. An index past a palette's end, or a zero entry, gives ErrorAttr.
    for (const TView* V = this; V; V = V->Owner) {
        TPalette P = V->GetPalette();
        if (!P.empty()) {
            if (Index > P.size()) return ErrorAttr;
            Index = static_cast<uint8_t>(P[Index - 1]);
            if (Index == 0) return ErrorAttr;
        }
    }
    return Index;
}

uint16_t TView::GetColor(uint16_t Color) const {
    uint16_t Result = MapColor(static_cast<uint8_t>(Color & 0xFF));
    // A zero high byte means that no second colour was asked for. It stays 0 here, where
    // MapColor(0) would give ErrorAttr.
    if (Color >> 8) Result |= static_cast<uint16_t>(MapColor(static_cast<uint8_t>(Color >> 8)) << 8);
    return Result;
}

void TView::Show() {
    // The test spares a view already visible a second redraw and a reset of the owner's current
    // view.
    if (!(State & sfVisible)) SetState(sfVisible, true);
}

void TView::Hide() {
    if (State & sfVisible) SetState(sfVisible, false);
}

void TView::DrawShow(TView*) {
    DrawView();
    // The shadow lies outside the view's own rectangle, where Draw cannot write, so the owner has
    // to repaint it.
    if (State & sfShadow) DrawUnderView(true, nullptr);
}

void TView::DrawHide(TView*) { DrawUnderView((State & sfShadow) != 0, nullptr); }

void TView::DrawUnderView(bool DoShadow, TView*) {
    TRect R = GetBounds();
    if (DoShadow) R.B += ShadowSize;
    DrawUnderRect(R, nullptr);
}

void TView::DrawUnderRect(TRect R, TView*) {
    if (Owner) Owner->DrawSubViewsIn(R, this);
}

void TView::Select() {
    if (!(Options & ofSelectable) || !Owner) return;
    if (Options & ofTopSelect) MakeFirst();
    // Current is read only after MakeFirst, which can itself make the owner reset it.
    if (Owner->Current != this) Owner->SetCurrent(this, normalSelect);
}

bool TView::Focus() {
    if (State & (sfSelected | sfModal)) return true;
    if (!Owner) return true;
    // Focus is won from the outermost owner inwards, and a refusal at any level stops it before
    // anything is selected here.
    if (!Owner->Focus()) return false;
    TView* Cur = Owner->Current;
    // A current view with ofValidate may hold on to the focus, for instance while its contents are
    // not acceptable.
    if (Cur && (Cur->Options & ofValidate) && !Cur->Valid(cmReleasedFocus)) return false;
    Select();
    return true;
}

void TView::MakeFirst() {
    if (Owner) PutInFrontOf(Owner->First());
}

void TView::PutInFrontOf(TView* Target) {
    if (!Owner || Target == this || (Target && Target->Owner != Owner)) return;
    // The view is already directly in front of Target. Below, a null Target means the back, where
    // a view without a Next already is.
    if (Target && Target == Next) return;
    if (!Target && !Next) return;
    TGroup* G = Owner;
    // Self owns the view while it is out of the group; without it nothing would keep the view
    // alive between the two calls.
    auto Self = G->RemoveView(this);
    G->InsertView(std::move(Self), Target);
    if (State & sfVisible) {
        TRect R = GetBounds();
        if (State & sfShadow) R.B += ShadowSize;
        G->DrawSubViewsIn(R, nullptr);
        if (Options & ofSelectable) G->ResetCurrent();
    }
}

TView* TView::PrevView() const {
    if (!Owner) return nullptr;
    int I = Owner->IndexOf(this);
    return Owner->At(I + 1);
}

void TView::SetCursor(int X, int Y) {
    Cursor = {X, Y};
    DrawCursor();
}

// The terminal cursor follows the focused view; the event loop places it once per turn.
void TView::DrawCursor() {}

void TView::ClearEvent(TEvent& Event) {
    Event.What = evNothing;
    Event.Message.InfoPtr = this;
}

void TView::GetEvent(TEvent& Event) {
    // The request climbs until some owner overrides GetEvent; a root that does not override it
    // reports no event.
    if (Owner)
        Owner->GetEvent(Event);
    else
        Event.What = evNothing;
}

void TView::PutEvent(const TEvent& Event) {
    if (Owner) Owner->PutEvent(Event);
}

bool TView::EventAvail() {
    TEvent E;
    GetEvent(E);
    // An event had to be taken to be seen, so it is put back for the next reader.
    if (E.What != evNothing) PutEvent(E);
    return E.What != evNothing;
}

bool TView::MouseEvent(TEvent& Event, uint16_t Mask) {
    do {
        // Events outside Mask are dropped, and a button release always ends the wait. This needs a
        // real event source up the owner chain, since evNothing keeps the loop going.
        GetEvent(Event);
    } while (!(Event.What & (Mask | evMouseUp)));
    return Event.What != evMouseUp;
}

void TView::KeyEvent(TEvent& Event) {
    do {
        GetEvent(Event);
    } while (Event.What != evKeyDown);
}

uint16_t TView::Execute() { return cmCancel; }

void TView::EndModal(uint16_t Command) {
    // TopView starts with this view itself, so a view that can be modal must override EndModal, or
    // the call would come straight back here.
    if (TView* P = TopView()) P->EndModal(Command);
}

TView* TView::TopView() {
    TView* P = this;
    while (P && !(P->State & sfModal)) P = P->Owner;
    return P;
}

size_t TView::DataSize() { return 0; }
void TView::GetData(void*) {}
void TView::SetData(const void*) {}

uint16_t TView::GetHelpCtx() {
    if (State & sfDragging) return hcDragging;
    return HelpCtx;
}

namespace {

void MoveGrow(TView& V, TPoint P, TPoint S, const TRect& Limits, TPoint MinSize, TPoint MaxSize, uint8_t Mode) {
    // The size is settled first because the position limits below depend on it.
    S.X = std::clamp(S.X, MinSize.X, std::max(MinSize.X, MaxSize.X));
    S.Y = std::clamp(S.Y, MinSize.Y, std::max(MinSize.Y, MaxSize.Y));
    // At least one column stays within the limits: a view 20 wide in 0..80 may start anywhere from
    // -19 to 79.
    P.X = std::min(std::max(P.X, Limits.A.X - S.X + 1), Limits.B.X - 1);
    P.Y = std::min(std::max(P.Y, Limits.A.Y - S.Y + 1), Limits.B.Y - 1);
    if (Mode & dmLimitLoX) P.X = std::max(P.X, Limits.A.X);
    if (Mode & dmLimitLoY) P.Y = std::max(P.Y, Limits.A.Y);
    // Applied after the low limits, so the high side wins when the view is too big: 12 wide in
    // 0..10 ends at -2, not 0.
    if (Mode & dmLimitHiX) P.X = std::min(P.X, Limits.B.X - S.X);
    if (Mode & dmLimitHiY) P.Y = std::min(P.Y, Limits.B.Y - S.Y);
    V.Locate(TRect(P.X, P.Y, P.X + S.X, P.Y + S.Y));
}

}  // namespace

void TView::DragView(TEvent& Event, uint8_t Mode, TRect Limits, TPoint MinSize, TPoint MaxSize) {
    SetState(sfDragging, true);
    if (Event.What == evMouseDown) {
        if (Mode & dmDragMove) {
            // The offset keeps the grabbed cell under the pointer: origin 10 grabbed at 14 gives
            // -4, so a pointer at 20 puts the origin at 16. The view's own SetBounds changes do
            // not affect it, as it is taken once.
            TPoint Offset = Origin - Event.Mouse.Where;
            do {
                MoveGrow(*this, Event.Mouse.Where + Offset, Size, Limits, MinSize, MaxSize, Mode);
            } while (MouseEvent(Event, evMouseMove));
        } else if (Mode & dmDragGrow) {
            TPoint Offset = Size - Event.Mouse.Where;
            do {
                MoveGrow(*this, Origin, Event.Mouse.Where + Offset, Limits, MinSize, MaxSize, Mode);
            } while (MouseEvent(Event, evMouseMove));
        }
    } else {
        // Kept so that Esc can put the view back after the moves already shown.
        TRect Saved = GetBounds();
        do {
            TPoint P = Origin, S = Size;
            KeyEvent(Event);
            bool Shift = (Event.KeyDown.ControlKeyState & kbShift) != 0;
            auto Change = [&](int DX, int DY) {
                if ((Mode & dmDragMove) && !Shift) {
                    P.X += DX;
                    P.Y += DY;
                } else if ((Mode & dmDragGrow) && (Shift || !(Mode & dmDragMove))) {
                    // Arrows resize with Shift held, or without it when moving is not allowed. In
                    // a mode that only allows moving, Shift with an arrow changes nothing.
                    S.X += DX;
                    S.Y += DY;
                }
            };
            // Only the high byte is compared, so the low byte of the key code does not matter.
            switch (Event.KeyDown.KeyCode & 0xFF00) {
                case kbLeft:
                    Change(-1, 0);
                    break;
                case kbRight:
                    Change(1, 0);
                    break;
                case kbUp:
                    Change(0, -1);
                    break;
                case kbDown:
                    Change(0, 1);
                    break;
                case kbCtrlLeft:
                    Change(-8, 0);
                    break;
                case kbCtrlRight:
                    Change(8, 0);
                    break;
                case kbHome:
                    P.X = Limits.A.X;
                    break;
                case kbEnd:
                    P.X = Limits.B.X - S.X;
                    break;
                case kbPgUp:
                    P.Y = Limits.A.Y;
                    break;
                case kbPgDn:
                    P.Y = Limits.B.Y - S.Y;
                    break;
                default:
                    break;
            }
            MoveGrow(*this, P, S, Limits, MinSize, MaxSize, Mode);
        } while (Event.KeyDown.KeyCode != kbEnter && Event.KeyDown.KeyCode != kbEsc);
        if (Event.KeyDown.KeyCode == kbEsc) Locate(Saved);
    }
    SetState(sfDragging, false);
}

// Commands above 255 have no bit in the set, so they must be let through before Has, which would
// say no.
bool TView::CommandEnabled(uint16_t Command) { return Command > 255 || CurCommandSet.Has(Command); }

void TView::EnableCommands(const TCommandSet& Commands) {
    TCommandSet Before = CurCommandSet;
    CurCommandSet += Commands;
    // The flag is raised only by a real change and never lowered here, so an earlier unreported
    // change is not lost.
    if (!(Before == CurCommandSet)) CommandSetChanged = true;
}

void TView::DisableCommands(const TCommandSet& Commands) {
    TCommandSet Before = CurCommandSet;
    CurCommandSet -= Commands;
    if (!(Before == CurCommandSet)) CommandSetChanged = true;
}

void TView::EnableCommand(uint16_t Command) { EnableCommands(TCommandSet{Command}); }
void TView::DisableCommand(uint16_t Command) { DisableCommands(TCommandSet{Command}); }

void TView::SetCommands(const TCommandSet& Commands) {
    // The comparison must come before the assignment, or the sets would always be equal.
    if (!(CurCommandSet == Commands)) CommandSetChanged = true;
    CurCommandSet = Commands;
}

void TView::RequestIdle() { IdleWanted = true; }
// Reading and clearing in one step makes several requests count as one idle pass.
bool TView::TakeIdleRequest() { return std::exchange(IdleWanted, false); }

void TView::ResetCommands() {
    CurCommandSet = InitialCommands();
    CommandSetChanged = false;
}

void TView::Destroy(TView* P) {
    if (!P || !P->Owner) return;
    std::unique_ptr<TView> Own = P->Owner->Remove(P);
    // During a dispatch the view is parked, as its own code may be on the call stack. Otherwise
    // Own deletes it when this function returns.
    if (DispatchDepth > 0) DestroyedViews().push_back(std::move(Own));
}

void TView::FlushDestroyed() {
    if (DispatchDepth > 0) return;
    // Destructors may destroy further views; take the list before running them.
    while (!DestroyedViews().empty()) {
        auto Batch = std::move(DestroyedViews());
        // A moved-from vector has unspecified contents, so it is emptied explicitly before
        // destructors can add to it.
        DestroyedViews().clear();
        Batch.clear();
    }
}

void TView::PutPeerViewPtr(TStream& S, const TView* P) const {
    int I = (P && Owner) ? Owner->IndexOf(P) : -1;
    // Adding 1 keeps 0 free for no link: a null view gives -1 + 1 = 0, the view at index 0 gives
    // 1.
    S.WriteWord(static_cast<uint16_t>(I + 1));
}

void TView::RegisterPeerFixup(uint16_t Index, std::function<void(TView*)> Fix) {
    // With index 0 the pointer stays null, as GetPeerViewPtr left it. With no group loading, no
    // list exists that could resolve the link.
    if (Index == 0 || FixupStack().empty()) return;
    FixupStack().back()->push_back(TPeerFixup{this, Index, std::move(Fix)});
}

namespace {
// Hands a message to Receiver; the view that answered by clearing the event put itself
// into InfoPtr.
TView* Deliver(TView* Receiver, TEvent& E) {
    ViewInternals::TDispatchScope Scope;
    Receiver->HandleEvent(E);
    return E.What == evNothing ? static_cast<TView*>(E.Message.InfoPtr) : nullptr;
}
}  // namespace

TView* Message(TView* Receiver, uint16_t What, uint16_t Command, void* InfoPtr) {
    if (!Receiver) return nullptr;
    TEvent E;
    E.What = What;
    E.Message.Command = Command;
    E.Message.InfoPtr = InfoPtr;
    return Deliver(Receiver, E);
}

TView* MessageInt(TView* Receiver, uint16_t What, uint16_t Command, int32_t InfoInt) {
    if (!Receiver) return nullptr;
    TEvent E;
    E.What = What;
    E.Message.Command = Command;
    // Deliver reads InfoPtr only once the event is cleared, when ClearEvent has stored a view
    // there, so this number is not taken for a pointer.
    E.Message.InfoInt = InfoInt;
    return Deliver(Receiver, E);
}
