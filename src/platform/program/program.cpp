#include "platform/program/program.h"

#include <stdexcept>

#include <algorithm>

#include "host/system.h"
#include "platform/dialogs/dialog.h"
#include "platform/menus/menus.h"
#include "platform/menus/status_line.h"
#include "platform/views/desktop.h"
#include "platform/views/window.h"

TProgram* TProgram::Application = nullptr;

namespace {
// Mouse auto-repeat while a button is held over a scroll arrow and the like.
constexpr int AutoRepeatMs = 50;
}  // namespace

TProgram::TProgram(std::unique_ptr<TTerminalBackend> ABackend)
    : TGroup(TRect(0, 0, 0, 0)), Backend(std::move(ABackend)) {
    if (!Backend) throw std::invalid_argument("the program needs a terminal");
    Application = this;
    TView::ResetCommands();
    for (int I = 0; I < 3; ++I) Palettes[I] = std::string(StandardAppPalette(I));
    TPoint S = Backend->Size();
    ScreenBuf.Resize(S.X, S.Y);
    SetBounds(TRect(0, 0, S.X, S.Y));
    ScreenMode = static_cast<uint16_t>(Backend->ColorMode() | (S.Y >= 43 ? smFont8x8 : 0));
    InitScreen();
    State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    Options = 0;
    SetScreen(&ScreenBuf);
}

TProgram::~TProgram() {
    // Views first, while the terminal is still ours; then the terminal is given back.
    Current = nullptr;
    // The owner links are cut before the views are destroyed, so that no view reaches back into
    // this half-dismantled group through Owner.
    for (auto& P : Subviews) P->Owner = nullptr;
    Subviews.clear();
    TView::FlushDestroyed();
    DeskTop = nullptr;
    StatusLine = nullptr;
    MenuBar = nullptr;
    // A program constructed later may have taken the pointer over; then it is left alone.
    if (Application == this) Application = nullptr;
    Backend.reset();
}

// An Init method may return null to go without that view. The pointer then stays null, which the
// code using it has to check.
void TProgram::InitViews() {
    TRect R = GetExtent();
    if (auto D = InitDeskTop(R)) DeskTop = Insert(std::move(D));
    if (auto S = InitStatusLine(R)) StatusLine = Insert(std::move(S));
    if (auto M = InitMenuBar(R)) MenuBar = Insert(std::move(M));
}

std::unique_ptr<TDeskTop> TProgram::InitDeskTop(TRect R) {
    // Leaves the top row to the menu bar and the bottom row to the status line: on 25 rows the
    // desktop covers rows 1 to 23.
    ++R.A.Y;
    --R.B.Y;
    return std::make_unique<TDeskTop>(R);
}

std::unique_ptr<TStatusLine> TProgram::InitStatusLine(TRect R) {
    R.A.Y = R.B.Y - 1;
    std::vector<TStatusDef> Defs;
    Defs.push_back(TStatusDef(0, 0xFFFF) + TStatusItem{"~Alt+X~ Exit", kbAltX, cmQuit} +
                   TStatusItem{"", kbF10, cmMenu} + TStatusItem{"", kbAltF3, cmClose} + TStatusItem{"", kbF5, cmZoom} +
                   TStatusItem{"", kbCtrlF5, cmResize} + TStatusItem{"", kbF6, cmNext});
    auto S = std::make_unique<TStatusLine>(R, std::move(Defs));
    S->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    return S;
}

std::unique_ptr<TMenuBar> TProgram::InitMenuBar(TRect R) {
    R.B.Y = R.A.Y + 1;
    return std::make_unique<TMenuBar>(R, std::make_unique<TMenu>());
}

void TProgram::InitScreen() {
    if ((ScreenMode & 0xFF) != smMono) {
        // Shadows are two columns wide normally and one with the 8x8 font; monochrome screens have
        // none.
        ShadowSize = {(ScreenMode & smFont8x8) ? 1 : 2, 1};
        AppPalette = (ScreenMode & 0xFF) == smBW80 ? apBlackWhite : apColor;
    } else {
        ShadowSize = {0, 0};
        AppPalette = apMonochrome;
    }
}

TPalette TProgram::GetPalette() const { return Palettes[AppPalette]; }

void TProgram::SetCurrentPalette(std::string_view Bytes) {
    Palettes[AppPalette] = std::string(Bytes.substr(0, std::min<size_t>(Bytes.size(), AppPaletteSize)));
}

