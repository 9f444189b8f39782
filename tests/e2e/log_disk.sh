#!/usr/bin/env bash
# Log Disk in a real terminal (tmux) on a FAT image drive: F2, the image chosen in
# "Select Drive", the progress box while it is read, the proposed name accepted, the
# browser window titled with the image's label; then the same drive and name again,
# "File Exists. Replace it?" answered with Cancel, and the log left as it was.
set -euo pipefail

BUILD=${1:?usage: log_disk.sh BUILD_DIR}
command -v mkfs.fat >/dev/null && command -v mmd >/dev/null || { echo "SKIP: mkfs.fat or mtools missing"; exit 0; }

. "$(dirname "$0")/lib.bash"
e2e_init
e2e_program "$BUILD"  # a copy: a beltrix.cfg left beside the build's program is not read

IMG="$WORK/holiday.img"
mkfs.fat -C -n "TRIP 2026" "$IMG" 1440 >/dev/null
export MTOOLS_SKIP_CHECK=1
mmd -i "$IMG" ::PHOTOS ::PHOTOS/BEACH
echo "a picture" > "$WORK/pic"
mcopy -i "$IMG" "$WORK/pic" ::PHOTOS/BEACH/IMG0001.JPG
mcopy -i "$IMG" "$WORK/pic" ::README.TXT
mkdir "$WORK/c"

cat > "$WORK/run.sh" <<SH
cd "$WORK/c"
BELTRIX_DRIVES="C=$WORK/c;D=$IMG" "$EXE"
echo PROGRAM-ENDED
sleep 600
SH
e2e_start "bash $WORK/run.sh"
# Everything the program sends to the terminal, to see boxes that stand only briefly.
T pipe-pane -t e2e -o "cat >> '$WORK/output'"

wait_for_re "Version [0-9]"
keys Escape
wait_for "Alt+X Exit"

keys F2
wait_for "Select Drive"
wait_for "D:  $IMG"
row 9 | grep -q "C:" || fail "C: is not the first line"
keys Down Enter
wait_for "Save Disk To Log"
grep -aq "Reading drive D:..." "$WORK/output" || fail "the progress box was never drawn"
wait_for 'C:\TRIP_202.LOG'
keys Enter
wait_for "TRIP 2026"
gone "Save Disk To Log"
[[ -s "$WORK/c/trip_202.log" ]] || fail "no log written"
cp -p "$WORK/c/trip_202.log" "$WORK/first.log"

keys F2
wait_for "Select Drive"
keys Down Enter
wait_for "Save Disk To Log"
keys Enter
wait_for "File Exists. Replace it?"
keys Tab Enter
gone "File Exists. Replace it?"
# The catalogue is browsed all the same: a second window, one line below the first.
wait_row 3 "TRIP 2026"
cmp -s "$WORK/c/trip_202.log" "$WORK/first.log" || fail "the log was written after Cancel"
[[ "$(stat -c %Y "$WORK/c/trip_202.log")" == "$(stat -c %Y "$WORK/first.log")" ]] || fail "the log was touched"
[[ "$(ls -A "$WORK/c")" == "trip_202.log" ]] || fail "other files in C: $(ls -A "$WORK/c")"

keys M-x
wait_for "PROGRAM-ENDED"
echo "PASS"
