/*
 * Plays the part of a terminal in memory, driven by a script. The Push calls and the mouse helpers
 * queue events that GetEvent hands out in order, and Flush copies the program's screen into Shown,
 * where the row and search methods read it. Time is a counter that moves when GetEvent waits on an
 * empty queue.
 */
#include "platform/terminal/memory_backend.h"

#include "host/code_page.h"

TMemoryBackend::TMemoryBackend(int Width, int Height) : W(Width), H(Height), Shown(Width, Height) {}

void TMemoryBackend::PushKey(uint16_t KeyCode, uint16_t Shift) { Input.push_back(TEvent::Key(KeyCode, Shift)); }

void TMemoryBackend::PushText(std::string_view Text) {
    // Each byte is taken as one code-page character; UTF-8 is not decoded here.
    for (char C : Text) PushKey(CharKeyCode(static_cast<uint8_t>(C)));
}

void TMemoryBackend::PushCommand(uint16_t Command) { Input.push_back(TEvent::Command(Command)); }

void TMemoryBackend::PushMouse(uint16_t What, TPoint Where, uint8_t Buttons, bool Double) {
    Input.push_back(TEvent::MouseAt(What, Where, Buttons, Double));
}

void TMemoryBackend::Click(TPoint Where, bool Double) {
    PushMouse(evMouseDown, Where, mbLeftButton, Double);
    PushMouse(evMouseUp, Where, 0);
}

void TMemoryBackend::DoubleClick(TPoint Where) {
    Click(Where);
    // Only the second press carries the double flag, as in the decoder's events.
    Click(Where, true);
}

void TMemoryBackend::Drag(TPoint From, TPoint To) {
    PushMouse(evMouseDown, From);
    TPoint P = From;
    while (P != To) {
        // Each axis steps by its sign until it arrives: (0,0) to (3,1) passes (1,1), (2,1) and
        // (3,1). Equal ends give no move event.
        P.X += (To.X > P.X) - (To.X < P.X);
        P.Y += (To.Y > P.Y) - (To.Y < P.Y);
        PushMouse(evMouseMove, P);
    }
    PushMouse(evMouseUp, To, 0);
}

void TMemoryBackend::Wheel(TPoint Where, int8_t Direction) {
    TEvent E = TEvent::MouseAt(evMouseWheel, Where, 0);
    E.Mouse.Wheel = Direction;
    Input.push_back(E);
}

void TMemoryBackend::SetSize(int Width, int Height) {
    W = Width;
    H = Height;
    // Shown keeps its old size until the next Flush.
    Resized = true;
}

bool TMemoryBackend::TakeResize() {
    bool R = Resized;
    // Reading clears the flag, so several size changes in between are reported once.
    Resized = false;
    return R;
}

void TMemoryBackend::RequestRows(int Rows) {
    LastRowRequest = Rows;
    if (HonourRowRequests && Rows != H) SetSize(W, Rows);
}

void TMemoryBackend::Flush(const TScreenBuffer& Screen) {
    ++Flushes;
    CellsChanged = 0;
    if (Shown.Width() != Screen.Width() || Shown.Height() != Screen.Height()) {
        // Cells of different sizes cannot be compared, so the whole screen is copied and counts as
        // changed: 2000 cells at 80 by 25.
        Shown = Screen;
        CellsChanged = static_cast<size_t>(Screen.Width()) * Screen.Height();
        return;
    }
    for (int Y = 0; Y < Screen.Height(); ++Y)
        for (int X = 0; X < Screen.Width(); ++X)
            if (!(Shown.At(X, Y) == Screen.At(X, Y))) {
                Shown.At(X, Y) = Screen.At(X, Y);
                ++CellsChanged;
            }
    Shown.Cursor = Screen.Cursor;
    Shown.CursorVisible = Screen.CursorVisible;
    Shown.CursorInsert = Screen.CursorInsert;
}

bool TMemoryBackend::GetEvent(TEvent& Event, int TimeoutMs) {
    if (!Input.empty()) {
        Event = Input.front();
        Input.pop_front();
        IdleWaits = 0;
        return true;
    }
    if (TimeoutMs > 0) {
        // The wait advances the clock at once instead of sleeping.
        Clock += TimeoutMs;
        // Counts waits in a row, since a delivered event resets the count; polls with a zero
        // timeout do not count. This ends a program that would otherwise wait forever.
        if (++IdleWaits > MaxIdleWaits)
            throw std::runtime_error("memory terminal: the program waits for input the script does not give");
    }
    return false;
}

void TMemoryBackend::Suspend() {
    Suspended = true;
    ++Suspends;
}

void TMemoryBackend::Resume() {
    Suspended = false;
    // The terminal lost what it showed.
    Shown.Fill(TCell{' ', 0x07});
}

std::string TMemoryBackend::CodePageRow(int Y) const {
    std::string S;
    if (Y < 0 || Y >= Shown.Height()) return S;
    for (const TCell& C : Shown.Row(Y)) S.push_back(static_cast<char>(C.Ch));
    return S;
}

std::string TMemoryBackend::Utf8Row(int Y) const { return Cp437ToUtf8(CodePageRow(Y)); }

std::vector<std::string> TMemoryBackend::CodePageRows() const {
    std::vector<std::string> R;
    for (int Y = 0; Y < Shown.Height(); ++Y) R.push_back(CodePageRow(Y));
    return R;
}

TPoint TMemoryBackend::Find(std::string_view Text) const {
    for (int Y = 0; Y < Shown.Height(); ++Y) {
        // A row has one byte per cell, so the offset found is the column. Text must be in
        // code-page bytes and lie within one row.
        auto X = CodePageRow(Y).find(Text);
        if (X != std::string::npos) return {static_cast<int>(X), Y};
    }
    return {-1, -1};
}