void TProgram::Run() { Execute(); }

bool TProgram::LowMemory() { return ::LowMemory(); }

void TProgram::OutOfMemory() {}

bool TProgram::CanMoveFocus() { return !DeskTop || DeskTop->Valid(cmReleasedFocus); }

uint16_t TProgram::ExecuteDialog(std::unique_ptr<TDialog> D, void* Data) {
    D = ValidView(std::move(D));
    if (!D) return cmCancel;
    if (Data) D->SetData(Data);
    TGroup* Runner = DeskTop ? static_cast<TGroup*>(DeskTop) : this;
    auto [C, Back] = Runner->ExecView(std::move(D));
    if (C != cmCancel && Data && Back) Back->GetData(Data);
    return C;
}

TWindow* TProgram::InsertWindow(std::unique_ptr<TWindow> W) {
    W = ValidView(std::move(W));
    // On refusal W is still owned here and is destroyed on return.
    if (!W || !DeskTop || !CanMoveFocus()) return nullptr;
    return DeskTop->Insert(std::move(W));
}

void TProgram::Idle() {
    if (StatusLine) StatusLine->Update();
    if (CommandSetChanged) {
        // Cleared before the broadcast, so that a command change made by a receiver is announced
        // on the next pass and not lost.
        CommandSetChanged = false;
        Message(this, evBroadcast, cmCommandSetChanged, nullptr);
    }
}

void TProgram::HandleEvent(TEvent& Event) {
    if (Event.What == evKeyDown) {
        char C = GetAltChar(Event.KeyDown.KeyCode);
        if (C >= '1' && C <= '9' && MessageInt(DeskTop, evBroadcast, cmSelectWindowNum, C - '0')) ClearEvent(Event);
    }
    TGroup::HandleEvent(Event);
    if (Event.What == evCommand && Event.Message.Command == cmQuit) {
        EndModal(cmQuit);
        ClearEvent(Event);
    }
}

void TProgram::PutEvent(const TEvent& Event) { Pending.push_back(Event); }

bool TProgram::PollInput(TEvent& Event, int TimeoutMs) {
    if (Backend->TakeResize()) SetScreenSize(Backend->Size());
    bool Got = Backend->GetEvent(Event, TimeoutMs);
    // Asked again because a resize may arrive during the wait; the new size then applies before
    // the event is handled.
    if (Backend->TakeResize()) SetScreenSize(Backend->Size());
    if (!Got) {
        Event.What = evNothing;
        return false;
    }
    if (Event.What & evMouse) {
        // Position and buttons are remembered for the evMouseAuto events that GetEvent makes while
        // a button is held.
        LastMouse = Event.Mouse.Where;
        if (Event.What == evMouseDown) MouseButtons = Event.Mouse.Buttons;
        if (Event.What == evMouseUp) MouseButtons = 0;
    }
    return true;
}

void TProgram::RouteToStatusLine(TEvent& Event) {
    if (!StatusLine) return;
    // The status line works in modal views too, which do not contain it.
    if (Event.What == evKeyDown ||
        (Event.What == evMouseDown && FirstThat([&](TView* P) { return P->ContainsMouse(Event); }) == StatusLine))
        StatusLine->HandleEvent(Event);
}

void TProgram::GetEvent(TEvent& Event) {
    Event = TEvent{};
    if (!Pending.empty()) {
        Event = Pending.front();
        Pending.pop_front();
    } else if (!PollInput(Event, 0)) {
        TView::FlushDestroyed();
        Idle();
        UpdateChangedScreen();
        if (!TView::TakeIdleRequest() && Pending.empty()) {
            int64_t Now = Backend->NowMs();
            int Timeout = static_cast<int>(1000 - Now % 1000);
            if (MouseButtons) Timeout = std::min(Timeout, AutoRepeatMs);
            if (!PollInput(Event, std::max(Timeout, 1)) && MouseButtons) {
                Event = TEvent::MouseAt(evMouseAuto, LastMouse, MouseButtons);
            }
        }
    }
    RouteToStatusLine(Event);
}

