/*
 * Fills a list viewer with copies of a directory's entries one query step at a time, so that the
 * event loop keeps running meanwhile. A broadcast leads to StartListing, which empties Items and
 * takes the first hit; AfterStep then asks for an idle pass, whose event fetches the next hit,
 * until Filled turns true and FinishListing publishes the result. SearchRec carries the query from
 * step to step, so LogFindNext depends on the LogFindFirst of the same listing. Starting again in
 * mid-listing replaces that query.
 */
#include "browser/file_list.h"

#include <new>

#include "browser/file_totals.h"
#include "common/commands.h"
#include "common/resources.h"
#include "host/dos_types.h"
#include "listing/display_settings.h"
#include "listing/file_line.h"
#include "platform/program/program.h"
#include "platform/views/frame.h"
#include "platform/views/scrollbar.h"
#include "platform/views/window.h"

namespace {
// Active, inactive, focused and selected lines, divider: into the window's palette.
constexpr TPalette cpFileList = "\x06\x06\x07\x06\x01";
}  // namespace

TFileList::TFileList(const TRect& Bounds, TScrollBar* AHScrollBar, TScrollBar* AVScrollBar)
    : TListViewer(Bounds, 1, AHScrollBar, AVScrollBar) {
    // Idle events drive the filling; without this bit the list would stop after the first step.
    EventMask |= evIdle;
}

TPalette TFileList::GetPalette() const { return cpFileList; }

std::string TFileList::GetText(int Item, int MaxLen) {
    const TFileItem* Copy = Items.ItemAt(Item);
    // Range keeps its old value while a new listing fills, so a redraw may ask for a line that has
    // no copy yet.
    if (!Copy || MaxLen <= 0) return {};
    std::string Line = FormatFileLine(*Copy);
    if (Line.size() > size_t(MaxLen)) Line.resize(size_t(MaxLen));
    return Line;
}

void TFileList::Draw() {
    TListViewer::Draw();
    if (Items.Count() != 0 && Range != 0) return;
    // The first line: the message of an empty list, or, while a listing fills after an
    // empty one, blank like every line below the old range (never the viewer's own text).
    const uint8_t Color = static_cast<uint8_t>(GetColor(1));
    TDrawBuffer B;
    B.MoveChar(0, ' ', Color, Size.X);
    if (Items.Count() == 0) B.MoveStr(0, GetString(sNoFiles), Color, Size.X);
    WriteLine(0, 0, Size.X, 1, B);
}

void TFileList::SetState(uint16_t AState, bool Enable) {
    TListViewer::SetState(AState, Enable);
    if (AState & (sfActive | sfSelected | sfVisible)) ShowScrollBars(GetState(sfActive | sfSelected | sfVisible));
}


void TFileList::HandleEvent(TEvent& Event) {
    TListViewer::HandleEvent(Event);
    if (Event.What == evIdle) {
        if (Filled) return;
        Filled = FetchNext(false);
        AfterStep();
        return;  // every list that is filling takes its step: never cleared
    }
    if (Event.What != evBroadcast) return;
    switch (Event.Message.Command) {
        case cmDirFocused: {
            const auto* Path = static_cast<const std::string*>(Event.Message.InfoPtr);
            // A copy, because the sender's string need not outlive the broadcast: OpenBrowser
            // sends a local one.
            Dir = Path ? Path->substr(0, MaxDirLength) : std::string();
            StartListing();
            ClearEvent(Event);
            break;
        }
        case cmRefreshFiles:
            StartListing();
            break;
        case cmResortFiles:
            ResortItems(Items);
            DrawView();
            break;
        case cmListItemSelected:
            if (Items.Count() > 0) {
                DrawView();
                ClearEvent(Event);
            }
            break;
        default:
            break;
    }
}

void TFileList::StartListing() {
    RedrawFrame();
    Filled = false;
    Items.FreeAll();
    Filled = FetchNext(true);
    // A copy that failed in the first step has already set Filled, so FinishListing reports it and
    // it is not reported a second time here.
    if (!Filled && TProgram::Application && TProgram::Application->LowMemory()) {
        Filled = true;
        TProgram::Application->OutOfMemory();
    }
    AfterStep();
}

void TFileList::AfterStep() {
    if (Filled)
        FinishListing();
    else
        TView::RequestIdle();  // the next step comes with the next idle pass
}

bool TFileList::FetchNext(bool First) {
    try {
        // Without a catalogue this status stands, and the listing ends empty.
        int Status = ssPathNotFound;
        if (First) {
            CopyFailed = false;
            const std::string Path = Dir + "\\" + std::string(DisplaySettings.FileMask.Text());
            if (DiskLog) Status = LogFindFirst(Path, QueryAttrMask, SearchRec, *DiskLog);
        } else {
            Status = LogFindNext(SearchRec);
        }
        if (Status != ssFound) return true;
        // An entry left out uses up a step but does not end the listing: false asks for the next
        // hit.
        if (SearchRec.Attr & HiddenAttrMask) return false;
        Items.Insert(NewItem(SearchRec));
        return false;
    } catch (const std::bad_alloc&) {
        // What the list holds stays as it is; the listing ends with it.
        CopyFailed = true;
        return true;
    }
}

std::unique_ptr<TFileItem> TFileList::NewItem(const TLogSearchRec& Hit) {
    auto Item = std::make_unique<TFileItem>(Hit);
    // Source must be set before FollowSource, which takes the note mark from it.
    Item->Source = Hit.Entry;
    Item->FollowSource();
    return Item;
}

void TFileList::FollowNotes() {
    for (int I = 0; I < Items.Count(); ++I) static_cast<TFileItem*>(Items.At(I))->FollowSource();
    DrawView();
}

void TFileList::FinishListing() {
    // The range goes before the redraw: Draw blanks the first line while Range is 0, even when
    // Items has entries.
    SetRange(Items.Count());
    DrawView();
    TFileTotals Totals;
    Totals.Files = Items.Count();
    for (int I = 0; I < Items.Count(); ++I) Totals.Bytes += Items.ItemAt(I)->Size;
    Message(Owner, evBroadcast, cmTotalsChanged, &Totals);
    if (CopyFailed && TProgram::Application) {
        CopyFailed = false;
        TProgram::Application->OutOfMemory();
    }
}

void TFileList::RedrawFrame() {
    if (auto* Window = dynamic_cast<TWindow*>(Owner); Window && Window->Frame) Window->Frame->DrawView();
}
