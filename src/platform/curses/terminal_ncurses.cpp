// The only file that includes curses.
#include "platform/curses/terminal_ncurses.h"

#include <curses.h>
#include <term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/code_page.h"
#include "platform/terminal/input_decoder.h"

#undef Flush  // no curses macros beyond this point
#undef timeout

namespace {

constexpr const char MouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char MouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// What a signal handler needs to give the terminal back: plain data only.
struct TRestoreState {
    int OutFd = -1;
    int InFd = -1;
    bool HaveTermios = false;
    struct termios Saved {};
    char Sequence[512] = {};
    size_t SequenceLen = 0;
};
TRestoreState Restore;

// Whose the terminal is. Lent: given back by a stop signal, taken again once the program
// is continued in the foreground.
enum : int { TerminalFree = 0, TerminalOurs = 1, TerminalLent = 2 };
std::atomic<int> Holder{TerminalFree};
volatile sig_atomic_t ResizePending = 0;
volatile sig_atomic_t ContinuePending = 0;
// Wakes the event loop's poll from a signal handler.
int WakePipe[2] = {-1, -1};

// Signals whose default action ends the program (with or without a core dump).
constexpr int EndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void GiveBackRaw() {
    if (Restore.OutFd >= 0 && Restore.SequenceLen) {
        ssize_t R = write(Restore.OutFd, Restore.Sequence, Restore.SequenceLen);
        (void)R;
    }
    if (Restore.HaveTermios) tcsetattr(Restore.InFd, TCSANOW, &Restore.Saved);
}

void RestoreTerminalRaw() {
    if (Holder.exchange(TerminalFree) == TerminalOurs) GiveBackRaw();
}

void WakeLoop() {
    if (WakePipe[1] < 0) return;
    char C = 1;
    ssize_t R = write(WakePipe[1], &C, 1);
    (void)R;
}

void OnEndingSignal(int Sig) {
    RestoreTerminalRaw();
    // With the default action back, the signal ends the program as soon as the handler
    // returns (a fault strikes again at the same instruction).
    signal(Sig, SIG_DFL);
    raise(Sig);
}

// SIGTSTP: the terminal goes back to the shell as it was, mouse reporting off, and the
// program stops as the default action would; once continued, the loop takes it again.
void OnStop(int Sig) {
    const int SavedErrno = errno;
    int Expected = TerminalOurs;
    const bool Lent = Holder.compare_exchange_strong(Expected, TerminalLent);
    if (Lent) GiveBackRaw();
    struct sigaction Default {
    }, Ours{};
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    sigaction(Sig, &Default, &Ours);
    sigset_t Only, Before;
    sigemptyset(&Only);
    sigaddset(&Only, Sig);
    raise(Sig);                                    // pending: the handler blocks it
    pthread_sigmask(SIG_UNBLOCK, &Only, &Before);  // the program stops here
    pthread_sigmask(SIG_SETMASK, &Before, nullptr);
    sigaction(Sig, &Ours, nullptr);
    if (Lent) {
        ContinuePending = 1;
        WakeLoop();
    }
    errno = SavedErrno;
}

// SIGCONT, after any stop (also one the program cannot catch): redraw everything.
void OnContinue(int) {
    const int SavedErrno = errno;
    ContinuePending = 1;
    WakeLoop();
    errno = SavedErrno;
}

void OnResize(int) {
    const int SavedErrno = errno;
    ResizePending = 1;
    WakeLoop();
    errno = SavedErrno;
}

void Catch(int Sig, void (*Handler)(int), int Flags, bool UnlessIgnored) {
    struct sigaction Old {};
    sigaction(Sig, nullptr, &Old);
    if (UnlessIgnored && Old.sa_handler == SIG_IGN) return;  // e.g. HUP under nohup
    struct sigaction A {};
    A.sa_handler = Handler;
    sigemptyset(&A.sa_mask);
    A.sa_flags = Flags;
    sigaction(Sig, &A, nullptr);
}

void InstallHandlers() {
    static bool Installed = false;
    if (Installed) return;
    Installed = true;
    for (int Sig : EndingSignals) Catch(Sig, OnEndingSignal, SA_RESETHAND, true);
    for (int Sig = SIGRTMIN; Sig <= SIGRTMAX; ++Sig) Catch(Sig, OnEndingSignal, SA_RESETHAND, true);
    if (pipe(WakePipe) == 0) {
        for (int Fd : WakePipe) fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
        for (int Fd : WakePipe) fcntl(Fd, F_SETFD, FD_CLOEXEC);
    }
    Catch(SIGTSTP, OnStop, SA_RESTART, true);
    Catch(SIGCONT, OnContinue, SA_RESTART, false);
    Catch(SIGWINCH, OnResize, SA_RESTART, false);
    std::atexit(RestoreTerminalRaw);
}

// CGA colour number to curses colour number.
constexpr short CgaToCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

class TNcursesBackend : public TTerminalBackend {
public:
    TNcursesBackend(FILE* AOut, FILE* AIn, const char* TermType) : Out(AOut), In(AIn) {
        InFd = fileno(In);
        OutFd = fileno(Out);
        Restore.OutFd = OutFd;
        Restore.InFd = InFd;
        Restore.HaveTermios = tcgetattr(InFd, &Restore.Saved) == 0;
        // Wide characters need a UTF-8 locale; take the user's, else the C one in UTF-8.
        setlocale(LC_CTYPE, "");
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
        Scr = newterm(TermType, Out, In);
        if (!Scr) throw std::runtime_error(Unusable(TermType, "is a terminal type this system does not know"));
        set_term(Scr);
        if (!HasCapability("cup")) {
            // "dumb" and the like: nothing can be drawn where it belongs. Nothing was
            // sent to it yet; the modes are put back as they were.
            delscreen(Scr);
            if (Restore.HaveTermios) tcsetattr(InFd, TCSANOW, &Restore.Saved);
            throw std::runtime_error(Unusable(TermType, "cannot place the cursor"));
        }
        raw();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, FALSE);  // input is decoded here, from the raw bytes
        leaveok(stdscr, FALSE);
        scrollok(stdscr, FALSE);
        curs_set(0);
        SetupColours();
        BuildRestoreSequence();
        InstallHandlers();
        Holder = TerminalOurs;
        WriteRaw(MouseOn);
        Query();
    }

