// The program's status line: a plain status line whose hint for a help context is the
// text that the string list holds under that help context as key.
#pragma once

#include <cstdint>
#include <string>

#include "platform/menus/status_line.h"

class TAppStatusLine : public TStatusLine {
public:
    static const TStreamRec RAppStatusLine;

    // Stored and loaded as a plain status line, under its own type number (100).
    using TStatusLine::TStatusLine;

    // Strings' text for the help context; empty when the list has none.
    std::string Hint(uint16_t AHelpCtx) override;

    const TStreamRec* StreamRec() const override { return &RAppStatusLine; }
};
