// The walk that beltrix-log list reads logs with: for any byte string it must judge the
// file as the log reader does and, for a sound log, hand over exactly the catalogue the
// reader loads, entry by entry in catalogue order.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalog/log_file.h"
#include "platform/core/collections.h"
#include "platform/core/streams.h"
#include "search/walk/log_file_walk.h"
#include "support/log_walk_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool Registered = (RegisterObjects(), RegisterCatalogTypes(), true);
    (void)Registered;
    const int Fd = memfd_create("logwalk", MFD_CLOEXEC);
    if (Fd < 0 || write(Fd, Data, Size) != ssize_t(Size)) std::abort();

    TMemoryStream In(std::span<const uint8_t>(Data, Size));
    LogReadResult Expected = LogReadResult::Ok;
    auto Disk = ReadDiskLog(In, &Expected);
    walk_record::TRecorder Walked;
    TLogFileWalk Walk;
    const LogReadResult Got = Walk.Walk("/proc/self/fd/" + std::to_string(Fd), Walked);
    if (Got != Expected) std::abort();
    if (Disk && Walked.Text != walk_record::OfCatalogue(*Disk)) std::abort();
    close(Fd);
    return 0;
}
