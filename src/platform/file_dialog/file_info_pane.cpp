/*
 * Draws the listed path and mask above a description of the focused entry. The path is read from
 * the owning dialog at each draw, while the entry is a copy that HandleEvent replaces on
 * cmFileFocused before it redraws.
 */
#include "platform/file_dialog/file_info_pane.h"

#include <cstdio>

#include "host/dos_path.h"
#include "host/dos_types.h"
#include "platform/core/stream_types.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/views/palettes.h"

const TStreamRec TFileInfoPane::RFileInfoPane = MakeStreamRec<TFileInfoPane>(StreamType::FileInfoPane, "TFileInfoPane");

TFileInfoPane::TFileInfoPane(const TRect& Bounds) : TView(Bounds) { EventMask |= evBroadcast; }

TFileInfoPane::TFileInfoPane(TStream& S) : TView(S) {}

std::string FileInfoText(const TSearchItem& Entry) {
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (Entry.Name.empty()) return {};
    DateTime T = UnpackTime(Entry.Time);
    const char* Month = T.Month >= 1 && T.Month <= 12 ? Months[T.Month - 1] : "???";
    // Hour 0 gives 12 with "a", hour 12 gives 12 with "p", and hour 15 gives 3 with "p".
    int Hour12 = T.Hour % 12 == 0 ? 12 : T.Hour % 12;
    char Size[16];
    if (Entry.IsDirectory())
        std::snprintf(Size, sizeof Size, "%s", "Directory");
    else
        std::snprintf(Size, sizeof Size, "%u", static_cast<unsigned>(Entry.Size));
    char Line[96];
    std::snprintf(Line, sizeof Line, "%-12.12s %-9s %3s %2u, %4u  %2d:%02u%cm", Entry.Name.c_str(), Size, Month,
                  static_cast<unsigned>(T.Day), static_cast<unsigned>(T.Year), Hour12, static_cast<unsigned>(T.Min),
                  T.Hour >= 12 ? 'p' : 'a');
    return Line;
}

void TFileInfoPane::Draw() {
    uint8_t Color = static_cast<uint8_t>(GetColor(1));
    std::string Path;
    // Under any other kind of owner the path line stays blank.
    if (auto* Dialog = dynamic_cast<const TFileDialog*>(Owner)) Path = FExpand(Dialog->Directory + Dialog->WildCard);
    TDrawBuffer B;
    B.MoveChar(0, ' ', Color, Size.X);
    B.MoveStr(1, Path, Color);
    WriteLine(0, 0, Size.X, 1, B);
    B.MoveChar(0, ' ', Color, Size.X);
    B.MoveStr(1, FileInfoText(Entry), Color);
    WriteLine(0, 1, Size.X, 1, B);
    B.MoveChar(0, ' ', Color, Size.X);
    if (Size.Y > 2) WriteLine(0, 2, Size.X, Size.Y - 2, B);
}

void TFileInfoPane::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    if (Event.What == evBroadcast && Event.Message.Command == cmFileFocused) {
        auto* Item = static_cast<const TSearchItem*>(Event.Message.InfoPtr);
        // Copied because the list destroys its entries when it takes a new listing, while the pane
        // may be redrawn at any time.
        Entry = Item ? *Item : TSearchItem();
        DrawView();
    }
}

TPalette TFileInfoPane::GetPalette() const { return cpInfoPane; }
