/*
 * Offers earlier texts for an input line through three cooperating views: an arrow, a modal window
 * and the list inside it. The arrow records the line's current text, runs the window through its
 * owner, and copies the selection back only when the result is cmOK. The list ends the modal run
 * itself, and the window then reads the choice from the focused item. They share no pointer to the
 * texts, only a history id that looks them up in the common store.
 */
#include "platform/dialogs/history.h"

#include "platform/core/stream_types.h"
#include "platform/dialogs/history_store.h"
#include "platform/dialogs/input_line.h"
#include "platform/views/group.h"
#include "platform/views/palettes.h"
#include "platform/views/scrollbar.h"

const TStreamRec THistory::RHistory = MakeStreamRec<THistory>(StreamType::History, "THistory");

// The viewer.

THistoryViewer::THistoryViewer(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar,
                               uint16_t AHistoryId)
    : TListViewer(Bounds, 1, AHScrollBar, AVScrollBar), HistoryId(AHistoryId) {
    SetRange(HistoryCount(HistoryId));
    // Item 0 is normally the text recorded just before the window opened, so item 1 is the first
    // useful choice.
    if (Range > 1) FocusItem(1);
    // With a longest text of 40 and a view 20 wide, the maximum is 40 - 20 + 3 = 23; when
    // everything fits, the negative result becomes 0.
    if (HScrollBar) HScrollBar->SetRange(0, std::max(0, HistoryWidth() - Size.X + 3));
}

TPalette THistoryViewer::GetPalette() const { return cpHistoryViewer; }

std::string THistoryViewer::GetText(int Item, int MaxLen) {
    // A negative length cast to size_t would become huge and return the whole text.
    if (MaxLen <= 0) return {};
    return std::string(HistoryStr(HistoryId, Item).substr(0, static_cast<size_t>(MaxLen)));
}

int THistoryViewer::HistoryWidth() const { return HistoryStore().MaxWidth(HistoryId); }

void THistoryViewer::HandleEvent(TEvent& Event) {
    // Caught before the list viewer sees them, since these events must close the window.
    if ((Event.What == evMouseDown && Event.Mouse.Double) ||
        (Event.What == evKeyDown && Event.KeyDown.KeyCode == kbEnter)) {
        EndModal(cmOK);
        ClearEvent(Event);
    } else if ((Event.What == evKeyDown && Event.KeyDown.KeyCode == kbEsc) ||
               (Event.What == evCommand && Event.Message.Command == cmCancel)) {
        EndModal(cmCancel);
        ClearEvent(Event);
    } else {
        TListViewer::HandleEvent(Event);
    }
}

// The window.

THistoryWindow::THistoryWindow(const TRect& Bounds, uint16_t HistoryId) : TWindow(Bounds, "", wnNoNumber) {
    Flags = wfClose;
    TRect R = GetExtent();
    R.Grow(-1, -1);
    TScrollBar* H = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* V = StandardScrollBar(sbVertical | sbHandleKeyboard);
    // The window owns the viewer; the member is only a pointer for GetSelection.
    Viewer = Insert(std::make_unique<THistoryViewer>(R, H, V, HistoryId));
}

TPalette THistoryWindow::GetPalette() const { return cpHistoryWindow; }

std::string THistoryWindow::GetSelection() {
    if (!Viewer || Viewer->Range == 0) return {};
    // 255 equals TInputLine::MaxLimit, so no text that fits an input line is cut.
    return Viewer->GetText(Viewer->Focused, 255);
}

// The arrow.

THistory::THistory(const TRect& Bounds, TInputLine* ALink, uint16_t AHistoryId)
    : TView(Bounds), Link(ALink), HistoryId(AHistoryId) {
    // Post-processing lets the arrow see a Down key that the focused input line did not use.
    Options |= ofPostProcess;
    EventMask |= evBroadcast;
}

THistory::THistory(TStream& S) : TView(S) {
    GetPeerViewPtr(S, Link);
    HistoryId = S.ReadWord();
}

void THistory::Store(TStream& S) const {
    TView::Store(S);
    PutPeerViewPtr(S, Link);
    S.WriteWord(HistoryId);
}

TPalette THistory::GetPalette() const { return cpHistory; }

void THistory::Draw() {
    TDrawBuffer B;
    // The low byte, entry 2, colours the sides; the high byte, entry 1, colours the arrow between
    // the tildes.
    B.MoveCStr(0, "\xDE~\x19~\xDD", GetColor(0x0102));
    WriteLine(0, 0, Size.X, Size.Y, B);
}

void THistory::RecordHistory(std::string_view Text) { HistoryAdd(HistoryId, Text); }

std::unique_ptr<THistoryWindow> THistory::InitHistoryWindow(const TRect& Bounds) {
    auto W = std::make_unique<THistoryWindow>(Bounds, HistoryId);
    W->HelpCtx = Link ? Link->HelpCtx : static_cast<uint16_t>(hcNoContext);
    return W;
}

void THistory::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    const bool Open =
        Event.What == evMouseDown ||
        (Event.What == evKeyDown && CtrlToArrow(Event.KeyDown.KeyCode) == kbDown && Link && (Link->State & sfFocused));
    if (Open) {
        // Focus can fail, for instance when another control refuses to give it up; the event is
        // then used up without opening anything.
        if (!Link || !Owner || !Link->Focus()) {
            ClearEvent(Event);
            return;
        }
        // Must come before the window is built, because the viewer counts the list in its
        // constructor.
        RecordHistory(Link->Text());
        // A line at (10,5)-(30,6) gives (9,4)-(31,13), then (9,4)-(31,12) if the owner is large
        // enough. Shortening after the intersection keeps the owner's bottom row uncovered.
        TRect R = Link->GetBounds();
        R.A.X--;
        R.B.X++;
        R.B.Y += 7;
        R.A.Y--;
        R.Intersect(Owner->GetExtent());
        R.B.Y--;
        if (auto W = InitHistoryWindow(R)) {
            auto [Command, Back] = Owner->ExecView(std::move(W));
            // The window comes back still alive, so its selection can be read before Back destroys
            // it.
            if (Command == cmOK && Back) {
                Link->SetText(Back->GetSelection());
                Link->DrawView();
            }
        }
        ClearEvent(Event);
    } else if (Event.What == evBroadcast && Link) {
        if ((Event.Message.Command == cmReleasedFocus && Event.Message.InfoPtr == Link) ||
            Event.Message.Command == cmRecordHistory)
            RecordHistory(Link->Text());
    }
}
