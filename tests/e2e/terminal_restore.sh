#!/usr/bin/env bash
# The terminal layer in a real terminal: a small program on the ncursesw backend runs in
# tmux, gets keys, clicks, a double click and the wheel, follows a resize, shows code page
# characters as Unicode, and leaves the terminal as it found it: on a normal exit, when it
# is ended by any signal whose default action ends a program, and while it is stopped from
# outside (SIGTSTP), after which SIGCONT gives it its screen back; not even SIGKILL leaves
# the shell's input non-blocking.
set -euo pipefail
BUILD=${1:?usage: terminal_restore.sh BUILD_DIR}
. "$(dirname "$0")/lib.bash"
e2e_locate DEMO term_demo
e2e_init

start() {
    e2e_start \
        "env TERM=xterm-256color LANG=C.UTF-8 bash --norc -c 'ulimit -c 0; $DEMO; echo \"RC=\$?\"; stty -a > $WORK/stty.\$\$; echo STTY-SAVED; sleep 60'"
}


# 1. Normal run: draw, type, click, quit with Alt+X.
stty_before=$(stty -a < /dev/null 2>/dev/null || true)
start
wait_for "Alt+X Exit"
wait_for "Typed:"
T capture-pane -p -t e2e | grep -qF "╔" || { echo "frame not drawn as Unicode"; exit 1; }
T send-keys -t e2e "hello"
wait_for "Typed: hello"
wait_for "Marks: ·√░▒▓█"
# The view's second line is row 7, from column 5 (1-based, as the terminal counts).
mouse $'\e[<0;10;7M'; mouse $'\e[<0;10;7m'
wait_for "Clicks: 1 double: 0"
sleep 0.5  # past the double-click time
mouse $'\e[<0;12;7M\e[<0;12;7m\e[<0;12;7M\e[<0;12;7m'
wait_for "Clicks: 3 double: 1"
mouse $'\e[<65;12;7M\e[<65;12;7M\e[<64;12;7M\e[<65;12;7M'
wait_for "wheel: 2"
# A larger terminal: the status line moves to the new last row.
T resize-window -t e2e -x 100 -y 30
wait_row 29 'Alt\+X Exit'
T send-keys -t e2e M-x
wait_for "RC=0"
wait_for "STTY-SAVED"
if T capture-pane -p -t e2e | grep -qF "Alt+X Exit"; then
    echo "the program's screen is still shown after exit"; exit 1
fi
grep -qw icanon "$WORK"/stty.* || { echo "canonical mode not restored"; cat "$WORK"/stty.*; exit 1; }
grep -qw echo "$WORK"/stty.* || { echo "echo not restored"; exit 1; }
T kill-session -t e2e
rm -f "$WORK"/stty.*

demo_pid() {
    PID=$(pgrep -n -f "^$DEMO$" || true)
    [ -n "$PID" ] || { echo "demo process not found"; exit 1; }
}

# 2. Ended by a signal (asked to end, a fault, a timer, a broken pipe, a limit...): the
#    terminal is restored all the same.
for SIG in TERM INT HUP QUIT SEGV BUS FPE ILL ABRT TRAP SYS USR1 USR2 ALRM PIPE XCPU XFSZ \
           VTALRM PROF PWR RTMIN; do
    start
    wait_for "Typed:"
    demo_pid
    kill -"$SIG" "$PID"
    wait_for "RC=$((128 + $(kill -l "$SIG")))"
    wait_for "STTY-SAVED"
    grep -qw icanon "$WORK"/stty.* || { echo "canonical mode not restored after SIG$SIG"; exit 1; }
    grep -qw echo "$WORK"/stty.* || { echo "echo not restored after SIG$SIG"; exit 1; }
    T capture-pane -p -t e2e | grep -qF "Alt+X Exit" && { echo "screen not restored after SIG$SIG"; exit 1; }
    T kill-session -t e2e
    rm -f "$WORK"/stty.*
done

# 3. Stopped from outside: the shell's screen and modes come back, mouse reporting off.
#    Continued in the background, the program leaves the terminal to the shell; brought
#    to the foreground (fg), it takes the terminal again, redraws and goes on. The shell
#    has job control, as a user's has.
e2e_start \
    "env TERM=xterm-256color LANG=C.UTF-8 bash --norc -c 'set -m; $DEMO; echo \"STOPPED=\$?\"; stty -a > $WORK/stty.stopped; read -r _; fg; echo \"RC=\$?\"; stty -a > $WORK/stty.\$\$; echo STTY-SAVED; sleep 60'"
wait_for "Typed:"
demo_pid
T send-keys -t e2e "ab"
wait_for "Typed: ab"
mouse_and_screen() { T display -p -t e2e '#{mouse_any_flag}#{alternate_on}'; }
kill -TSTP "$PID"
wait_for "STOPPED=$((128 + $(kill -l TSTP)))"
[[ $(mouse_and_screen) == 00 ]] || { echo "mouse reporting or the program's screen left on while stopped"; exit 1; }
for _ in $(seq 50); do [[ -s "$WORK/stty.stopped" ]] && break; sleep 0.1; done
grep -qw icanon "$WORK/stty.stopped" || { echo "canonical mode not given back on SIGTSTP"; exit 1; }
grep -qw echo "$WORK/stty.stopped" || { echo "echo not given back on SIGTSTP"; exit 1; }
gone "Typed:"
kill -CONT "$PID"
sleep 0.5
[[ $(ps -o stat= -p "$PID") != T* ]] || { echo "continued in the background, the program stopped again"; exit 1; }
[[ $(mouse_and_screen) == 00 ]] || { echo "the program took the terminal from the background"; exit 1; }
gone "Typed:"
T send-keys -t e2e Enter  # the shell goes on to fg
wait_for "Typed: ab"
wait_for "Alt+X Exit"
[[ $(mouse_and_screen) == 11 ]] || { echo "mouse reporting or the program's screen not taken again"; exit 1; }
T send-keys -t e2e "c"
wait_for "Typed: abc"
T send-keys -t e2e M-x
wait_for "RC=0"
wait_for "STTY-SAVED"
grep -qw icanon "$WORK"/stty.[0-9]* || { echo "canonical mode not restored after a stop"; exit 1; }
# The shell's screen keeps what it showed while the program was stopped, and what comes
# after goes below it (the cursor is the shell's own, not the one from before the stop).
stopped_row=$(screen | grep -n "^STOPPED=" | cut -d: -f1)
rc_row=$(screen | grep -n "^RC=0" | cut -d: -f1)
[[ -n $stopped_row && -n $rc_row && $rc_row -gt $stopped_row ]] || fail "the shell's lines written while stopped were overwritten"
T kill-session -t e2e
# 4. SIGKILL cannot be caught, but the program never made the terminal non-blocking: the
#    shell and what it runs next find their input as it was.
cat > "$WORK/input_flags.sh" <<'SH'
flags=$(awk '/^flags/ {print $2}' /proc/self/fdinfo/0)
echo "NONBLOCK=$(( (8#$flags >> 11) & 1 ))"
SH
e2e_start \
    "env TERM=xterm-256color LANG=C.UTF-8 bash --norc -c '$DEMO; echo KILLED; bash $WORK/input_flags.sh; sleep 60'"
wait_for "Typed:"
demo_pid
kill -KILL "$PID"
wait_for "KILLED"
wait_for "NONBLOCK=0"
T kill-session -t e2e
echo "terminal e2e: ok"
