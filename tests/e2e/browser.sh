#!/usr/bin/env bash
# A browser window in a real terminal (tmux): a small tree is catalogued by
# `beltrix-log scan`, the log is opened with F3 in the real program; the window opens at
# (2, 1) of the desktop, 75 by 16, with the tree focused and the root listed; Tab moves
# to the file list and its scroll bars; typing in the tree moves the focus and the file
# list and the totals follow; "\" expands; F5 zooms; Alt+F3 closes.
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8

BUILD=${1:?usage: browser.sh BUILD_DIR}

. "$(dirname "$0")/lib.bash"
e2e_locate LOGTOOL beltrix-log
e2e_init
e2e_program "$BUILD"  # a copy: a beltrix.cfg left beside the build's program is not read

T="$WORK/tree"
mkdir -p "$T/data/old" "$T/dos/help" "$T/games" "$WORK/logs"
head -c 1000 /dev/zero > "$T/dos/cmd1.exe"
head -c 2000 /dev/zero > "$T/dos/cmd2.exe"
head -c 3000 /dev/zero > "$T/dos/cmd3.exe"
head -c 5000 /dev/zero > "$T/data/big.dat"
printf 'hi\n' > "$T/readme.txt"
printf 'x\n' > "$T/dos/help/h.hlp"
DRIVES="C=$WORK/logs;D=$T"
BELTRIX_DRIVES="$DRIVES" "$LOGTOOL" scan D "$WORK/logs/tree.log" >/dev/null

e2e_start "cd '$WORK/logs' && env BELTRIX_DRIVES='$DRIVES' TERM=xterm-256color '$EXE'; echo PROGRAM-ENDED; sleep 60"
wait_for_re "Version [0-9]"
keys Escape
wait_for "F3 Load Log"

keys F3
wait_for "Load Log"
wait_for "TREE.LOG"
keys TREE Enter
wait_for " NOLABEL "

# Where and how large: desktop (2, 1) is screen (2, 2); 75 columns, 16 lines.
row 2 | grep -q '^░░╔' || fail "window not at column 2 of line 2"
[[ $(row 2 | sed 's/^░░//; s/░*$//' | wc -m) -eq 76 ]] || fail "window not 75 columns wide"  # wc -m counts the newline
row 17 | grep -q '^░░╚' || fail "window not 16 lines high"
row 18 | grep -q '^░*$' || fail "something below the window"

# The tree: the drive and the root's directories in the order of the scan.
row 3 | grep -q '║└──D:' || fail "no root line"
row 4 | grep -q '├─+DATA' || fail "DATA not second"
row 5 | grep -q '├─+DOS' || fail "DOS not third"
row 6 | grep -q '└──GAMES' || fail "GAMES not last"
# The root listed, its totals under the list; the tree's scroll bar beside it.
wait_for "3 bytes in 1 files"
row 3 | grep -q 'readme   txt        3' || fail "README.TXT not listed"
row 3 | grep -q '▲  readme' || fail "the tree's scroll bar is not shown"

# Tab: the file list takes the focus and shows its scroll bars instead.
keys Tab
wait_row 3 '▲░░░$'  # the list's scroll bar on the right frame line
row 3 | grep -q '▲  readme' && fail "the tree's scroll bar still shows"
keys BTab

# Typing in the tree: "do" focuses DOS; the list and the totals follow.
keys d o
wait_for "6000 bytes in 3 files"
wait_for "cmd1     exe     1000"
screen | grep -q 'cmd3     exe     3000' || fail "DOS not listed whole"
# Backspace takes the "o" back: the first line that starts with "d" is the drive D:.
keys BSpace
wait_for "3 bytes in 1 files"
keys o
wait_for "6000 bytes in 3 files"
keys '\'
wait_for "│  └──HELP"
keys Down
wait_for "2 bytes in 1 files"
wait_for "h        hlp        2"

# After a menu opened with Alt+letter and closed with Esc, clicks still reach the window:
# its zoom icon (column 73, 0-based, on line 2) zooms, the same icon restores.
keys M-h
keys Escape
keys Escape
mouse $'\e[<0;74;3M\e[<0;74;3m'
wait_row 1 '^╔'
mouse $'\e[<0;77;2M\e[<0;77;2m'
wait_row 2 '^░░╔'

# F5 zooms to the whole desktop; Alt+F3 closes.
keys F5
wait_row 1 '^╔'  # zoomed
[[ $(row 1 | sed 's/ *$//' | wc -m) -eq 81 ]] || fail "zoomed window not 80 columns wide"
keys M-F3
gone " NOLABEL "
gone "bytes in"

keys M-x
wait_for "PROGRAM-ENDED"
echo "PASS"
