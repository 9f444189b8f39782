/*
 * Shows the texts of a collection it owns through the list viewer. Loading, replacing or taking
 * the collection also resets the viewer's range, which must match the item count because items are
 * fetched by index.
 */
#include "platform/dialogs/list_box.h"

#include "platform/core/downcast_owned.h"
#include "platform/core/stream_types.h"

const TStreamRec TListBox::RListBox = MakeStreamRec<TListBox>(StreamType::ListBox, "TListBox");

TListBox::TListBox(const TRect& Bounds, int ANumCols, TScrollBar* AScrollBar)
    : TListViewer(Bounds, ANumCols, nullptr, AScrollBar) {
    SetRange(0);
}

TListBox::TListBox(TStream& S) : TListViewer(S) {
    std::unique_ptr<TStreamable> Stored = S.Get();
    // Noted before the move empties Stored, to tell a missing collection from an object of the
    // wrong type.
    const bool Present = Stored != nullptr;
    Items = DowncastOwned<TCollection>(std::move(Stored));
    // Where the texts belong, anything but a collection is damage.
    if (Present && !Items) S.SetError(stError, 0);
    SetRange(Items ? Items->Count() : 0);
}

TListBox::~TListBox() = default;

void TListBox::Store(TStream& S) const {
    TListViewer::Store(S);
    S.Put(Items.get());
}

std::string TListBox::GetText(int Item, int MaxLen) {
    if (!Items) return {};
    // Items of another type give an empty text unless a derived box overrides this.
    const auto* Text = dynamic_cast<const TStringItem*>(Items->At(Item));
    if (!Text || MaxLen <= 0) return {};
    return Text->Text.substr(0, static_cast<size_t>(MaxLen));
}

void TListBox::NewList(std::unique_ptr<TCollection> AList) {
    // Frees the previous collection, so pointers obtained from List() become invalid.
    Items = std::move(AList);
    SetRange(Items ? Items->Count() : 0);
    if (Range > 0) FocusItem(0);
    DrawView();
}

std::unique_ptr<TCollection> TListBox::TakeList() {
    auto Taken = std::move(Items);
    SetRange(0);
    DrawView();
    return Taken;
}
