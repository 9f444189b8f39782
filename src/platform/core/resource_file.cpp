/*
 * Reads and writes a file of named objects found through an index. The writer reserves the header,
 * appends each object while noting its place in Index, and on Close writes the index after the
 * objects and the header last. The reader goes the other way, from header to index, and loads an
 * object only when Get asks for it.
 */
#include "platform/core/resource_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr char Signature[4] = {'B', 'T', 'V', 'R'};
constexpr uint16_t Version = 1;

// Built byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of P. The unsigned casts keep the shift of the top byte off the sign bit.
int32_t ReadLongAt(const uint8_t* P) {
    return static_cast<int32_t>(uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) |
                                (uint32_t(P[3]) << 24));
}

}  // namespace

// ---- TResourceFile -------------------------------------------------------------------

TResourceFile::TResourceFile(std::unique_ptr<TStream> AStream) : Source(std::move(AStream)) {
    if (Source && Source->Status == stOk) ReadIndex();
}

// Index is assigned only in the last step, so each early return leaves the file without resources.
void TResourceFile::ReadIndex() {
    TStream& S = *Source;
    const int64_t FileSize = S.GetSize();
    if (S.Status != stOk || FileSize < HeaderSize) return;
    uint8_t Head[HeaderSize];
    S.Seek(0);
    S.Read(Head, sizeof Head);
    if (S.Status != stOk || std::memcmp(Head, Signature, 4) != 0) return;
    const int64_t IndexPos = ReadLongAt(Head + 8);
    const int64_t IndexSize = ReadLongAt(Head + 12);
    if (IndexPos == 0) return;
    // The sum is taken in 64 bits, so two large 32-bit values cannot wrap, and the buffer below is
    // never larger than the file.
    if (IndexPos < HeaderSize || IndexSize < 2 || IndexPos + IndexSize > FileSize) return;

    // The index is read whole and parsed from memory, so damage inside it cannot make the
    // file's own stream fail or wander.
    std::vector<uint8_t> Raw(static_cast<size_t>(IndexSize));
    S.Seek(IndexPos);
    S.Read(Raw.data(), Raw.size());
    if (S.Status != stOk) return;
    TMemoryStream M(Raw);
    const int N = M.ReadWord();
    std::vector<Entry> Entries;
    for (int I = 0; I < N; ++I) {
        Entry E;
        E.Key = M.ReadStr();
        E.Pos = M.ReadLong();
        E.Size = M.ReadLong();
        // Objects lie between the header and the index; one entry outside that range discards the
        // whole index.
        if (M.Status != stOk || E.Pos < HeaderSize || E.Size < 2 || int64_t(E.Pos) + E.Size > IndexPos) return;
        Entries.push_back(std::move(E));
    }
    // The binary search in Get needs this order, and it puts equal names side by side for the
    // check below.
    std::stable_sort(Entries.begin(), Entries.end(), [](const Entry& A, const Entry& B) { return A.Key < B.Key; });
    auto Same = [](const Entry& A, const Entry& B) { return A.Key == B.Key; };
    if (std::adjacent_find(Entries.begin(), Entries.end(), Same) != Entries.end()) return;
    Index = std::move(Entries);
}

std::string_view TResourceFile::KeyAt(int I) const {
    if (I < 0 || I >= Count()) return {};
    return Index[static_cast<size_t>(I)].Key;
}

std::unique_ptr<TStreamable> TResourceFile::Get(std::string_view Key) {
    auto It =
        std::lower_bound(Index.begin(), Index.end(), Key, [](const Entry& E, std::string_view K) { return E.Key < K; });
    // Without a stream Index is empty, so the first test returns before Source is touched.
    if (It == Index.end() || It->Key != Key || Source->Status != stOk) return nullptr;
    Source->Seek(It->Pos);
    auto Object = Source->Get();
    if (Source->Status != stOk) return nullptr;
    return Object;
}

// ---- TResourceWriter -----------------------------------------------------------------

TResourceWriter::TResourceWriter(std::unique_ptr<TStream> AStream) : Target(std::move(AStream)) {
    Target->Seek(0);
    Target->Truncate();
    uint8_t Head[TResourceFile::HeaderSize] = {};
    // Zeros carry no signature, so until Close a reader finds no resources in the file.
    Target->Write(Head, sizeof Head);  // filled in by Close
}

TResourceWriter::~TResourceWriter() {
    if (!Closed) Close();
}

bool TResourceWriter::Put(const TStreamable* Item, std::string_view Key) {
    if (Closed || Key.size() > 255 || Target->Status != stOk) return false;
    const int64_t Pos = Target->GetPos();
    Target->Put(Item);
    if (Target->Status != stOk) return false;
    const int64_t End = Target->GetPos();
    // The index holds 32-bit positions: a file that outgrows them cannot be written.
    if (End > INT32_MAX) {
        Target->SetError(stWriteError, EFBIG);
        return false;
    }
    const auto Size = static_cast<int32_t>(End - Pos);
    // Only the index entry is replaced; the bytes of the earlier object stay in the file.
    auto It = std::find_if(Index.begin(), Index.end(), [&](const Entry& E) { return E.Key == Key; });
    if (It != Index.end())
        *It = Entry{std::string(Key), static_cast<int32_t>(Pos), Size};
    else
        Index.push_back(Entry{std::string(Key), static_cast<int32_t>(Pos), Size});
    return true;
}

bool TResourceWriter::Close() {
    if (Closed) return Target->Status == stOk;
    // Set before writing, so the destructor does not write a second index, even after a failure.
    Closed = true;
    std::sort(Index.begin(), Index.end(), [](const Entry& A, const Entry& B) { return A.Key < B.Key; });
    TStream& S = *Target;
    const int64_t IndexPos = S.GetPos();
    S.WriteWord(static_cast<uint16_t>(Index.size()));
    for (const Entry& E : Index) {
        S.WriteStr(E.Key);
        S.WriteLong(E.Pos);
        S.WriteLong(E.Size);
    }
    const int64_t IndexEnd = S.GetPos();
    if (IndexEnd > INT32_MAX) S.SetError(stWriteError, EFBIG);
    S.Seek(0);
    S.Write(Signature, sizeof Signature);
    S.WriteWord(Version);
    S.WriteWord(0);
    // A single object of 20 bytes named A gives index position 36 and index size 12: 2 for the
    // count, 2 for the name, 4 each for position and size.
    S.WriteLong(static_cast<int32_t>(IndexPos));
    S.WriteLong(static_cast<int32_t>(IndexEnd - IndexPos));
    S.Flush();
    return S.Status == stOk;
}