    ~TNcursesBackend() override {
        // Lent: a stop signal gave the terminal back already.
        const bool Ours = Holder.exchange(TerminalFree) == TerminalOurs;
        if (Ours) {
            WriteRaw(MouseOff);
            curs_set(1);
            endwin();
        }
        delscreen(Scr);
        if (Ours && Restore.HaveTermios) tcsetattr(InFd, TCSANOW, &Restore.Saved);
    }

    TPoint Size() override { return {Cols, Rows}; }

    uint16_t ColorMode() override {
        if (!HasColour) return smMono;
        const char* NoColor = std::getenv("NO_COLOR");
        return (NoColor && *NoColor) ? smBW80 : smCO80;
    }

    void Flush(const TScreenBuffer& Screen) override {
        TakeBackAfterStop();
        if (Holder != TerminalOurs) return;  // stopped in the background: the shell's screen
        bool Full = ForceFull || Last.Width() != Screen.Width() || Last.Height() != Screen.Height();
        if (Full) {
            Last = TScreenBuffer(Screen.Width(), Screen.Height());
            clearok(curscr, TRUE);
        }
        int H = std::min(Screen.Height(), Rows), W = std::min(Screen.Width(), Cols);
        for (int Y = 0; Y < H; ++Y) {
            for (int X = 0; X < W; ++X) {
                const TCell& C = Screen.At(X, Y);
                if (!Full && Last.At(X, Y) == C) continue;
                Last.At(X, Y) = C;
                PutCell(X, Y, C);
            }
        }
        ForceFull = false;
        if (Screen.CursorVisible && Screen.Cursor.X < Cols && Screen.Cursor.Y < Rows) {
            curs_set(Screen.CursorInsert ? 2 : 1);
            move(Screen.Cursor.Y, Screen.Cursor.X);
        } else {
            curs_set(0);
        }
        refresh();
    }

