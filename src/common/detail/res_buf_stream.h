// The stream under the program's resource file. Menus, dialogs and texts are read from
// it during the whole run; a damaged resource file cannot be worked around, so any
// error on it ends the program with one line on standard output and exit code 1.
#pragma once

#include <string_view>

#include "platform/core/streams.h"

class TResBufStream : public TBufStream {
public:
    // Opens read-only. An open failure is left in Status (the caller reports it in its
    // own words); only errors after the open end the program.
    TResBufStream(std::string_view FileName, StreamMode Mode, size_t BufSize) : TBufStream(FileName, Mode, BufSize) {}

    // Writes "Error in stream: Code = <Code> Info = <Info>" and a line end, both
    // values as signed 16-bit numbers, and ends the program with exit code 1.
    [[noreturn]] void Error(int Code, int Info) override;
};
