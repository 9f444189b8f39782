// A terminal in memory for headless tests: scripted input, a scripted clock and size,
// and the screen read back as text and attributes.
//
//   auto Backend = std::make_unique<TMemoryBackend>(80, 25);
//   TMemoryBackend& Term = *Backend;      // keep a reference, hand the backend over
//   Term.PushKey(kbTab); Term.PushText("abc"); Term.Click({10, 5});
//   ... run the program ...
//   EXPECT_EQ(Term.CodePageRow(0).substr(0, 6), " File ");
//
// When the script has run out and the program waits for input anyway, the clock moves on
// by the wait; after MaxIdleWaits such waits in a row GetEvent throws, so a test that
// forgot to end a modal view fails instead of hanging.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/terminal_backend.h"

class TMemoryBackend : public TTerminalBackend {
public:
    explicit TMemoryBackend(int Width = 80, int Height = 25);

    // Script.
    void PushEvent(const TEvent& E) { Input.push_back(E); }
    void PushKey(uint16_t KeyCode, uint16_t Shift = 0);
    // Each code-page character as a key press.
    void PushText(std::string_view Text);
    void PushCommand(uint16_t Command);
    void PushMouse(uint16_t What, TPoint Where, uint8_t Buttons = mbLeftButton, bool Double = false);
    // Press and release at one place (a double click is two clicks, the second marked).
    void Click(TPoint Where, bool Double = false);
    void DoubleClick(TPoint Where);
    // Press at From, move along to To, release there.
    void Drag(TPoint From, TPoint To);
    void Wheel(TPoint Where, int8_t Direction);
    size_t Pending() const { return Input.size(); }

    // Size: the next turn of the loop sees a resize.
    void SetSize(int Width, int Height);
    // Rows the terminal takes when asked (RequestRows); 0 refuses every request.
    bool HonourRowRequests = true;
    void AdvanceClock(int64_t Ms) { Clock += Ms; }
    int64_t Clock = 1'000'000;
    uint16_t Mode = smCO80;
    int MaxIdleWaits = 200;

    // What the terminal shows.
    std::string CodePageRow(int Y) const;  // code-page bytes
    std::string Utf8Row(int Y) const;      // as a terminal would show them
    std::vector<std::string> CodePageRows() const;
    uint8_t AttrAt(int X, int Y) const { return Shown.At(X, Y).Attr; }
    uint8_t CharAt(int X, int Y) const { return Shown.At(X, Y).Ch; }
    // Position of the first occurrence of Text on the screen, or (-1, -1).
    TPoint Find(std::string_view Text) const;
    TPoint CursorPos() const { return Shown.Cursor; }
    bool CursorShown() const { return Shown.CursorVisible; }
    const TScreenBuffer& Screen() const { return Shown; }
    // Cells that changed in the last Flush, and all Flushes so far.
    size_t CellsChanged = 0;
    size_t Flushes = 0;
    bool Suspended = false;
    int Suspends = 0;
    int LastRowRequest = 0;

    TPoint Size() override { return {W, H}; }
    uint16_t ColorMode() override { return Mode; }
    void Flush(const TScreenBuffer& Screen) override;
    bool GetEvent(TEvent& Event, int TimeoutMs) override;
    bool TakeResize() override;
    int64_t NowMs() override { return Clock; }
    void RequestRows(int Rows) override;
    void Suspend() override;
    void Resume() override;

private:
    int W, H;
    bool Resized = false;
    int IdleWaits = 0;
    std::deque<TEvent> Input;
    TScreenBuffer Shown;
};
