// Turns the bytes a terminal sends into events: characters (UTF-8 to code page 437),
// control keys, xterm escape sequences for function and cursor keys with modifiers,
// ESC-prefixed Alt keys, and SGR or X10 mouse reports (clicks, double clicks, drags,
// wheel). Pure: bytes and times in, events out.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/terminal/event.h"

class TInputDecoder {
public:
    static constexpr int EscDelayMs = 25;  // a lone ESC is the Esc key after this
    static constexpr int DoubleClickMs = 400;

    void Feed(std::string_view Bytes, int64_t NowMs);
    // Call when EscDelayMs passed with nothing more: an unfinished sequence becomes keys.
    void Timeout(int64_t NowMs);
    // True while bytes wait for the rest of a sequence.
    bool HasPartial() const { return !Buf.empty(); }
    bool Take(TEvent& Event);

private:
    void Decode(int64_t NowMs, bool Flush);
    // Decodes one item at the start of Buf; returns the bytes used, 0 when incomplete.
    size_t DecodeOne(int64_t NowMs, bool Flush);
    size_t DecodeCsi(int64_t NowMs);
    void Mouse(int B, int X, int Y, bool Release, int64_t NowMs);
    void Key(uint16_t KeyCode, uint16_t Shift = 0);

    std::string Buf;
    std::deque<TEvent> Out;
    int64_t LastClick = -1'000'000;
    TPoint LastClickPos{-1, -1};
    uint8_t LastClickButton = 0;
    bool LastWasDouble = false;
    uint8_t Held = 0;
};
