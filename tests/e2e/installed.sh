#!/usr/bin/env bash
# The program as `cmake --install` lays it out, moved elsewhere with its share folder,
# run in a real terminal (tmux) by a user with a home folder and no configuration:
#  1. bin/ holds the two programs and nothing else; the resource file, the palettes,
#     the manual pages and the completion are in share/.
#  2. It starts (the about box: it found its resource file in share/beltrix) with the
#     system-wide default share/beltrix/beltrix.cfg (mask *.TXT) in force.
#  3. Options > Colours offers the shipped palettes in the history of its name line
#     although they lie on no drive; MIDNIGHT.PAL taken from there colours the screen.
#  4. The mask changed to *.LOG, Save Configuration writes ~/.config/beltrix/beltrix.cfg
#     (folders of mode 0700) and leaves the default as it was.
#  5. Started again, the user's file wins: *.LOG and the saved colours.
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8

BUILD=$(cd "${1:?usage: installed.sh BUILD_DIR}" && pwd)
. "$(dirname "$0")/lib.bash"
e2e_init
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
mv "$WORK/prefix" "$WORK/moved"
P="$WORK/moved"

# 1. The layout.
[[ $(ls "$P/bin" | tr '\n' ' ') == "beltrix beltrix-log " ]] || fail "bin/ holds: $(ls "$P/bin")"
for f in share/beltrix/beltrix.tvr share/beltrix/palettes/midnight.pal share/beltrix/palettes/paper.pal \
         share/man/man1/beltrix.1 share/man/man1/beltrix-log.1 share/bash-completion/completions/beltrix-log; do
    [[ -f "$P/$f" ]] || fail "missing $f"
done

# The system-wide default: the mask *.TXT, all columns, no palette.
DEFAULT="$P/share/beltrix/beltrix.cfg"
printf 'KPLW Configuration File\x1a\x05*.TXT\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xff\0\0\0\0' >"$DEFAULT"
[[ $(stat -c %s "$DEFAULT") -eq 50 ]] || fail "the default file is not 50 bytes"
cp "$DEFAULT" "$WORK/default.before"
HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR"
CFG="$HOME_DIR/.config/beltrix/beltrix.cfg"

run() {
    e2e_start "cd '$HOME_DIR' && env -u XDG_CONFIG_HOME -u BELTRIX_DRIVES HOME='$HOME_DIR' TERM=xterm-256color '$P/bin/beltrix'; echo PROGRAM-ENDED; sleep 60"
    wait_for_re "Version [0-9]"
    keys Escape
    wait_for "Alt+X Exit"
}
quit() {
    keys M-x
    wait_for "PROGRAM-ENDED"
    T kill-session -t e2e
}
desk() { T capture-pane -p -e -t e2e -S 2 -E 2; }
prefs() {
    keys M-o
    keys d
    wait_for "Display Preferences"
}

# 2. Started with the default in force.
run
DEFAULT_COLOURS=$(desk)
prefs
wait_for "File mask    *.TXT"
keys C-y '*.log' Enter
wait_for "Alt+X Exit"

# 3. A shipped palette from the history of the name line.
keys M-o
keys c
wait_for "Select Color"
keys Down
wait_for "PAPER.PAL"
wait_for "MIDNIGHT.PAL"
keys Enter
wait_for "MIDNIGHT.PAL"
keys M-o
wait_for "Alt+X Exit"
screen | grep -q "Select Color" && fail "Open did not close the dialog"
MIDNIGHT=$(desk)
[[ "$MIDNIGHT" != "$DEFAULT_COLOURS" ]] || fail "the shipped palette did not change the colours"

# 4. Save Configuration.
keys M-o
keys s
sleep 0.3
[[ -f "$CFG" ]] || fail "Save Configuration wrote no $CFG"
for d in "$HOME_DIR/.config" "$HOME_DIR/.config/beltrix"; do
    [[ $(stat -c %a "$d") == 700 ]] || fail "$d made with mode $(stat -c %a "$d")"
done
[[ $(stat -c %s "$CFG") -eq 177 ]] || fail "configuration file of $(stat -c %s "$CFG") bytes"
cmp -s <(tail -c 127 "$CFG") "$P/share/beltrix/palettes/midnight.pal" || fail "the palette saved is not the one in use"
cmp -s "$DEFAULT" "$WORK/default.before" || fail "the system-wide default was written"
quit

# 5. The user's file wins over the default.
run
[[ "$(desk)" == "$MIDNIGHT" ]] || fail "the saved palette is not back"
prefs
wait_for "File mask    *.LOG"
keys Escape
wait_for "Alt+X Exit"
quit
echo "PASS"
