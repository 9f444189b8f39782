#!/usr/bin/env bash
# Notes in the real program in a real terminal (tmux): a log written by beltrix-log scan
# is opened with F3; F4 on the drive line gives the disk a note, F4 on a file of the list
# gives it one; the note line shows each and the file is marked; both are in the log at
# once (beltrix-log list). A catalogue logged and not saved says "(not saved)" once it
# has a note, and leaving the program asks first. Search with Note Contains finds the
# file; beltrix-log search --notes too.
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8

BUILD=${1:?usage: notes.sh BUILD_DIR}

. "$(dirname "$0")/lib.bash"
e2e_locate LOG beltrix-log
e2e_init
e2e_program "$BUILD"  # a copy: no beltrix.cfg saved beside the build's program

mkdir -p "$WORK/disk/docs" "$WORK/logs"
echo hello > "$WORK/disk/readme.txt"
echo dear > "$WORK/disk/docs/letter.txt"
export BELTRIX_DRIVES="C=$WORK/logs;D=$WORK/disk"
(cd "$WORK/logs" && "$LOG" scan D disk.log) || fail "beltrix-log scan failed"

cat > "$WORK/run.sh" <<SH
cd "$WORK/logs"
BELTRIX_DRIVES="$BELTRIX_DRIVES" TERM=xterm-256color "$EXE"
echo PROGRAM-ENDED
sleep 600
SH
e2e_start "bash $WORK/run.sh"
wait_for_re "Version [0-9]"
keys Escape
wait_for "F4 Note"

keys F3
wait_for "DISK.LOG"
keys DISK Enter
wait_for " NOLABEL "

# The disk's note from the drive line; the window's note line (row 16) shows it.
keys F4
wait_for "Edit Note"
wait_for "D:  the disk NOLABEL"
keys "box 3, shelf 2" Enter
wait_row 16 '√ box 3, shelf 2'
# A file's note from the list: the mark in its first column.
keys Tab F4
wait_for 'D:\README.TXT'
keys "read me first" Enter
wait_row 16 '√ read me first'
wait_row 3 '√readme   txt'
screen | grep -qF "(not saved)" && fail "a loaded log marked as not saved"
listing=$("$LOG" list "$WORK/logs/disk.log")
grep -qP '^D:\\NOLABEL\t08\t.*\tbox 3, shelf 2$' <<<"$listing" || fail "no disk note in the log: $listing"
grep -qP '^D:\\README.TXT\t20\t.*\tread me first$' <<<"$listing" || fail "no file note in the log: $listing"

# Search with Note Contains (the fourth line): the file and its mark.
keys F7
wait_for "Note Contains:"
keys M-n "READ ME" Enter
wait_for "Search Results"
screen | grep -qF "√readme   txt" || fail "the note search lacks README.TXT"
keys M-F3
[[ $("$LOG" search --notes 'shelf') == *"√nolabel "* ]] || fail "beltrix-log search --notes lacks the disk's note"

# Log Disk without saving: a note marks the window, and leaving asks.
keys F2
wait_for "Select Drive"
keys Down Enter
wait_for "Save Disk To Log"
keys Escape
keys F4 "only in memory" Enter
wait_for "NOLABEL (not saved)"
keys M-x
wait_for "are not saved."
keys Escape
gone "PROGRAM-ENDED"
keys M-x
wait_for "are not saved."
keys n
wait_for "PROGRAM-ENDED"
echo "PASS"
