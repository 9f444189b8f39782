// Any byte string given to the log reader gives a catalogue or a refusal. A catalogue
// it accepts is sound: it can be walked, queried and written, and what is written
// reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "catalog/log_file.h"
#include "catalog/log_query.h"
#include "host/dos_types.h"
#include "platform/core/collections.h"
#include "platform/core/streams.h"

namespace {

size_t Walk(const TEntryCollection* C) {
    size_t N = 0;
    if (C == nullptr) return 0;
    for (const TLogEntry& E : *C) {
        N += 1 + E.Name.Text().size() + E.Note().size() + E.GetExt().size();
        N += Walk(E.SubDir);
    }
    return N;
}

std::vector<uint8_t> Store(const TDiskLog& D) {
    TMemoryStream S;
    S.Put(&D);
    return S.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool Registered = (RegisterObjects(), RegisterCatalogTypes(), true);
    (void)Registered;
    TMemoryStream In(std::span<const uint8_t>(Data, Size));
    auto Disk = ReadDiskLog(In);
    if (!Disk) return 0;
    Walk(Disk->Root);
    TLogSearchRec R;
    for (int St = LogFindFirst("*.*", faAnyFile, R, *Disk); St == ssFound; St = LogFindNext(R)) {
        TLogSearchRec Sub;
        LogFindFirst(R.Name + "\\*.*", faAnyFile, Sub, *Disk);
    }
    const auto Once = Store(*Disk);
    TMemoryStream Again(Once);
    auto Back = ReadDiskLog(Again);
    if (!Back || Store(*Back) != Once) std::abort();
    return 0;
}
