// Any byte string given to the companion reader gives a table or a refusal, never a
// read beyond the bytes or room made by a count they do not back. A table it accepts
// answers for every place, and written again it reads back to the same facts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "catalog/companion_file.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::span<const uint8_t> Bytes(Data, Size);
    TRealNames Names;
    TLogFingerprint Recorded;
    if (DecodeCompanion(Bytes, nullptr, Names, &Recorded) != TCompanionRead::Sound) return 0;
    // Read for the log it names, it is sound; for any other, stale and empty.
    TRealNames Again;
    if (DecodeCompanion(Bytes, &Recorded, Again) != TCompanionRead::Sound || !SameFacts(Names, Again)) std::abort();
    TLogFingerprint Other = Recorded;
    ++Other.Hash;
    if (DecodeCompanion(Bytes, &Other, Again) != TCompanionRead::Stale || !Again.Empty()) std::abort();
    const std::string Written = EncodeCompanion(Names, Recorded);
    TRealNames Back;
    if (DecodeCompanion({reinterpret_cast<const uint8_t*>(Written.data()), Written.size()}, &Recorded, Back) !=
            TCompanionRead::Sound ||
        !SameFacts(Names, Back))
        std::abort();
    return 0;
}
