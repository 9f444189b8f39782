#!/usr/bin/env bash
# The configuration file and the palettes with the real program in a real terminal
# (tmux), run from a copy of the build folder's program, resource file and palettes,
# with the user's configuration folder in a temporary one (XDG_CONFIG_HOME):
#  1. Options > Display Preferences: mask *.txt, sorted by date and time, descending,
#     no attribute column; Options > Colours opens MIDNIGHT.PAL from the palettes
#     folder; Options > Save Configuration writes the 177-byte file (those settings,
#     the mask upper-cased, that palette) as XDG_CONFIG_HOME/beltrix/beltrix.cfg, the
#     folders made with mode 0700, nothing beside the program; quit.
#  2. Started again, the screen has the saved colours at once and the preferences
#     dialog shows the saved settings.
#  3. Options > Colours, Preview of PAPER.PAL typed as a bare name in a folder that
#     holds no palette: the shipped one shows its colours with the dialog open; a click
#     on Cancel closes the dialog and puts the saved colours back.
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8

BUILD=${1:?usage: config_palette.sh BUILD_DIR}
BUILD=$(cd "$BUILD" && pwd)
EXE="$BUILD/beltrix"
for f in "$EXE" "$BUILD/beltrix.tvr" "$BUILD/palettes/midnight.pal" "$BUILD/palettes/paper.pal"; do
    [[ -e "$f" ]] || { echo "missing $f"; exit 1; }
done

. "$(dirname "$0")/lib.bash"
e2e_init
e2e_program "$BUILD"
BIN="$WORK/bin"
CFG="$XDG_CONFIG_HOME/beltrix/beltrix.cfg"

run() {
    e2e_start "cd '$BIN' && env -u BELTRIX_DRIVES TERM=xterm-256color ./beltrix; echo PROGRAM-ENDED; sleep 60"
    wait_for_re "Version [0-9]"
    keys Escape
    wait_for "Alt+X Exit"
}
quit() {
    keys M-x
    wait_for "PROGRAM-ENDED"
    T kill-session -t e2e
}
# Row 2 of the desktop with its colours (far from every dialog).
desk() { T capture-pane -p -e -t e2e -S 2 -E 2; }
colours() {
    keys M-o
    keys c
    wait_for "Select Color"
    wait_for "Palette Name"
    keys 'PALETTES\' Enter
    wait_for 'C:\PALETTES\*.PAL'
    wait_for "MIDNIGHT.PAL"
}

prefs() {
    keys M-o
    keys d
    wait_for "Display Preferences"
    wait_for "Date and time"
}

# 1. Change the display preferences, take a palette and save the configuration.
run
DEFAULT=$(desk)
[[ -f "$CFG" ]] && fail "a configuration file before any was saved"
prefs
keys C-y '*.txt'
keys M-t
keys M-d
keys M-r
wait_for "(•) Date and time"
wait_for "[X] Descending"
wait_for "[ ] Attributes"
keys Enter
wait_for "Alt+X Exit"
screen | grep -q "Display Preferences" && fail "OK did not close the preferences"
colours
keys C-y MIDNIGHT.PAL Enter
wait_for "Alt+X Exit"
screen | grep -q "Select Color" && fail "Open did not close the dialog"
MIDNIGHT=$(desk)
[[ "$MIDNIGHT" != "$DEFAULT" ]] || fail "the desktop kept its colours after Open"
keys M-o
keys s
sleep 0.3
[[ -f "$CFG" ]] || fail "Save Configuration wrote no $CFG"
for d in "$XDG_CONFIG_HOME" "$XDG_CONFIG_HOME/beltrix"; do
    [[ $(stat -c %a "$d") == 700 ]] || fail "$d made with mode $(stat -c %a "$d")"
done
[[ -e "$BIN/beltrix.cfg" ]] && fail "a configuration file written beside the program"
[[ $(stat -c %s "$CFG") -eq 177 ]] || fail "configuration file of $(stat -c %s "$CFG") bytes"
head -c 24 "$CFG" | cmp -s - <(printf 'KPLW Configuration File\x1a') || fail "no signature"
cmp -s <(tail -c 127 "$CFG") "$BIN/palettes/midnight.pal" || fail "the palette saved is not the one in use"
# Mask "*.TXT"; words: shown hidden 0, sort key 3, descending 1, letter case 0,
# columns 0x00F7, screen mode 0; then 127 palette bytes.
cmp -s <(dd if="$CFG" bs=1 skip=24 count=26 status=none) \
       <(printf '\x05*.TXT\0\0\0\0\0\0\0\0\0\x03\0\x01\0\0\0\xf7\0\0\0\x7f') || fail "settings block differs"
quit

# 2. The next start shows the saved colours and preferences.
run
[[ "$(desk)" == "$MIDNIGHT" ]] || fail "the saved palette is not back"
prefs
wait_for "File mask    *.TXT"
wait_for "(•) Date and time"
wait_for "[X] Descending"
wait_for "[ ] Attributes"
wait_for "[X] Size"
keys Escape
wait_for "Alt+X Exit"

# 3. Preview another palette by its bare name, then click Cancel.
keys M-o
keys c
wait_for "Select Color"
wait_for 'C:\*.PAL'
keys C-y PAPER.PAL
keys M-v
sleep 0.3
wait_for "Select Color"
PREVIEW=$(desk)
[[ "$PREVIEW" != "$MIDNIGHT" ]] || fail "Preview did not change the colours"
# The Cancel button has no shortcut: click it where the screen shows it (mouse
# columns and rows count from 1; the line is measured in characters, not bytes).
Y=0 X=
while IFS= read -r line; do
    Y=$((Y + 1))
    if [[ "$line" == *" Cancel "* ]]; then
        before=${line%%" Cancel "*}
        X=$((${#before} + 3))
        break
    fi
done < <(screen)
[[ -n "$X" ]] || fail "no Cancel button"
mouse $'\e[<0;'"$X;$Y"$'M\e[<0;'"$X;$Y"$'m'
wait_for "Alt+X Exit"
screen | grep -q "Select Color" && fail "Cancel did not close the dialog"
[[ "$(desk)" == "$MIDNIGHT" ]] || fail "Cancel did not put the colours back"
quit
echo "PASS"
