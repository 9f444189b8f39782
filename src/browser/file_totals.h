// What a file list reports with cmTotalsChanged when a listing is complete: the number
// of entries listed and the sum of their sizes, added in 64 bits so that the sum of
// many large files is the true one. The sender owns the record; it lives only for the
// time of the broadcast.
#pragma once

#include <cstdint>

struct TFileTotals {
    int32_t Files = 0;
    int64_t Bytes = 0;
};
