// TProgram: the root group of the screen and the event loop.
//
// Construction and teardown, in order:
//  1. TProgram(backend) takes the terminal the composition root hands it, sizes
//     the screen to it and sets the screen mode, shadows and palette (InitScreen).
//  2. The most-derived application's constructor calls InitViews(), which builds the
//     desktop, the status line and the menu bar through the virtual InitDeskTop,
//     InitStatusLine and InitMenuBar (C++ runs an override only once the derived part
//     exists, so the platform cannot make these calls itself).
//  3. Run() handles events until cmQuit ends it and every view agrees (Valid(cmQuit)).
//  4. The destructor disposes of the desktop with all windows, the status line and the
//     menu bar, then gives the terminal back as it was.
//
// One turn of the loop (GetEvent): a queued event, else terminal input; when there is
// none, one idle pass (Idle), the screen is sent to the terminal (only changed cells,
// and not at all when no view wrote to it and the cursor stayed),
// and the loop sleeps until input, a resize or the next second of the clock, unless a
// view asked for another idle pass (TView::RequestIdle), when the next pass runs at once.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_backend.h"
#include "platform/views/group.h"
#include "platform/views/palettes.h"

class TDeskTop;
class TStatusLine;
class TMenuBar;
class TDialog;
class TWindow;

class TProgram : public TGroup {
public:
    explicit TProgram(std::unique_ptr<TTerminalBackend> Backend);
    ~TProgram() override;

    // The one application object.
    static TProgram* Application;

    TDeskTop* DeskTop = nullptr;
    TStatusLine* StatusLine = nullptr;
    TMenuBar* MenuBar = nullptr;
    // smCO80/smBW80/smMono, with smFont8x8 while the screen has 43 rows or more.
    uint16_t ScreenMode = smCO80;
    // apColor, apBlackWhite or apMonochrome, chosen by the screen mode.
    int AppPalette = apColor;

    void InitViews();
    virtual std::unique_ptr<TDeskTop> InitDeskTop(TRect R);
    virtual std::unique_ptr<TStatusLine> InitStatusLine(TRect R);
    virtual std::unique_ptr<TMenuBar> InitMenuBar(TRect R);
    // Shadow size and application palette for the screen mode.
    virtual void InitScreen();

    virtual void Run();
    virtual void Idle();
    virtual void OutOfMemory();
    // Whether memory is too low to open a new view (the host's reserve check).
    virtual bool LowMemory();

    void GetEvent(TEvent& Event) override;
    void PutEvent(const TEvent& Event) override;
    void HandleEvent(TEvent& Event) override;
    void EventError(TEvent&) override {}
    TPalette GetPalette() const override;

    // The application palette in use, and its replacement (cut to AppPaletteSize; a
    // shorter one maps the missing entries to the error colour).
    std::string_view CurrentPalette() const { return Palettes[AppPalette]; }
    void SetCurrentPalette(std::string_view Bytes);

    // Refuses P when memory is low (calling OutOfMemory) or when it is not Valid(cmValid);
    // a refused view is disposed of.
    template <class T>
    std::unique_ptr<T> ValidView(std::unique_ptr<T> P) {
        if (!P) return nullptr;
        if (LowMemory()) {
            P.reset();
            OutOfMemory();
            return nullptr;
        }
        if (!P->Valid(cmValid)) return nullptr;
        return P;
    }
    bool CanMoveFocus();
    // Sets the data record into the dialog, runs it modally on the desktop, reads the
    // record back unless it ended with cmCancel, and disposes of it. cmCancel when the
    // dialog was refused.
    uint16_t ExecuteDialog(std::unique_ptr<TDialog> D, void* Data);
    // Inserts W into the desktop when it passes ValidView and the focus may move; returns
    // it (owned by the desktop) or none.
    TWindow* InsertWindow(std::unique_ptr<TWindow> W);

    // Switches between 25 and 43/50 rows: asks the terminal for 50 or 25 rows and then
    // follows the size it really has; drops cached drawings and redraws.
    void SetScreenMode(uint16_t Mode);
    // Follows a new terminal size.
    void SetScreenSize(TPoint NewSize);
    // Redraws everything and sends it to the terminal.
    void RedrawAll();
    // Sends the screen to the terminal now (with the cursor of the focused view).
    void UpdateScreen() override;

    // For tests and batch use: handles all input there is, with idle passes, until the
    // input is used up and no view wants more idle passes.
    void ProcessEvents(int MaxIdlePasses = 100000);

    // One event of the terminal's input, without waiting and without an idle pass (a
    // resize is followed first): for long work that runs outside the event loop and
    // looks at the input between its steps. False when there is none.
    bool TakeInput(TEvent& Event) { return PollInput(Event, 0); }

    TScreenBuffer& Screen() { return ScreenBuf; }
    TTerminalBackend& Terminal() { return *Backend; }

protected:
    // Suspends and resumes the terminal around a shell.
    void SuspendTerminal();
    void ResumeTerminal();

private:
    bool PollInput(TEvent& Event, int TimeoutMs);
    void RouteToStatusLine(TEvent& Event);
    void PlaceCursor();
    // UpdateScreen unless nothing was written and the cursor stayed since the last flush:
    // idle passes run back to back while a list fills, mostly without drawing.
    void UpdateChangedScreen();

    std::unique_ptr<TTerminalBackend> Backend;
    TScreenBuffer ScreenBuf;
    std::deque<TEvent> Pending;
    std::string Palettes[3];
    uint8_t MouseButtons = 0;
    TPoint LastMouse;
    struct TFlushed {
        uint64_t Writes = ~uint64_t(0);
        TPoint Cursor;
        bool CursorVisible = false;
        bool CursorInsert = false;
    } Flushed;
};

// Drops the cached drawings of all groups, so that everything is drawn anew with the
// palette in use.
void DoneMemory();
