// Numbered texts stored as one resource: TStringList reads them, TStrListMaker writes them.
//
// Stored form (type 52): the size of the text area (32 bits), the text area (each text a
// length byte and its characters), the number of keys (word), then per key the key (word)
// and the offset of its text in the text area (32 bits), keys in ascending order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/streams.h"

class TStringList : public TStreamable {
public:
    static const TStreamRec RStringList;

    // Reads the keys and remembers the stream; the texts stay in the stream until asked
    // for, so the stream must outlive the list.
    explicit TStringList(TStream& S);

    // The text stored under Key; empty for a key the list does not hold.
    std::string Get(uint16_t Key) const;
    bool Has(uint16_t Key) const;
    int Count() const { return static_cast<int>(Keys.size()); }

    const TStreamRec* StreamRec() const override { return &RStringList; }
    // Writes every text again in the stored form.
    void Store(TStream& S) const override;

private:
    struct Entry {
        uint16_t Key;
        int32_t Offset;
    };
    TStream* Source;
    int64_t BasePos = 0;
    int32_t DataSize = 0;
    std::vector<Entry> Keys;
};

// Collects texts by key and stores them in the form TStringList loads.
class TStrListMaker : public TStreamable {
public:
    // Sets the text of Key (cut to 255 characters), replacing an earlier one.
    void Put(uint16_t Key, std::string_view Text);

    const TStreamRec* StreamRec() const override { return &TStringList::RStringList; }
    void Store(TStream& S) const override;

private:
    std::map<uint16_t, std::string> Texts;
};