    bool GetEvent(TEvent& Event, int TimeoutMs) override {
        TakeBackAfterStop();
        if (Decoder.Take(Event)) return true;
        auto Deadline = NowMs() + TimeoutMs;
        for (;;) {
            // While the terminal is lent to the shell the program reads nothing from it.
            const bool Lent = Holder == TerminalLent;
            int Wait = static_cast<int>(std::max<int64_t>(0, Deadline - NowMs()));
            if (Decoder.HasPartial() && !Lent) Wait = std::min(Wait, TInputDecoder::EscDelayMs);
            struct pollfd Fds[2] = {{Lent ? -1 : InFd, POLLIN, 0}, {WakePipe[0], POLLIN, 0}};
            int N = poll(Fds, 2, Wait);
            if (N < 0 && errno != EINTR) return false;
            if (N > 0 && (Fds[1].revents & POLLIN)) {
                char Drain[64];
                while (read(WakePipe[0], Drain, sizeof Drain) > 0) {}
            }
            if (ContinuePending) {
                TakeBackAfterStop();
                if (Holder == TerminalOurs) return false;  // the loop redraws everything
            }
            if (ResizePending) return false;  // the loop looks at the new size
            if (Lent) {
                if (NowMs() >= Deadline) return false;
                continue;
            }
            if (N > 0 && (Fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
                // poll said there is input: one read returns what there is without waiting.
                char Bytes[256];
                ssize_t R = read(InFd, Bytes, sizeof Bytes);
                if (R > 0) {
                    Decoder.Feed(std::string_view(Bytes, static_cast<size_t>(R)), NowMs());
                } else if (R == 0 || (R < 0 && errno != EAGAIN && errno != EINTR)) {
                    // The terminal is gone: nothing more will come.
                    InputClosed = true;
                }
            } else if (N == 0 && Decoder.HasPartial()) {
                Decoder.Timeout(NowMs());
            }
            if (Decoder.Take(Event)) return true;
            if (InputClosed) {
                // Keep the loop from spinning on a closed input: end the program.
                Event = TEvent::Command(cmQuit);
                return true;
            }
            if (NowMs() >= Deadline && !Decoder.HasPartial()) return false;
        }
    }

    bool TakeResize() override {
        if (!ResizePending) return false;
        ResizePending = 0;
        Query();
        resizeterm(Rows, Cols);
        ForceFull = true;
        return true;
    }

    int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    void RequestRows(int NewRows) override {
        if (NewRows == Rows) return;
        char Req[48];
        int L = std::snprintf(Req, sizeof Req, "\x1b[8;%d;%dt", NewRows, Cols);
        WriteRaw(std::string_view(Req, static_cast<size_t>(L)));
        // A terminal that honours the request reports the new size shortly.
        for (int I = 0; I < 30 && !ResizePending; ++I) usleep(10'000);
    }

    void Suspend() override {
        if (Holder.exchange(TerminalFree) == TerminalOurs) WriteRaw(MouseOff);
        endwin();
    }

    void Resume() override {
        Holder = TerminalOurs;
        reset_prog_mode();
        refresh();
        WriteRaw(MouseOn);
        ResizePending = 1;  // the size may have changed meanwhile
        ForceFull = true;
    }

private:
    // Why the terminal named by TermType (TERM when none) cannot be used, naming TERM,
    // which is what the user sets to mend it.
    static std::string Unusable(const char* TermType, std::string_view Why) {
        const char* Type = TermType ? TermType : std::getenv("TERM");
        const std::string Fault =
            Type && *Type ? "TERM=" + std::string(Type) + " " + std::string(Why) : std::string("TERM is not set");
        return "cannot use this terminal: " + Fault + " (set TERM to a type such as xterm-256color)";
    }

    static bool HasCapability(const char* Name) {
        const char* Value = tigetstr(const_cast<char*>(Name));
        return Value && Value != reinterpret_cast<char*>(-1);
    }

    // After the program was stopped and continued. A terminal lent to the shell is taken
    // again once the program is in the foreground (in the background it would only be
    // stopped again, or draw over the shell); one kept through a stop that could not be
    // caught gets the program's modes again. Either way the whole screen is sent anew.
    void TakeBackAfterStop() {
        if (!ContinuePending) return;
        const int Now = Holder;
        if (Now == TerminalLent) {
            const pid_t Foreground = tcgetpgrp(InFd);
            if (Foreground != -1 && Foreground != getpgrp()) return;
            ContinuePending = 0;
            // Curses learns that the terminal was left, and re-enters it. It leaves the
            // program's screen again on its way out, which puts the cursor back where it
            // was kept when that screen was entered: entered first, the terminal keeps
            // the cursor the shell has now, not the one from before the stop.
            if (HasCapability("smcup")) WriteRaw(tigetstr(const_cast<char*>("smcup")));
            endwin();
            Resume();
        } else {
            ContinuePending = 0;
            if (Now != TerminalOurs) return;  // a shell runs
            reset_prog_mode();
            WriteRaw(MouseOn);
            ResizePending = 1;
            ForceFull = true;
        }
    }

    void WriteRaw(std::string_view S) {
        fflush(Out);
        while (!S.empty()) {
            ssize_t R = write(OutFd, S.data(), S.size());
            if (R <= 0) {
                if (R < 0 && errno == EINTR) continue;
                return;
            }
            S.remove_prefix(static_cast<size_t>(R));
        }
    }

    void Query() {
        struct winsize WS {};
        if (ioctl(OutFd, TIOCGWINSZ, &WS) == 0 && WS.ws_col > 0 && WS.ws_row > 0) {
            Cols = WS.ws_col;
            Rows = WS.ws_row;
        } else {
            Cols = COLS > 0 ? COLS : 80;
            Rows = LINES > 0 ? LINES : 25;
        }
    }

    void SetupColours() {
        HasColour = has_colors() && start_color() == OK && COLORS >= 8;
        if (!HasColour) return;
        Bright = COLORS >= 16 && COLOR_PAIRS >= 257;
        int Bg = Bright ? 16 : 8, Fg = Bright ? 16 : 8;
        for (int B = 0; B < Bg; ++B)
            for (int F = 0; F < Fg; ++F) {
                short CF = static_cast<short>(CgaToCurses[F & 7] + ((F & 8) ? 8 : 0));
                short CB = static_cast<short>(CgaToCurses[B & 7] + ((B & 8) ? 8 : 0));
                init_pair(static_cast<short>(1 + F + B * Fg), CF, CB);
            }
    }

    void BuildRestoreSequence() {
        std::string S = MouseOff;
        S += "\x1b[0m\x1b[?25h";
        if (const char* Rmcup = tigetstr(const_cast<char*>("rmcup")); Rmcup && Rmcup != reinterpret_cast<char*>(-1))
            S += Rmcup;
        Restore.SequenceLen = std::min(S.size(), sizeof Restore.Sequence);
        std::memcpy(Restore.Sequence, S.data(), Restore.SequenceLen);
    }

    void PutCell(int X, int Y, const TCell& C) {
        char32_t U = C.Ch == 0 ? U' ' : Cp437ToUnicode(C.Ch);
        wchar_t W[2] = {static_cast<wchar_t>(U), L'\0'};
        attr_t A = A_NORMAL;
        short Pair = 0;
        int Fg = C.Attr & 0x0F, Bg = (C.Attr >> 4) & 0x0F;
        if (HasColour) {
            if (Bright) {
                Pair = static_cast<short>(1 + Fg + Bg * 16);
            } else {
                Pair = static_cast<short>(1 + (Fg & 7) + (Bg & 7) * 8);
                if (Fg & 8) A |= A_BOLD;
            }
        } else {
            // Monochrome: inverse for a light background, bold for bright text, underline
            // for the MDA's underlined attribute.
            if (Bg & 7) A |= A_REVERSE;
            if (Fg & 8) A |= A_BOLD;
            if ((Fg & 7) == 1) A |= A_UNDERLINE;
        }
        cchar_t CC;
        setcchar(&CC, W, A, Pair, nullptr);
        mvadd_wch(Y, X, &CC);
    }

    FILE* Out;
    FILE* In;
    int InFd, OutFd;
    SCREEN* Scr = nullptr;
    int Cols = 80, Rows = 25;
    bool HasColour = false, Bright = false, ForceFull = true, InputClosed = false;
    TScreenBuffer Last;
    TInputDecoder Decoder;
};

}  // namespace

std::unique_ptr<TTerminalBackend> MakeTerminalBackend() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) throw std::runtime_error("not a terminal");
    return std::make_unique<TNcursesBackend>(stdout, stdin, nullptr);
}

std::unique_ptr<TTerminalBackend> MakeTerminalBackend(FILE* Out, FILE* In, const char* TermType) {
    return std::make_unique<TNcursesBackend>(Out, In, TermType);
}
