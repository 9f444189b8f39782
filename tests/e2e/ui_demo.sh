#!/usr/bin/env bash
# The outline viewer and the file dialog in a real terminal (tmux), through the small
# program tools/ui_demo over a drive C: in a temporary folder: the tree with its graph,
# "+", "-" and "*"; then the file dialog: the listing, a wildcard typed in, a change of
# drive and of directory, a file picked from the list, and the name it handed back.
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8

BUILD=${1:?usage: ui_demo.sh BUILD_DIR}
. "$(dirname "$0")/lib.bash"
e2e_locate DEMO ui_demo
e2e_init

mkdir -p "$WORK/c/data" "$WORK/c/logs/sub" "$WORK/c/zed/deep/deeper" "$WORK/d"
echo a > "$WORK/c/a.log"
echo b > "$WORK/c/b.log"
echo n > "$WORK/c/notes.txt"
echo 1 > "$WORK/c/logs/one.log"
echo 2 > "$WORK/c/logs/two.log"
echo d > "$WORK/d/disk.log"

e2e_start \
    "cd '$WORK/c' && env BELTRIX_DRIVES='C=$WORK/c;D=$WORK/d' TERM=xterm-256color '$DEMO'; echo RC=\$?; echo DEMO-ENDED; sleep 60"

# The outline: the root expanded, its directories collapsed ("+" before a branch).
wait_for "Directories"
wait_for "└──C:"
wait_for "├──DATA"
wait_for "├─+LOGS"
wait_for "└─+ZED"
keys Down
keys Down
keys +
wait_for "│  └──SUB"
wait_for "├──LOGS"
keys -
gone "SUB"
wait_for "├─+LOGS"
keys C-PageUp
keys '*'
wait_for "      └──DEEP"
wait_for "         └──DEEPER"
wait_for "│  └──SUB"

# The file dialog over *.LOG in C:\: files first, then the directories.
keys F3
wait_for "Load Log"
wait_for "Log Name:"
wait_for "C:\\*.LOG"
screen | grep -qF "A.LOG" || fail "no A.LOG in the list"
screen | grep -qF "LOGS\\" || fail "no LOGS\\ in the list"
gone "NOTES.TXT"

# A wildcard lists what it matches; the list takes the focus.
keys '*.txt' Enter
wait_for "C:\\*.TXT"
wait_for "NOTES.TXT"
gone "A.LOG"

# A drive letter switches drives.
keys BTab
keys C-y 'd:' Enter
wait_for "D:\\*.TXT"
keys BTab
keys C-y '*.log' Enter
wait_for "D:\\*.LOG"
wait_for "DISK.LOG"

# A directory lists that directory; a file picked in the list is handed back.
keys BTab
keys C-y 'c:\logs' Enter
wait_for "C:\\LOGS\\*.LOG"
wait_for "ONE.LOG"
wait_for "TWO.LOG"
wait_for "..\\"
keys Down
keys Enter
gone "Load Log"

keys M-x
wait_for "DEMO-ENDED"
# The name is printed once the screen is given back.
screen | grep -qxF 'Picked: C:\LOGS\TWO.LOG' || fail "not the name picked"
screen | grep -qxF 'RC=0' || fail "exit code not 0"
echo "PASS"
