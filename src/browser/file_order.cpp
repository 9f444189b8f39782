#include "browser/file_order.h"

#include <string_view>

namespace {

int Sign(int V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

// Byte order as unsigned values; a text that another begins comes first.
int CompareTexts(std::string_view A, std::string_view B) { return Sign(A.compare(B)); }

template <class T>
int CompareNumbers(T A, T B) {
    return A < B ? -1 : (A > B ? 1 : 0);
}

// The extension as GetExt gives it, without building a text: what follows the first
// "." (at most 3 characters), filled with spaces to 3.
std::array<char, 3> ExtKey(const TLogEntry& E) {
    std::array<char, 3> Key{' ', ' ', ' '};
    const std::string_view Name = E.Name.Text();
    const size_t Dot = Name.find('.');
    if (Dot != std::string_view::npos) {
        const std::string_view Ext = Name.substr(Dot + 1, 3);
        for (size_t I = 0; I < Ext.size(); ++I) Key[I] = Ext[I];
    }
    return Key;
}

}  // namespace

int CompareByName(const TLogEntry& First, const TLogEntry& Second) {
    return CompareTexts(First.Name.Text(), Second.Name.Text());
}

int CompareByExt(const TLogEntry& First, const TLogEntry& Second) {
    const auto A = ExtKey(First), B = ExtKey(Second);
    return CompareTexts({A.data(), A.size()}, {B.data(), B.size()});
}

int CompareBySize(const TLogEntry& First, const TLogEntry& Second) {
    return CompareNumbers<int32_t>(First.Size, Second.Size);
}

int CompareByTime(const TLogEntry& First, const TLogEntry& Second) {
    return CompareNumbers<int32_t>(int32_t(First.Time), int32_t(Second.Time));
}

int CompareEntries(const TLogEntry& First, const TLogEntry& Second, const TDisplaySettings& Settings) {
    int R = Settings.SortKey < EntryComparisons.size() ? EntryComparisons[Settings.SortKey](First, Second) : 0;
    for (size_t K = 0; R == 0 && K < EntryComparisons.size(); ++K) R = EntryComparisons[K](First, Second);
    return Settings.SortDescending ? -R : R;
}

int TFileItemCollection::Compare(const TObject* Key1, const TObject* Key2) const {
    // Insert admits only TFileItem copies, so every key is one.
    return CompareEntries(*static_cast<const TFileItem*>(Key1), *static_cast<const TFileItem*>(Key2), DisplaySettings);
}

int TFileItemCollection::Insert(std::unique_ptr<TObject> Item) {
    const auto* Copy = dynamic_cast<const TFileItem*>(Item.get());
    if (!Copy) return -1;  // released with Item
    // The base collection holds the slot through the unique_ptr of its interface, but
    // every way out of it (refused, full, no memory) goes through FreeItem.
    TFileItem* Slot = Copies.Add(*Copy);
    ++SlotsInUse;
    Item.reset();
    return TSortedCollection::Insert(std::unique_ptr<TObject>(Slot));
}

void TFileItemCollection::FreeItem(std::unique_ptr<TObject> Item) {
    if (!Item || !Copies.Holds(Item.get())) {
        TSortedCollection::FreeItem(std::move(Item));
        return;
    }
    (void)Item.release();  // the store's memory: released with its block
    if (--SlotsInUse == 0) Copies.Clear();
}

void ResortItems(TFileItemCollection& Collection) {
    if (Collection.Count() > 1) SortRange(Collection, 0, Collection.Count() - 1);
}

void SortRange(TFileItemCollection& Collection, int L, int R) {
    do {
        int I = L;
        int J = R;
        // The pivot is the item itself: it stays the same one while exchanges move it.
        const TObject* P = Collection.At((L + R) / 2);
        do {
            while (Collection.Compare(Collection.At(I), P) == -1) ++I;
            while (Collection.Compare(P, Collection.At(J)) == -1) --J;
            if (I <= J) {
                if (I < J) Collection.Exchange(I, J);
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J) SortRange(Collection, L, J);
        L = I;
    } while (L < R);
}
