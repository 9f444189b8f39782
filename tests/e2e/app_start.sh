#!/usr/bin/env bash
# The real program in a real terminal (tmux): the about box at start, the menu bar
# with the clock and the status line with free memory once it is closed, F10 opens
# the menu, which shows whole again after the terminal was made tiny, the DOS shell
# comes back to a redrawn screen, a resize redraws at the new size, Alt+X ends with
# exit code 0 and the terminal as it was.
set -euo pipefail

BUILD=${1:?usage: app_start.sh BUILD_DIR}

. "$(dirname "$0")/lib.bash"
e2e_init
e2e_program "$BUILD"  # a copy: a beltrix.cfg left beside the build's program is not read

# The shell inside tmux records the terminal settings before and after the run.
cat > "$WORK/run.sh" <<SH
stty -a > "$WORK/stty.before"
COMSPEC=/bin/sh "$EXE"
echo \$? > "$WORK/exit"
stty -a > "$WORK/stty.after"
echo PROGRAM-ENDED
sleep 600
SH
e2e_start "bash $WORK/run.sh"

wait_for_re "Version [0-9]"
wait_for_re "beltrix"
# The status line names the way out of the box, then the hint of its focused button.
wait_for_re "^ Esc Cancel │ Close this box"
keys Escape
wait_for_re "Alt\+X Exit"
screen | grep -q "Version" && fail "about box still open"
row 0 | grep -Eq '^ *File +Window +Options +Help' || fail "no menu bar"
row 0 | grep -Eq '[0-9]{2}:[0-9]{2}:[0-9]{2} $' || fail "no clock at the right end of the top line"
row 24 | grep -Eq ' [0-9]+[KMGT]? $' || fail "no free-memory figure at the right end of the status line"

keys F10
keys Enter
wait_for_re "Load Log\.\.\."
keys Escape
keys Escape
screen | grep -q "Load Log\.\.\." && fail "menu did not close"

# An open menu through a tiny terminal and back shows whole again.
keys F10
keys Enter
wait_for_re "Load Log\.\.\."
T resize-window -t e2e -x 10 -y 3
sleep 0.5
T resize-window -t e2e -x 80 -y 25
sleep 0.5
for item in "Log Disk\.\.\. +F2" "Search\.\.\. +F7" "DOS Shell" "Exit +Alt\+X"; do
    wait_for_re "│ $item +│"
done
wait_for_re "└─{10,}┘"
keys Escape
keys Escape
screen | grep -q "Load Log\.\.\." && fail "menu did not close after the resize"

# DOS shell from the File menu: the screen is given back and taken again.
keys F10
keys Enter
keys d
wait_for_re "Type EXIT to return"
keys "exit" Enter
wait_for_re "Alt\+X Exit"
row 0 | grep -Eq '^ *File' || fail "menu bar not redrawn after the shell"

# A resize redraws everything at the new size.
T resize-window -t e2e -x 100 -y 30
sleep 0.5
wait_for_re "Alt\+X Exit"
row 0 | grep -Eq '[0-9]{2}:[0-9]{2}:[0-9]{2} $' || fail "clock not at the new right end"
[[ $(row 0 | wc -L) -eq 100 ]] || fail "top line not 100 columns wide"
row 29 | grep -q "Alt+X Exit" || fail "status line not on the new last line"
row 29 | grep -Eq ' [0-9]+[KMGT]? $' || fail "free memory not on the new last line"

keys M-x
wait_for_re "PROGRAM-ENDED"
[[ $(cat "$WORK/exit") == 0 ]] || fail "exit code $(cat "$WORK/exit")"
diff <(grep -o -- '-\?icanon\|-\?echo\b\|-\?isig' "$WORK/stty.before") \
     <(grep -o -- '-\?icanon\|-\?echo\b\|-\?isig' "$WORK/stty.after") >/dev/null \
    || fail "terminal modes not restored"
screen | grep -q "Alt+X Exit" && fail "program screen left behind"
echo "PASS"
