// Any byte string given to the companion reader gives a table or a refusal, never a
// read beyond the bytes or room made by a count they do not back. A table it accepts
// answers for every place, and written again it reads back to the same facts.
//
// An input that starts with "B" is taken, from its third byte on, as a body behind a
// sound head (its size and hash right, the entries from the second byte), so that
// the rules of the body are what a random input meets, not the body's hash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "catalog/companion_file.h"
#include "catalog/content_hash.h"
#include "catalog/real_names.h"

namespace {

bool SameFacts(const TRealNames& A, const TRealNames& B) {
    if (A.End() != B.End()) return false;
    TRealNames::TCursor CA(A), CB(B);
    for (uint32_t P = 0; P < A.End(); ++P) {
        const TRealNames::TFacts FA = CA.Next(), FB = CB.Next();
        if (FA.Form != FB.Form || FA.Text != FB.Text || FA.FullSize != FB.FullSize) return false;
        if (A.Name(P, "NAME.EXT") != TRealNames::Apply(FA.Form, "NAME.EXT", FA.Text)) return false;
    }
    return true;
}

std::string WithHead(std::span<const uint8_t> Body, uint32_t Entries) {
    std::string Head = EncodeCompanion(TRealNames(), {uint64_t(Entries) * 27, 1, Entries});
    const std::string Bytes(reinterpret_cast<const char*>(Body.data()), Body.size());
    const uint64_t Hash = ContentHash(Bytes.data(), Bytes.size());
    for (int I = 0; I < 8; ++I) {
        Head[size_t(40 + I)] = char(uint64_t(Bytes.size()) >> (8 * I));
        Head[size_t(48 + I)] = char(Hash >> (8 * I));
    }
    return Head + Bytes;
}

void Check(std::span<const uint8_t> Bytes) {
    TLogFingerprint Recorded;
    // Room is made by the entries of a log read already; a million stands for one here.
    if (JudgeCompanion(Bytes, Recorded) != TCompanionRead::Sound || Recorded.Entries > 1'000'000) return;
    TRealNames Names;
    if (DecodeCompanion(Bytes, Recorded, Names) != TCompanionRead::Sound) return;
    // The same bytes walked place by place give the same facts.
    TCompanionPlaces Places(Bytes.subspan(CompanionHeadSize), Recorded.Entries);
    TRealNames::TCursor Cursor(Names);
    for (uint32_t P = 0; P < Recorded.Entries && !Places.AtEnd(); ++P) {
        TRealNames::TFacts F = Cursor.Next();
        const TRealNames::TFacts G = F;
        if (!Places.Next(F) || F.Form != G.Form || F.Text != G.Text || F.FullSize.value_or(0) != G.FullSize.value_or(0))
            std::abort();
    }
    // For any other log it is stale and gives nothing.
    TLogFingerprint Other = Recorded;
    ++Other.Hash;
    TRealNames Again;
    if (DecodeCompanion(Bytes, Other, Again) != TCompanionRead::Stale || !Again.Empty()) std::abort();
    const std::string Written = EncodeCompanion(Names, Recorded);
    TRealNames Back;
    if (DecodeCompanion({reinterpret_cast<const uint8_t*>(Written.data()), Written.size()}, Recorded, Back) !=
            TCompanionRead::Sound ||
        !SameFacts(Names, Back))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > 2 && Data[0] == 'B') {
        const std::string File = WithHead({Data + 2, Size - 2}, Data[1] * 97u);
        Check({reinterpret_cast<const uint8_t*>(File.data()), File.size()});
    } else {
        Check({Data, Size});
    }
    return 0;
}
