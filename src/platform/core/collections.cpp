/*
 * Keeps owned objects in a vector of plain pointers and moves them to and from a stream. Ownership
 * comes in as a unique_ptr, rests in the vector and leaves through AtRemove, which hands it back,
 * or through FreeItem, which derived classes can replace. Insertions meet in AtInsert; the sorted
 * collection only picks the index with Search. Loading follows the order in which Store writes:
 * header, items, then the duplicates byte.
 */
#include "platform/core/collections.h"

#include <algorithm>
#include <cstring>

#include "platform/core/stream_types.h"

namespace {

// Forces limits and deltas into 0..MaxCollectionSize, so a negative delta becomes 0 and the
// collection does not grow.
int ClampSize(int N) { return std::clamp(N, 0, MaxCollectionSize); }

}  // namespace

const TStreamRec TCollection::RCollection = MakeStreamRec<TCollection>(StreamType::Collection, "TCollection");
const TStreamRec TStringCollection::RStringCollection =
    MakeStreamRec<TStringCollection>(StreamType::StringCollection, "TStringCollection");

void RegisterObjects() {
    RegisterType(TCollection::RCollection);
    RegisterType(TStringCollection::RStringCollection);
}

// ---- TCollection ---------------------------------------------------------------------

TCollection::TCollection(int ALimit, int ADelta) : LimitValue(ClampSize(ALimit)), DeltaValue(ClampSize(ADelta)) {}

TCollection::TCollection(TStream& S, HeaderOnly) {
    int Count = S.ReadInt16();
    int Limit = S.ReadInt16();
    int Delta = S.ReadInt16();
    if (S.Status != stOk) return;
    // A count that no collection can hold is damage, not a reason to allocate.
    if (Count < 0 || Count > MaxCollectionSize) {
        S.SetError(stError, 0);
        return;
    }
    // The limit may not lie below the number of items about to be read: count 10 with limit 5
    // gives a limit of 10.
    LimitValue = std::max(ClampSize(Limit), Count);
    DeltaValue = ClampSize(Delta);
    PendingItems = Count;
}

TCollection::TCollection(TStream& S) : TCollection(S, HeaderOnly{}) { ReadItems(S); }

void TCollection::ReadItems(TStream& S) {
    for (int I = 0; I < PendingItems && S.Status == stOk; ++I) {
        auto Item = GetItem(S);
        if (S.Status != stOk) break;
        // Item stays the owner until push_back has succeeded; released earlier, the object would
        // leak if the vector could not grow.
        Items.push_back(Item.get());
        Item.release();
    }
    PendingItems = 0;
}

TCollection::~TCollection() { FreeAll(); }

TObject* TCollection::At(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return Items[static_cast<size_t>(Index)];
}

int TCollection::IndexOf(const TObject* Item) const {
    for (int I = 0; I < Count(); ++I)
        if (Items[static_cast<size_t>(I)] == Item) return I;
    return -1;
}

// Raises the limit by one delta when the collection is full. SetLimit caps the step: limit 16375
// with delta 10 becomes 16380, not 16385.
bool TCollection::RoomForOneMore() {
    if (Count() < LimitValue) return true;
    if (DeltaValue == 0 || LimitValue >= MaxCollectionSize) return false;
    SetLimit(LimitValue + DeltaValue);
    return Count() < LimitValue;
}

int TCollection::Insert(std::unique_ptr<TObject> Item) { return AtInsert(Count(), std::move(Item)); }

int TCollection::AtInsert(int Index, std::unique_ptr<TObject> Item) {
    if (Index < 0 || Index > Count() || !RoomForOneMore()) {
        if (Item) FreeItem(std::move(Item));
        return -1;
    }
    try {
        Items.insert(Items.begin() + Index, Item.get());
    } catch (...) {
        // Released the collection's way, like every item it lets go of.
        FreeItem(std::move(Item));
        throw;
    }
    Item.release();
    return Index;
}

void TCollection::AtPut(int Index, std::unique_ptr<TObject> Item) {
    if (Index < 0 || Index >= Count()) {
        if (Item) FreeItem(std::move(Item));
        return;
    }
    // The old item is released only after the slot holds the new one, so an overriding FreeItem
    // finds the new item at Index.
    std::unique_ptr<TObject> Old(Items[static_cast<size_t>(Index)]);
    Items[static_cast<size_t>(Index)] = Item.release();
    if (Old) FreeItem(std::move(Old));
}

// Null comes back both for an index out of range and for an absent item, but in the second case
// the slot is still removed.
std::unique_ptr<TObject> TCollection::AtRemove(int Index) {
    if (Index < 0 || Index >= Count()) return nullptr;
    std::unique_ptr<TObject> Item(Items[static_cast<size_t>(Index)]);
    Items.erase(Items.begin() + Index);
    return Item;
}

std::unique_ptr<TObject> TCollection::Remove(const TObject* Item) { return AtRemove(IndexOf(Item)); }

void TCollection::AtFree(int Index) {
    auto Item = AtRemove(Index);
    if (Item) FreeItem(std::move(Item));
}

void TCollection::Free(const TObject* Item) { AtFree(IndexOf(Item)); }

void TCollection::FreeAll() {
    // Take the items out first, so FreeItem never sees a half-emptied collection.
    std::vector<TObject*> Old = std::move(Items);
    Items.clear();
    for (TObject* Item : Old)
        if (Item) FreeItem(std::unique_ptr<TObject>(Item));
}

