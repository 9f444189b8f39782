// The search walks a log in its own bytes. For any byte string it must give exactly the
// lines that the log reader and a walk of the catalogue it loads give: the same
// judgement of the file, the same hits in the same order.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalog/log_file.h"
#include "catalog/name_match.h"
#include "host/dos_types.h"
#include "listing/file_line.h"
#include "platform/core/collections.h"
#include "platform/core/streams.h"
#include "search/walk/detail/log_walk.h"
#include "search/walk/search_logs.h"

namespace {

void Reference(const TEntryCollection& C, const std::string& Path, const std::string& Mask, std::string& Lines) {
    bool Any = false;
    for (const TLogEntry& E : C) {
        const bool File = !(E.Attr & (faDirectory | faVolumeID));
        if (!(File || (E.Attr & faArchive)) || !MatchMask(E.Name.Text(), Mask)) continue;
        if (!Any) PutLine(Lines, std::string_view(Path).substr(0, MaxPathLine));
        Any = true;
        PutLine(Lines, FormatFileLine(E));
    }
    for (const TLogEntry& E : C)
        if (E.SubDir) Reference(*E.SubDir, Path + std::string(E.Name.Text()) + "\\", Mask, Lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool Registered = (RegisterObjects(), RegisterCatalogTypes(), true);
    (void)Registered;
    const int Fd = memfd_create("logsearch", MFD_CLOEXEC);
    if (Fd < 0 || write(Fd, Data, Size) != ssize_t(Size)) std::abort();
    const std::string Path = "/proc/self/fd/" + std::to_string(Fd);

    TMemoryStream In(std::span<const uint8_t>(Data, Size));
    auto Disk = ReadDiskLog(In);
    for (const std::string Mask : {"*.*", "*.TXT", "?*.T*"}) {
        std::string Expected;
        if (!Disk) {
            PutLine(Expected, "Not Log File: F.LOG");
        } else {
            PutLine(Expected, LogHeaderLine(Disk->VolumeLabel.Text(), Disk->LogName.Text()));
            if (Disk->Root) Reference(*Disk->Root, std::string(Disk->Drive.Text()) + "\\", Mask, Expected);
        }
        TLogWalk Walk(Mask);
        std::string Lines;
        Walk.Search(Path, "F.LOG", Lines);
        if (Lines != Expected) std::abort();
    }
    close(Fd);
    return 0;
}
