/*
 * Shows one directory in two columns and reports the user's moves to the dialog by broadcasts and
 * queued commands. ReadDirectory gathers a listing and hands it to NewList, which takes it over,
 * restarts the search and focuses the first entry. The entry pointers sent with the broadcasts
 * belong to Items and are good only until the next NewList, so a receiver that needs one for
 * longer must copy it.
 */
#include "platform/file_dialog/file_name_list.h"

#include "host/dos_names.h"
#include "platform/core/stream_types.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/program/message_box.h"
#include "platform/views/group.h"
#include "platform/views/scrollbar.h"

const TStreamRec TFileNameList::RFileNameList = MakeStreamRec<TFileNameList>(StreamType::FileNameList, "TFileNameList");

TFileNameList::TFileNameList(const TRect& Bounds, TScrollBar* AScrollBar)
    : TListViewer(Bounds, 2, nullptr, AScrollBar), Items(std::make_unique<TFileCollection>()) {
    SetRange(0);
}

TFileNameList::TFileNameList(TStream& S) : TListViewer(S), Items(std::make_unique<TFileCollection>()) {
    // The base class restores the range and positions of the old list, but Items is empty here, so
    // they are reset until ReadDirectory fills it.
    Range = 0;
    Focused = 0;
    TopItem = 0;
}

std::string TFileNameList::GetText(int Item, int MaxLen) {
    const TSearchItem* E = Items ? Items->ItemAt(Item) : nullptr;
    if (!E) return {};
    std::string Text = E->Name;
    // Added before the cut, so the backslash counts towards MaxLen and may be lost in a narrow
    // column.
    if (E->IsDirectory()) Text += '\\';
    if (MaxLen >= 0 && Text.size() > static_cast<size_t>(MaxLen)) Text.resize(static_cast<size_t>(MaxLen));
    return Text;
}

void TFileNameList::FocusItem(int Item) {
    // The base class moves Focused first, so that FocusedEntry gives the new entry for the
    // broadcast.
    TListViewer::FocusItem(Item);
    if (auto* E = FocusedEntry()) Message(Owner, evBroadcast, cmFileFocused, const_cast<TSearchItem*>(E));
}

void TFileNameList::SelectItem(int Item) {
    if (Items && Items->ItemAt(Item))
        Message(Owner, evBroadcast, cmFileDoubleClicked, const_cast<TSearchItem*>(Items->ItemAt(Item)));
}

void TFileNameList::NewList(std::unique_ptr<TFileCollection> AList) {
    // Destroys the old entries, so the positions and the search text are reset before the new
    // range is set and an entry is focused.
    Items = AList ? std::move(AList) : std::make_unique<TFileCollection>();
    Typed.clear();
    Focused = 0;
    TopItem = 0;
    SetRange(Items->Count());
    if (Range > 0) FocusItem(0);
    DrawView();
}

void TFileNameList::ReadDirectory(std::string_view WildCard) {
    TFileListing Listing = ReadFileListing(WildCard);
    bool TooMany = Listing.TooMany;
    NewList(std::move(Listing.Items));
    if (Range == 0) {
        // Nothing to focus: the pane shows no entry.
        Message(Owner, evBroadcast, cmFileFocused, nullptr);
    }
    // Shown last, when the list is already complete behind the box.
    if (TooMany) MessageBox("Too many files.", mfWarning | mfOKButton);
}

// With "README.TXT" and "RUN.EXE", "R" focuses the first and "U" the second. A following "X"
// matches nothing, so Typed stays "RU" and the focus does not move.
void TFileNameList::SearchTyped(uint8_t Ch) {
    if (!Items) return;
    std::string Want = Typed;
    if (Ch == '\b') {
        if (Want.empty()) return;
        // Taking back the last letter leaves an empty text, which fits any name, so the focus
        // returns to the first entry.
        Want.pop_back();
    } else {
        Want += static_cast<char>(DosUpcase(Ch));
    }
    for (int I = 0; I < Items->Count(); ++I) {
        if (Items->ItemAt(I)->Name.starts_with(Want)) {
            Typed = Want;
            FocusItemNum(I);
            DrawView();
            return;
        }
    }
    if (Ch == '\b') Typed = Want;  // nothing starts so: keep the focus where it is
}

void TFileNameList::HandleEvent(TEvent& Event) {
    // Tested before the base class sees the event, so cmOK is queued once and no second selection
    // follows.
    if (Event.What == evMouseDown && Event.Mouse.Double) {
        // The dialog takes the focused name as if the user had confirmed it.
        TEvent Ok = TEvent::Command(cmOK);
        PutEvent(Ok);
        ClearEvent(Event);
        return;
    }
    if (Event.What == evKeyDown && GetState(sfSelected)) {
        uint8_t Ch = Event.KeyDown.CharCode();
        bool Plain = !(Event.KeyDown.ControlKeyState & (kbCtrlShift | kbAltShift));
        if (Plain && Event.KeyDown.KeyCode == kbBack) {
            SearchTyped('\b');
            ClearEvent(Event);
            return;
        }
        if (Event.KeyDown.KeyCode == kbEnter && FocusedEntry()) {
            // Enter takes the entry the list shows, as a double click on it does: its
            // name goes to the name line, then the dialog confirms it.
            Message(Owner, evBroadcast, cmFileFocused, const_cast<TSearchItem*>(FocusedEntry()));
            PutEvent(TEvent::Command(cmOK));
            ClearEvent(Event);
            return;
        }
        // Space is left out here and goes on to the list viewer, which selects the focused item
        // with it.
        if (Plain && Ch > ' ' && Ch != 0x7F && Event.KeyDown.KeyCode != kbTab) {
            SearchTyped(Ch);
            ClearEvent(Event);
            return;
        }
        Typed.clear();
    }
    if (Event.What == evMouseDown) Typed.clear();
    TListViewer::HandleEvent(Event);
}