void TCollection::Exchange(int I, int J) {
    if (I < 0 || J < 0 || I >= Count() || J >= Count()) return;
    std::swap(Items[static_cast<size_t>(I)], Items[static_cast<size_t>(J)]);
}

void TCollection::Pack() {
    std::erase_if(Items, [](const auto& P) { return P == nullptr; });
}

// The clamp needs Count() to be no greater than MaxCollectionSize; the count check on loading and
// the limit check on inserting ensure that.
void TCollection::SetLimit(int ALimit) { LimitValue = std::clamp(ALimit, Count(), MaxCollectionSize); }

void TCollection::FreeItem(std::unique_ptr<TObject> Item) { Item.reset(); }

std::unique_ptr<TObject> TCollection::GetItem(TStream& S) { return S.Get(); }

void TCollection::PutItem(TStream& S, const TObject* Item) const {
    if (Item == nullptr) {
        S.Put(nullptr);
        return;
    }
    auto* Streamable = dynamic_cast<const TStreamable*>(Item);
    if (Streamable == nullptr) {
        S.SetError(stPutError, 0);
        return;
    }
    S.Put(Streamable);
}

// Count, limit and delta are at most 16380 and so fit a signed 16-bit number.
void TCollection::Store(TStream& S) const {
    S.WriteInt16(static_cast<int16_t>(Count()));
    S.WriteInt16(static_cast<int16_t>(LimitValue));
    S.WriteInt16(static_cast<int16_t>(DeltaValue));
    for (const TObject* Item : Items) PutItem(S, Item);
}

// ---- TSortedCollection ---------------------------------------------------------------

bool TSortedCollection::Search(const TObject* Key, int& Index) const {
    bool Found = false;
    int L = 0;
    int H = Count() - 1;
    while (L <= H) {
        int I = (L + H) / 2;
        int C = Compare(KeyOf(At(I)), Key);
        if (C < 0) {
            L = I + 1;
        } else {
            H = I - 1;
            if (C == 0) {
                Found = true;
                if (!Duplicates) L = I;
            }
        }
    }
    Index = L;
    return Found;
}

int TSortedCollection::IndexOf(const TObject* Item) const {
    int I;
    if (!Search(KeyOf(Item), I)) return -1;
    // Search stops at the first equal key, and other objects with that key may stand before Item,
    // so the scan goes on by address.
    if (Duplicates) {
        while (I < Count() && At(I) != Item) ++I;
        if (I >= Count()) return -1;
    }
    return At(I) == Item ? I : -1;
}

int TSortedCollection::Insert(std::unique_ptr<TObject> Item) {
    if (!Item) return -1;  // an absent item has no place in an order
    int I;
    if (Search(KeyOf(Item.get()), I) && !Duplicates) {
        if (Item) FreeItem(std::move(Item));
        return -1;
    }
    return AtInsert(I, std::move(Item));
}

void TSortedCollection::Store(TStream& S) const {
    TCollection::Store(S);
    S.WriteByte(Duplicates ? 1 : 0);
}

void TSortedCollection::ReadSortedTail(TStream& S) { Duplicates = S.ReadByte() != 0; }

// ---- TStringCollection ---------------------------------------------------------------

TStringCollection::TStringCollection(TStream& S) : TSortedCollection(S, HeaderOnly{}) {
    // Called in this body because only here do virtual calls reach this class's GetItem. Items
    // keep their stored order; Compare is not consulted.
    ReadItems(S);
    ReadSortedTail(S);
}

int TStringCollection::Compare(const TObject* Key1, const TObject* Key2) const {
    auto Text = [](const TObject* K) -> std::string_view {
        auto* Item = dynamic_cast<const TStringItem*>(K);
        return Item ? std::string_view(Item->Text) : std::string_view();
    };
    std::string_view A = Text(Key1), B = Text(Key2);
    // The common length is compared first, then the shorter text comes first: ab against abc
    // agrees on 2 bytes and gives -1. With N 0 memcmp is skipped, since an empty view may hold a
    // null pointer.
    size_t N = std::min(A.size(), B.size());
    int C = N ? std::memcmp(A.data(), B.data(), N) : 0;  // memcmp compares unsigned bytes
    if (C != 0) return C < 0 ? -1 : 1;
    if (A.size() == B.size()) return 0;
    return A.size() < B.size() ? -1 : 1;
}

int TStringCollection::InsertText(std::string_view Text) { return Insert(std::make_unique<TStringItem>(Text)); }

std::string_view TStringCollection::TextAt(int Index) const {
    auto* Item = dynamic_cast<const TStringItem*>(At(Index));
    return Item ? std::string_view(Item->Text) : std::string_view();
}

bool TStringCollection::SearchText(std::string_view Text, int& Index) const {
    TStringItem Key(Text);
    return Search(&Key, Index);
}

std::unique_ptr<TObject> TStringCollection::GetItem(TStream& S) { return std::make_unique<TStringItem>(S.ReadStr()); }

void TStringCollection::PutItem(TStream& S, const TObject* Item) const {
    auto* Text = dynamic_cast<const TStringItem*>(Item);
    // An absent item is written as an empty text, which keeps the number of items equal to the
    // stored count; it loads as an empty TStringItem.
    S.WriteStr(Text ? std::string_view(Text->Text) : std::string_view());
}
