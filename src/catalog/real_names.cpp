/*
 * Keeps, per place, one code byte for how a real name differs from its 8.3 name, with the texts
 * and large sizes in two side stores. All three are filled in increasing place, and lookup depends
 * on that order: the code bytes tell which places own a text, so a text is found by counting
 * forward from its block's start, and a size by binary search. Record goes through FactsOf to
 * RecordFacts; Facts looks up one place, while TCursor carries running positions through the same
 * stores.
 */
#include "catalog/real_names.h"

#include <algorithm>
#include <cstring>

#include "host/code_page.h"

namespace {

// This is the largest signed 32-bit value; a file of exactly this size is not recorded, one byte
// more is.
constexpr uint64_t DosSizeLimit = 2147483647u;

bool IsAscii(std::string_view S) {
    return std::all_of(S.begin(), S.end(), [](char C) { return uint8_t(C) < 0x80; });
}

char Lower(char C) { return C >= 'A' && C <= 'Z' ? char(C + 32) : C; }

// Whether Real is Short with the letters of [From, To) in lower case.
bool LowerIn(std::string_view Short, std::string_view Real, size_t From, size_t To) {
    if (Short.size() != Real.size()) return false;
    for (size_t I = 0; I < Short.size(); ++I)
        if (Real[I] != (I >= From && I < To ? Lower(Short[I]) : Short[I])) return false;
    return true;
}

// The length limit also keeps a text within the fixed buffer of RecordFacts, which relies on it.
bool Keepable(std::string_view Name) {
    return !Name.empty() && Name.size() <= MaxRealNameBytes && Name.find('\0') == std::string_view::npos &&
           Name.find('/') == std::string_view::npos;
}

}  // namespace

TRealNames::TForm TRealNames::FormOf(std::string_view Short, std::string_view Real) {
    // The lower-case forms are for ASCII short names only, where name and UTF-8 text match byte
    // for byte; other names are either the same or kept as text.
    if (!IsAscii(Short)) return Real == Cp437ToUtf8(Short) ? TForm::Same : TForm::Text;
    if (Real == Short) return TForm::Same;
    const size_t Dot = std::min(Short.find('.'), Short.size());
    // The whole name is tried first, so 1.TXT against 1.txt is Lower although only the extension
    // has letters. Without a dot, Dot is the full length and the base is the whole name.
    if (LowerIn(Short, Real, 0, Short.size())) return TForm::Lower;
    if (LowerIn(Short, Real, 0, Dot)) return TForm::LowerBase;
    if (LowerIn(Short, Real, Dot, Short.size())) return TForm::LowerExt;
    return TForm::Text;
}

std::string TRealNames::Apply(TForm Form, std::string_view Short, std::string_view Text) {
    if (Form == TForm::Text) return std::string(Text);
    std::string Out = Cp437ToUtf8(Short);
    if (Form == TForm::Same || !IsAscii(Short)) return Out;
    const size_t Dot = std::min(Out.find('.'), Out.size());
    // For README.TXT the dot is at 6: LowerBase changes bytes 0 to 5, LowerExt bytes 6 to 9, Lower
    // all ten.
    const size_t From = Form == TForm::LowerExt ? Dot : 0, To = Form == TForm::LowerBase ? Dot : Out.size();
    for (size_t I = From; I < To; ++I) Out[I] = Lower(Out[I]);
    return Out;
}

// Must run before the text of Place is appended, as a new block starts at the present end of the
// texts. Place 600 lies in block 2, so BlockText grows to three entries, skipped blocks sharing
// one position; skipped places get form 0, Same.
void TRealNames::Extend(uint32_t Place) {
    while (BlockText.size() <= Place / BlockPlaces) BlockText.push_back(uint32_t(Texts.Size()));
    if (Forms.size() <= Place) Forms.resize(size_t(Place) + 1, 0);
}

TRealNames::TFacts TRealNames::FactsOf(std::string_view ShortName, std::string_view RealName, uint64_t Size) {
    TFacts F;
    if (Keepable(RealName)) {
        F.Form = FormOf(ShortName, RealName);
        if (F.Form == TForm::Text) F.Text = RealName;
    }
    if (Size > DosSizeLimit) F.FullSize = Size;
    return F;
}

void TRealNames::Record(uint32_t Place, std::string_view ShortName, std::string_view RealName, uint64_t Size) {
    const TFacts F = FactsOf(ShortName, RealName, Size);
    if (F.Any()) RecordFacts(Place, F);
}

void TRealNames::RecordFacts(uint32_t Place, const TFacts& F) {
    // A place already covered is ignored: adding it late would break the place order of texts and
    // sizes.
    if (!F.Any() || Place < Forms.size()) return;
    Extend(Place);
    uint8_t Code = uint8_t(F.Form);
    if (F.Form == TForm::Text) {
        char Record[2 + MaxRealNameBytes];
        size_t Length = 0;
        // The length goes seven bits at a time, lowest first, with the high bit set while more
        // follow: 300 becomes AC 02. Two bytes reach 16383, enough for the longest name.
        for (size_t N = F.Text.size();; N >>= 7) {
            Record[Length++] = char(N < 0x80 ? N : (N & 0x7F) | 0x80);
            if (N < 0x80) break;
        }
        std::memcpy(Record + Length, F.Text.data(), F.Text.size());
        Texts.Append(Record, Length + F.Text.size());
    }
    if (F.FullSize) {
        Code |= HasSize;
        Sizes.emplace_back(Place, *F.FullSize);
    }
    Forms[Place] = Code;
}

