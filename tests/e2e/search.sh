#!/usr/bin/env bash
# The Search command of the real program in a real terminal (tmux): two logs written by
# beltrix-log scan in the working directory, F7, a file mask typed, Enter: the results
# window lists the header lines, the path lines and the hits. Esc on the dialog gives
# "Search Aborted". beltrix-log search prints the same lines.
set -euo pipefail

BUILD=${1:?usage: search.sh BUILD_DIR}

. "$(dirname "$0")/lib.bash"
e2e_locate LOG beltrix-log
e2e_init
e2e_program "$BUILD"  # a copy: a beltrix.cfg left beside the build's program is not read

# Drive D: a small tree; C: the folder of the logs, also the working directory.
mkdir -p "$WORK/disk/docs" "$WORK/logs"
echo hello > "$WORK/disk/readme.txt"
echo notes > "$WORK/disk/docs/notes.txt"
echo data > "$WORK/disk/docs/table.dat"
echo "not a log" > "$WORK/logs/broken.log"
export BELTRIX_DRIVES="C=$WORK/logs;D=$WORK/disk"
(cd "$WORK/logs" && "$LOG" scan D disk.log && "$LOG" scan D same.log) || fail "beltrix-log scan failed"

cat > "$WORK/run.sh" <<SH
cd "$WORK/logs"
BELTRIX_DRIVES="$BELTRIX_DRIVES" "$EXE"
echo PROGRAM-ENDED
sleep 600
SH
e2e_start "bash $WORK/run.sh"
wait_for_re "Version [0-9]"
keys Escape
wait_for_re "Alt\+X Exit"

keys F7
wait_for "Search Criteria"
screen | grep -q "Logs to Search:    \*\.LOG" || fail "no default logs mask"
screen | grep -q "File Mask:         \*\.\*" || fail "no default file mask"
keys Tab
keys "*.txt"
keys Enter
wait_for "Search Results"
for line in "Not Log File: BROKEN.LOG" \
            "-------> NOLABEL  (C:\\DISK.LOG) <------------)" \
            "D:\\ " \
            " readme   txt        6 " \
            "D:\\DOCS\\ " \
            " notes    txt        6 " \
            "-------> NOLABEL  (C:\\SAME.LOG) <------------)"; do
    screen | grep -qF -- "$line" || fail "results window lacks: $line"
done
screen | grep -q "table" && fail "a .DAT file among the .TXT hits"
# The lines in the order of the window.
order=$(screen | grep -oE "Not Log File|DISK\.LOG|readme|notes|SAME\.LOG" | tr '\n' ' ')
[[ "$order" == "Not Log File DISK.LOG readme notes SAME.LOG readme notes " ]] || fail "lines out of order: $order"
# The list's rows (screen rows 3 to 13), between the frame with the list's margin and
# the scroll bar.
window=$(screen | sed -n '4,14p' | sed 's/^[^║]*║ //; s/[▲■▒▼][^▲■▒▼]*$//; s/ *$//')

# Esc on the dialog: an information box, no new window.
keys F7
wait_for "Search Criteria"
keys Escape
wait_for "Search Aborted"
keys Enter
gone "Search Aborted"

# The command line prints the lines the window holds.
out=$(cd "$WORK/logs" && "$LOG" search '*.LOG' '*.TXT')
[[ "$out" == "$window" ]] || fail "beltrix-log search gave:
$out
the window held:
$window"

keys M-x
wait_for PROGRAM-ENDED
echo "search: ok"
