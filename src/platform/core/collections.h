// Collections: growable arrays of owned objects, stored through the object streams.
//
// A collection owns its items (any TObject). It starts with room for Limit items and grows
// by Delta when full; with Delta 0 it never grows. It never holds more than
// MaxCollectionSize items: an insert beyond that is refused and the collection stays as
// it was. Limit and Delta travel into the stream as they stand.
// Stored form (type 50): count, limit, delta (signed 16 each), then every item by PutItem.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/streams.h"

inline constexpr int MaxCollectionSize = 16380;

class TCollection : public TStreamable {
public:
    static const TStreamRec RCollection;

    TCollection(int ALimit, int ADelta);
    // Reads the header and the items (with TStream::Get).
    explicit TCollection(TStream& S);
    // Releases the items. A derived class that overrides FreeItem calls FreeAll in its
    // own destructor, since here only the base FreeItem can run.
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    int Count() const { return static_cast<int>(Items.size()); }
    int Limit() const { return LimitValue; }
    int Delta() const { return DeltaValue; }

    // The item at Index, or none when Index is out of range.
    TObject* At(int Index) const;
    // Position of Item, or -1.
    virtual int IndexOf(const TObject* Item) const;

    // Adds Item at the end (a sorted collection: at its place). Returns its index, or -1
    // when the collection cannot take it; a refused item is released.
    virtual int Insert(std::unique_ptr<TObject> Item);
    // Inserts at Index (0..Count); -1 and the item released when full or out of range.
    int AtInsert(int Index, std::unique_ptr<TObject> Item);
    // Replaces the item at Index, releasing the old one with FreeItem.
    void AtPut(int Index, std::unique_ptr<TObject> Item);
    // Takes the item out and hands it to the caller.
    std::unique_ptr<TObject> AtRemove(int Index);
    std::unique_ptr<TObject> Remove(const TObject* Item);
    // Takes the item out and releases it with FreeItem.
    void AtFree(int Index);
    void Free(const TObject* Item);
    // Releases every item; Limit and Delta stay.
    void FreeAll();
    // Exchanges two items in place (nothing is copied or released).
    void Exchange(int I, int J);
    // Drops absent items.
    void Pack();
    // Sets the capacity, never below Count nor above MaxCollectionSize.
    void SetLimit(int ALimit);

    template <class F>
    void ForEach(F&& Action) const {
        for (TObject* P : Items) Action(P);
    }
    template <class F>
    TObject* FirstThat(F&& Test) const {
        for (TObject* P : Items)
            if (Test(P)) return P;
        return nullptr;
    }
    template <class F>
    TObject* LastThat(F&& Test) const {
        for (auto It = Items.rbegin(); It != Items.rend(); ++It)
            if (Test(*It)) return *It;
        return nullptr;
    }

    const TStreamRec* StreamRec() const override { return &RCollection; }
    void Store(TStream& S) const override;

protected:
    struct HeaderOnly {};
    // For derived Load constructors that read their items with their own GetItem: read
    // the header here, then call ReadItems(S) in the derived constructor's body.
    TCollection(TStream& S, HeaderOnly);
    void ReadItems(TStream& S);

    // Releases one item the collection lets go of; the default destroys it.
    virtual void FreeItem(std::unique_ptr<TObject> Item);
    // How one item is read and written; the defaults use Get and Put of the stream.
    virtual std::unique_ptr<TObject> GetItem(TStream& S);
    virtual void PutItem(TStream& S, const TObject* Item) const;

private:
    bool RoomForOneMore();
    // Owned, released through FreeItem. Plain pointers, so that inserting in the middle
    // of a long collection (a sorted insertion) moves them as one block of memory.
    std::vector<TObject*> Items;
    int LimitValue = 0;
    int DeltaValue = 0;
    int PendingItems = 0;  // count read by the header, for ReadItems
};

// Kept in order by Compare; Insert places each item by a search by halving.
// Stored form: the collection's, then one byte: 1 when duplicates are admitted.
class TSortedCollection : public TCollection {
public:
    TSortedCollection(int ALimit, int ADelta) : TCollection(ALimit, ADelta) {}

    // Below 0 when Key1 comes before Key2, 0 for equal, above 0 after.
    virtual int Compare(const TObject* Key1, const TObject* Key2) const = 0;
    // The key of an item that Compare receives; the item itself by default.
    virtual const TObject* KeyOf(const TObject* Item) const { return Item; }

    // True when an item with Key is present. Index is then the first such item, else
    // the place where Key belongs (before the first item that does not come before it).
    virtual bool Search(const TObject* Key, int& Index) const;
    int IndexOf(const TObject* Item) const override;
    // Refuses (-1, item released) an item equal to one present unless Duplicates is set,
    // and an absent item.
    int Insert(std::unique_ptr<TObject> Item) override;

    bool Duplicates = false;

    void Store(TStream& S) const override;

protected:
    TSortedCollection(TStream& S, HeaderOnly H) : TCollection(S, H) {}
    // Reads what the sorted collection adds after the items.
    void ReadSortedTail(TStream& S);
};

// A text held by a string collection.
class TStringItem : public TObject {
public:
    explicit TStringItem(std::string_view AText) : Text(AText) {}
    std::string Text;
};

// Texts in byte order, compared as unsigned bytes; duplicates refused by default.
// Stored form (type 51): the sorted collection's, each item a text with a length byte.
class TStringCollection : public TSortedCollection {
public:
    static const TStreamRec RStringCollection;

    TStringCollection(int ALimit, int ADelta) : TSortedCollection(ALimit, ADelta) {}
    explicit TStringCollection(TStream& S);

    int Compare(const TObject* Key1, const TObject* Key2) const override;

    // Convenience over Insert/At/Search for plain texts.
    int InsertText(std::string_view Text);
    // The text at Index; empty for an absent item or an index out of range.
    std::string_view TextAt(int Index) const;
    bool SearchText(std::string_view Text, int& Index) const;

    const TStreamRec* StreamRec() const override { return &RStringCollection; }

protected:
    std::unique_ptr<TObject> GetItem(TStream& S) override;
    void PutItem(TStream& S, const TObject* Item) const override;
};

// Registers the collection types (50, 51).
void RegisterObjects();
