/*
 * Turns the focused file or directory into one line of text and caches it. CurrentText builds a
 * key from the focus and the width, and only a changed key leads to FileText or DirText, which
 * search the catalogue. Draw and the idle pass both go through CurrentText, so they share the
 * cached text.
 */
#include "browser/real_name_line.h"

#include "browser/dir_tree.h"
#include "browser/file_list.h"
#include "common/commands.h"
#include "host/code_page.h"
#include "platform/views/group.h"

namespace {

std::string ShownForm(std::string_view Utf8) { return Utf8ToCp437Lossy(Utf8, TRealNameLine::StandIn); }

}  // namespace

TRealNameLine::TRealNameLine(const TRect& Bounds, const TDiskLog& ADisk, TDirTree& ATree, TFileList& AList)
    : TView(Bounds), Disk(ADisk), Tree(ATree), List(AList) {
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
    EventMask = evIdle | evBroadcast;
}

// Built again on the next call after HandleEvent has dropped it, so callers should not keep the
// reference across events.
const TEntryPlaces& TRealNameLine::Places() {
    if (!PlacesOf) PlacesOf = std::make_unique<TEntryPlaces>(Disk);
    return *PlacesOf;
}

std::string TRealNameLine::FileText(std::string_view DosPath) {
    const auto At = FindEntryAt(Disk, DosPath);
    if (!At) return {};
    const auto Place = Places().PlaceOf(*At);
    const TRealNames::TFacts F = Place ? Disk.RealNames.Facts(*Place) : TRealNames::TFacts{};
    const std::string Name = ShownForm(TRealNames::Apply(F.Form, At->Entry().Name.Text(), F.Text));
    // Taken as unsigned 32 bits before widening, so a set top bit counts as 2 GB and not as a
    // sign.
    const std::string Bytes = std::to_string(F.FullSize ? *F.FullSize : uint64_t(uint32_t(At->Entry().Size)));
    // The name keeps the columns before the size's; a longer one ends in "»".
    const int Room = std::max(0, Size.X - int(Bytes.size()) - 1);
    std::string Text = Name;
    // At width 20 a size of "1234" leaves 15 columns: a name of 18 keeps 14 and the mark, then a
    // blank and the size fill the row.
    if (int(Text.size()) > Room) {
        Text.resize(size_t(std::max(Room - 1, 0)));
        Text += char(0xAF);
    }
    // Pads a short name so the size ends at the right edge; with no room at all it also removes
    // the mark just added.
    Text.resize(size_t(std::max(Room, 0)), ' ');
    return Text + " " + Bytes;
}

std::string TRealNameLine::DirText(std::string_view DosPath) {
    const auto Path = RealPath(Disk, Places(), DosPath);
    if (!Path) return {};
    std::string Text = ShownForm(*Path);
    const size_t Room = size_t(std::max(Size.X - 1, 1));
    // With room for 10, a path of 15 keeps its last 9 characters behind the mark.
    if (Text.size() > Room) Text = char(0xAE) + Text.substr(Text.size() - Room + 1);
    return Text;
}

std::string TRealNameLine::CurrentText() {
    std::string NewKey;
    const bool InList = Owner && Owner->Current == &List;
    if (InList) {
        if (const TFileItem* Item = List.Items.ItemAt(List.Focused))
            NewKey = "F" + List.Dir + "\\" + std::string(Item->Name.Text());
    } else if (auto* Node = dynamic_cast<TDirNode*>(Tree.GetNode(Tree.Foc))) {
        NewKey = "D" + Node->Path;
    }
    // The width belongs to the key because both texts are cut to it; a resize therefore makes them
    // anew.
    NewKey += char(Size.X);
    if (NewKey != Key) {
        Key = NewKey;
        const std::string_view Path = std::string_view(Key).substr(1, Key.size() - 2);
        // A key of the width alone means that nothing is focused, and gives a blank line.
        Shown = Key.size() < 2 ? std::string() : Key[0] == 'F' ? FileText(Path) : Key[0] == 'D' ? DirText(Path) : "";
    }
    return Shown;
}

void TRealNameLine::Draw() {
    const auto Color = static_cast<uint8_t>(GetColor(6));
    TDrawBuffer B;
    B.MoveChar(0, ' ', Color, Size.X);
    B.MoveStr(0, CurrentText(), Color, Size.X);
    WriteLine(0, 0, Size.X, 1, B);
}

void TRealNameLine::HandleEvent(TEvent& Event) {
    TView::HandleEvent(Event);
    // The files shown anew: a label entry made for the disk's note may have moved the
    // places of every entry (and brought a new root collection).
    if (Event.What == evBroadcast && Event.Message.Command == cmRefreshFiles) {
        PlacesOf.reset();
        // A new key holds at least the width, so it never equals an empty one and the entry is
        // looked up again.
        Key.clear();
        return;
    }
    if (Event.What != evIdle) return;
    const std::string Before = Shown, BeforeKey = Key;
    CurrentText();
    // The key is compared too, so the pass after a refresh redraws even when the text came out the
    // same.
    if (Shown != Before || Key != BeforeKey) DrawView();
}
