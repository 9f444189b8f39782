// The companion of a log written while a scan reads the tree (scan_to_log.h), without a
// table of the real names: each record of its body goes to a temporary file as the scan
// records it, in increasing place; once the log is saved, the companion is written from
// there, its head first (companion_file.h).
//
// 1. The temporary file lies in the folder given (the log's) or, where none can be
//    made there, in the system's temporary folder; it has no name from the start, so
//    nothing is left of it however the program ends.
// 2. A place taken back (Forget of a place recorded already) cannot be: the spool is
//    then spoilt, and WriteTo fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/companion_file.h"
#include "catalog/content_hash.h"
#include "catalog/real_names.h"

class TCompanionSpool : public TNameRecorder {
public:
    explicit TCompanionSpool(const std::string& Dir);
    ~TCompanionSpool() override;
    TCompanionSpool(const TCompanionSpool&) = delete;
    TCompanionSpool& operator=(const TCompanionSpool&) = delete;

    void Record(uint32_t Place, std::string_view ShortName, std::string_view RealName, uint64_t FullSize) override;
    void Forget(uint32_t FromPlace) override;

    // Nothing recorded: no companion to write.
    bool Empty() const { return Records == 0; }
    // One past the last place recorded.
    uint32_t End() const { return uint32_t(Next); }
    // Writes the companion of Log to the file open as Fd, from its start: 0 or errno.
    int WriteTo(int Fd, const TLogFingerprint& Log);

private:
    void Flush();

    int Fd = -1;
    int Error = 0;
    std::string Piece;  // records not yet in the file
    TContentHash Hash;  // of the body so far
    uint64_t Next = 0;  // the place after the last recorded
    uint64_t Records = 0;
};
