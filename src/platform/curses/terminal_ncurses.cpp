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
std::atomic<bool> Active{false};
volatile sig_atomic_t ResizePending = 0;
int ResizePipe[2] = {-1, -1};

void RestoreTerminalRaw() {
    if (!Active.exchange(false)) return;
    if (Restore.OutFd >= 0 && Restore.SequenceLen) {
        ssize_t R = write(Restore.OutFd, Restore.Sequence, Restore.SequenceLen);
        (void)R;
    }
    if (Restore.HaveTermios) tcsetattr(Restore.InFd, TCSANOW, &Restore.Saved);
}

void OnFatalSignal(int Sig) {
    RestoreTerminalRaw();
    signal(Sig, SIG_DFL);
    raise(Sig);
}

void OnResize(int) {
    ResizePending = 1;
    if (ResizePipe[1] >= 0) {
        char C = 1;
        ssize_t R = write(ResizePipe[1], &C, 1);
        (void)R;
    }
}

void InstallHandlers() {
    static bool Installed = false;
    if (Installed) return;
    Installed = true;
    for (int Sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction Old {};
        sigaction(Sig, nullptr, &Old);
        if (Old.sa_handler == SIG_IGN) continue;  // e.g. nohup
        struct sigaction A {};
        A.sa_handler = OnFatalSignal;
        sigemptyset(&A.sa_mask);
        A.sa_flags = SA_RESETHAND;
        sigaction(Sig, &A, nullptr);
    }
    if (pipe(ResizePipe) == 0) {
        for (int Fd : ResizePipe) fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) | O_NONBLOCK);
        for (int Fd : ResizePipe) fcntl(Fd, F_SETFD, FD_CLOEXEC);
    }
    struct sigaction W {};
    W.sa_handler = OnResize;
    sigemptyset(&W.sa_mask);
    W.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &W, nullptr);
    std::atexit(RestoreTerminalRaw);
}

// CGA colour number to curses colour number.
constexpr short CgaToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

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
        if (!Scr) throw std::runtime_error("cannot use this terminal");
        set_term(Scr);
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
        Active = true;
        fcntl(InFd, F_SETFL, fcntl(InFd, F_GETFL) | O_NONBLOCK);
        WriteRaw(MouseOn);
        Query();
    }

    ~TNcursesBackend() override {
        WriteRaw(MouseOff);
        curs_set(1);
        endwin();
        delscreen(Scr);
        fcntl(InFd, F_SETFL, fcntl(InFd, F_GETFL) & ~O_NONBLOCK);
        if (Restore.HaveTermios) tcsetattr(InFd, TCSANOW, &Restore.Saved);
        Active = false;
    }

    TPoint Size() override { return {Cols, Rows}; }

    uint16_t ColorMode() override {
        if (!HasColour) return smMono;
        const char* NoColor = std::getenv("NO_COLOR");
        return (NoColor && *NoColor) ? smBW80 : smCO80;
    }

    void Flush(const TScreenBuffer& Screen) override {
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
        if (Decoder.Take(Event)) return true;
        auto Deadline = NowMs() + TimeoutMs;
        for (;;) {
            int Wait = static_cast<int>(std::max<int64_t>(0, Deadline - NowMs()));
            if (Decoder.HasPartial()) Wait = std::min(Wait, TInputDecoder::EscDelayMs);
            struct pollfd Fds[2] = {{InFd, POLLIN, 0}, {ResizePipe[0], POLLIN, 0}};
            int N = poll(Fds, ResizePipe[0] >= 0 ? 2 : 1, Wait);
            if (N < 0 && errno != EINTR) return false;
            if (N > 0 && (Fds[1].revents & POLLIN)) {
                char Drain[64];
                while (read(ResizePipe[0], Drain, sizeof Drain) > 0) {
                }
                return false;  // the loop looks at the new size
            }
            if (ResizePending) return false;
            if (N > 0 && (Fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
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
        WriteRaw(MouseOff);
        endwin();
        fcntl(InFd, F_SETFL, fcntl(InFd, F_GETFL) & ~O_NONBLOCK);
    }

    void Resume() override {
        fcntl(InFd, F_SETFL, fcntl(InFd, F_GETFL) | O_NONBLOCK);
        reset_prog_mode();
        refresh();
        WriteRaw(MouseOn);
        ResizePending = 1;  // the size may have changed meanwhile
        ForceFull = true;
    }

private:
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