std::string_view TRealNames::TextAt(size_t& Pos) const {
    size_t N = 0;
    for (int Shift = 0;; Shift += 7) {
        // Only the first byte of a length can be the 0 that ends a piece early, so the skip is
        // made there and not between the bytes of one length.
        if (Shift == 0) Pos = Texts.Skip(Pos);
        const uint8_t B = uint8_t(*Texts.At(Pos++));
        N |= size_t(B & 0x7F) << Shift;
        if (!(B & 0x80)) break;
    }
    const std::string_view Text(Texts.At(Pos), N);
    Pos += N;
    return Text;
}

size_t TRealNames::TextStart(uint32_t Place) const {
    const uint32_t Block = Place / BlockPlaces;
    if (Block >= BlockText.size()) return Texts.Size();
    size_t Pos = BlockText[Block];
    // Passes over the texts of earlier places in the block: for place 600 it starts at 512 and
    // looks at 512 to 599.
    for (uint32_t P = Block * BlockPlaces; P < Place && P < Forms.size(); ++P)
        if ((Forms[P] & FormMask) == uint8_t(TForm::Text)) TextAt(Pos);
    return Pos;
}

void TRealNames::Forget(uint32_t From) {
    if (From >= Forms.size()) return;
    // The texts are cut first, because TextStart still needs the forms and block starts of the
    // places before From.
    Texts.Truncate(TextStart(From));
    Forms.resize(From);
    // Rounded up to keep a block that is partly left: From 256 keeps one block, 257 keeps two.
    BlockText.resize((size_t(From) + BlockPlaces - 1) / BlockPlaces);
    Sizes.erase(std::lower_bound(Sizes.begin(), Sizes.end(), std::make_pair(From, uint64_t(0))), Sizes.end());
}

void TRealNames::InsertFirst() {
    if (Empty()) return;
    TRealNames Moved;
    TCursor Cursor(*this);
    // The table is rebuilt because block starts shift too: place 255 moves into the next block.
    // Each text is copied into Moved while this table still holds it.
    for (uint32_t Place = 0; Place < End(); ++Place) Moved.RecordFacts(Place + 1, Cursor.Next());
    *this = std::move(Moved);
}

TRealNames::TFacts TRealNames::Facts(uint32_t Place) const {
    TFacts F;
    if (Place >= Forms.size()) return F;
    const uint8_t Code = Forms[Place];
    F.Form = TForm(Code & FormMask);
    if (F.Form == TForm::Text) {
        size_t Pos = TextStart(Place);
        F.Text = TextAt(Pos);
    }
    if (Code & HasSize) {
        auto It = std::lower_bound(Sizes.begin(), Sizes.end(), std::make_pair(Place, uint64_t(0)));
        if (It != Sizes.end() && It->first == Place) F.FullSize = It->second;
    }
    return F;
}

std::string TRealNames::Name(uint32_t Place, std::string_view ShortName) const {
    const TFacts F = Facts(Place);
    return Apply(F.Form, ShortName, F.Text);
}

size_t TRealNames::MemoryUsed() const {
    return Forms.capacity() + Texts.Capacity() + BlockText.capacity() * sizeof(uint32_t) +
           Sizes.capacity() * sizeof(Sizes[0]);
}

TRealNames::TCursor::TCursor(const TRealNames& ANames, uint32_t From) : Names(&ANames), Place(From) {
    TextPos = Names->TextStart(From);
    SizePos = size_t(std::lower_bound(Names->Sizes.begin(), Names->Sizes.end(), std::make_pair(From, uint64_t(0))) -
                     Names->Sizes.begin());
}

TRealNames::TFacts TRealNames::TCursor::Next() {
    TFacts F;
    if (Place >= Names->Forms.size()) {
        ++Place;
        return F;
    }
    const uint8_t Code = Names->Forms[Place++];
    F.Form = TForm(Code & FormMask);
    // Reading a text is what moves TextPos on, so places cannot be skipped without making a new
    // cursor.
    if (F.Form == TForm::Text) F.Text = Names->TextAt(TextPos);
    if (Code & HasSize) F.FullSize = Names->Sizes[SizePos++].second;
    return F;
}

size_t TRealNames::TTextStore::Append(const char* Bytes, size_t N) {
    const size_t Room = Chunks.size() * TextChunk - Used;
    if (Room < N) {
        // With 65530 bytes used and 20 to add, Room is 6: a 0 goes at 65530 and the record starts
        // at 65536. A piece filled exactly needs no mark.
        if (Room > 0) *(Chunks.back().get() + Used % TextChunk) = 0;  // the rest is passed over
        Used = Chunks.size() * TextChunk;
        Chunks.push_back(std::make_unique_for_overwrite<char[]>(TextChunk));
    }
    const size_t At = Used;
    std::memcpy(Chunks[At / TextChunk].get() + At % TextChunk, Bytes, N);
    Used += N;
    return At;
}

void TRealNames::TTextStore::Truncate(size_t Pos) {
    Used = Pos;
    // Rounded up, so a position of 65536 keeps one piece and 65537 keeps two.
    Chunks.resize((Pos + TextChunk - 1) / TextChunk);
}
