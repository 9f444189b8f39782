/*
 * Formats a stream error as one line and passes it to FatalExit, which does not return.
 */
#include "common/detail/res_buf_stream.h"

#include <cstdint>
#include <cstdio>

#include "common/detail/fatal_exit.h"

void TResBufStream::Error(int Code, int Info) {
    char Line[64];
    // The casts keep the low 16 bits, so 65535 is printed as -1.
    std::snprintf(Line, sizeof Line, "Error in stream: Code = %d Info = %d\n", static_cast<int16_t>(Code),
                  static_cast<int16_t>(Info));
    FatalExit(Line);
}
