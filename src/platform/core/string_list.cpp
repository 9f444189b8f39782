/*
 * Looks up texts by number in a stream and writes such lists. Loading reads only the key table
 * behind the text area; Get then fetches a text through the remembered stream, which must still be
 * free of errors. Storing a list gathers its texts in a TStrListMaker, which lays out the whole
 * form.
 */
#include "platform/core/string_list.h"

#include <algorithm>

#include "platform/core/stream_types.h"

const TStreamRec TStringList::RStringList = MakeStreamRec<TStringList>(StreamType::StringList, "TStringList");

TStringList::TStringList(TStream& S) : Source(&S) {
    DataSize = S.ReadLong();
    BasePos = S.GetPos();
    if (S.Status != stOk) return;
    if (DataSize < 0 || BasePos + DataSize > S.GetSize()) {
        S.SetError(stReadError, 0);
        return;
    }
    S.Seek(BasePos + DataSize);
    const int N = S.ReadWord();
    for (int I = 0; I < N && S.Status == stOk; ++I) {
        Entry E;
        E.Key = S.ReadWord();
        E.Offset = S.ReadLong();
        // An offset outside the text area names no text: the key reads as empty.
        if (S.Status == stOk && E.Offset >= 0 && E.Offset < DataSize) Keys.push_back(E);
    }
    if (S.Status != stOk) {
        Keys.clear();
        return;
    }
    // The lookups search by halves and need sorted keys. A stable sort keeps duplicates in stored
    // order, so Get finds the first one stored.
    std::stable_sort(Keys.begin(), Keys.end(), [](const Entry& A, const Entry& B) { return A.Key < B.Key; });
}

bool TStringList::Has(uint16_t Key) const {
    return std::binary_search(Keys.begin(), Keys.end(), Entry{Key, 0},
                              [](const Entry& A, const Entry& B) { return A.Key < B.Key; });
}

std::string TStringList::Get(uint16_t Key) const {
    auto It = std::lower_bound(Keys.begin(), Keys.end(), Key, [](const Entry& E, uint16_t K) { return E.Key < K; });
    if (It == Keys.end() || It->Key != Key || Source->Status != stOk) return {};
    // Leave the stream where it was, so reading a text never disturbs another reader.
    const int64_t Was = Source->GetPos();
    Source->Seek(BasePos + It->Offset);
    const int Len = Source->ReadByte();
    std::string Text;
    // The text must end inside the text area: with DataSize 10 and Offset 7, length 2 fits and 3
    // reads as empty.
    if (int64_t(It->Offset) + 1 + Len <= DataSize) {
        Text.resize(static_cast<size_t>(Len));
        Source->Read(Text.data(), Text.size());
    }
    Source->Seek(Was);
    if (Source->Status != stOk) return {};
    return Text;
}

void TStringList::Store(TStream& S) const {
    TStrListMaker Copy;
    // Every text is fetched from Source before anything is written to S.
    for (const Entry& E : Keys) Copy.Put(E.Key, Get(E.Key));
    Copy.Store(S);
}

void TStrListMaker::Put(uint16_t Key, std::string_view Text) { Texts[Key] = std::string(Text.substr(0, 255)); }

void TStrListMaker::Store(TStream& S) const {
    int32_t Size = 0;
    for (const auto& [Key, Text] : Texts) Size += 1 + static_cast<int32_t>(Text.size());
    S.WriteLong(Size);
    for (const auto& [Key, Text] : Texts) S.WriteStr(Text);
    S.WriteWord(static_cast<uint16_t>(Texts.size()));
    // Offsets rely on this loop visiting the map in the same order as the one writing texts: "ab"
    // and "c" get 0 and 3, in an area of 5 bytes.
    int32_t Offset = 0;
    for (const auto& [Key, Text] : Texts) {
        S.WriteWord(Key);
        S.WriteLong(Offset);
        Offset += 1 + static_cast<int32_t>(Text.size());
    }
}
