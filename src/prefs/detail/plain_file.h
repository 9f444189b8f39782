// A plain file stream with the two things the configuration and palette files need
// beyond TDosStream: a read that takes what the file has up to a limit (the end of the
// file is no error there), and a close that says whether the system kept the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/core/streams.h"

class TPlainFile : public TDosStream {
public:
    using TDosStream::TDosStream;

    // Reads up to Buf.size() bytes and returns how many it read; fewer only at the end
    // of the file. A failing read sets Status (stError with the system's error number).
    size_t ReadUpTo(std::span<uint8_t> Buf);
    // Closes the file. A close the system reports as failed sets stWriteError: data
    // written may not have reached the file. Returns Status == stOk.
    bool Close();
};