void TProgram::ProcessEvents(int MaxIdlePasses) {
    int Passes = 0;
    for (;;) {
        TEvent E;
        bool Got = false;
        if (!Pending.empty()) {
            E = Pending.front();
            Pending.pop_front();
            Got = true;
        } else {
            Got = PollInput(E, 0);
        }
        if (!Got) {
            Idle();
            UpdateChangedScreen();
            bool More = TView::TakeIdleRequest();
            if (!Pending.empty()) continue;
            if (!More || ++Passes >= MaxIdlePasses) return;
            continue;
        }
        RouteToStatusLine(E);
        HandleEvent(E);
        if (E.What != evNothing) EventError(E);
        TView::FlushDestroyed();
    }
}

void TProgram::PlaceCursor() {
    ScreenBuf.CursorVisible = false;
    TView* V = this;
    // Follows Current down to the innermost selected view.
    while (auto* G = dynamic_cast<TGroup*>(V)) {
        if (!G->Current) break;
        V = G->Current;
    }
    if (V == this || !V->GetState(sfVisible | sfCursorVis | sfFocused)) return;
    TPoint P = V->Cursor;
    // Climbs back to the root, turning P into the owner's coordinates at each level: (3,0) in a
    // view at (2,2) in a window at (10,5) becomes (5,2), then (15,7). The cursor stays hidden if a
    // level is invisible, clips P or has a visible sibling in front covering it.
    for (TView* Cur = V; Cur; Cur = Cur->Owner) {
        if (!(Cur->State & sfVisible) || !Cur->GetExtent().Contains(P)) return;
        P += Cur->Origin;
        if (!Cur->Owner) break;
        // Hidden under a view in front?
        for (TView* F = Cur->Owner->First(); F && F != Cur; F = F->Next)
            if ((F->State & sfVisible) && F->GetBounds().Contains(P)) return;
    }
    ScreenBuf.Cursor = P;
    ScreenBuf.CursorVisible = true;
    ScreenBuf.CursorInsert = (V->State & sfCursorIns) != 0;
}

void TProgram::UpdateScreen() {
    // A view inserted and shown at once (a dialog, a progress box) reaches the terminal
    // before the next idle pass: the status line follows the focus here too.
    if (StatusLine) StatusLine->Update();
    PlaceCursor();
    Backend->Flush(ScreenBuf);
    Flushed = {ScreenBuf.Writes(), ScreenBuf.Cursor, ScreenBuf.CursorVisible, ScreenBuf.CursorInsert};
}

void TProgram::UpdateChangedScreen() {
    // Must precede the comparison, since focus or a covering view can change the cursor without a
    // write to the buffer.
    PlaceCursor();
    if (ScreenBuf.Writes() == Flushed.Writes && ScreenBuf.Cursor == Flushed.Cursor &&
        ScreenBuf.CursorVisible == Flushed.CursorVisible && ScreenBuf.CursorInsert == Flushed.CursorInsert)
        return;
    UpdateScreen();
}

void TProgram::RedrawAll() {
    DrawView();
    UpdateScreen();
}

void TProgram::SetScreenSize(TPoint NewSize) {
    NewSize.X = std::max(NewSize.X, 1);
    NewSize.Y = std::max(NewSize.Y, 1);
    ScreenBuf.Resize(NewSize.X, NewSize.Y);
    // Keeps the colour mode in the low byte and derives the font bit from the height again, before
    // InitScreen reads both.
    ScreenMode = static_cast<uint16_t>((ScreenMode & 0xFF) | (NewSize.Y >= 43 ? smFont8x8 : 0));
    InitScreen();
    // Cached drawings have the old size and perhaps old colours, so they go before the views get
    // new bounds.
    FreeBuffers();
    ChangeBounds(TRect(0, 0, NewSize.X, NewSize.Y));
    DrawView();
}

void TProgram::SetScreenMode(uint16_t Mode) {
    Backend->RequestRows((Mode & smFont8x8) ? 50 : 25);
    // Takes the resize notice the request may have raised; the size is applied right below, so
    // PollInput need not do it again.
    Backend->TakeResize();
    SetScreenSize(Backend->Size());
    UpdateScreen();
}

void TProgram::SuspendTerminal() { Backend->Suspend(); }

void TProgram::ResumeTerminal() {
    Backend->Resume();
    Backend->TakeResize();
    // The terminal may have been resized while suspended. This also redraws the views, and
    // UpdateScreen then flushes without checking for changes.
    SetScreenSize(Backend->Size());
    UpdateScreen();
}

void DoneMemory() {
    if (TProgram::Application) TProgram::Application->FreeBuffers();
}
