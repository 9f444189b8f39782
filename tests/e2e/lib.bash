# Shared by the end-to-end scripts (sourced, not a test itself): a private tmux server
# in a temporary folder, one session "e2e" at a time, and ways to read its screen.
#
#   e2e_locate VAR NAME [DIR]
#                          sets VAR to the absolute path of the built program NAME in DIR
#                          (the build folder $BUILD): at its top (beltrix, beltrix-log) or
#                          in tools/NAME/ (the demos); ends the script when there is none
#   e2e_init               makes $WORK and the tmux socket, removes both on exit; the
#                          user's configuration folder is $WORK/config (XDG_CONFIG_HOME),
#                          so the programs never read or write the real one
#   e2e_program DIR        copies DIR's beltrix, beltrix.tvr and palettes to $WORK/bin and
#                          sets EXE to the copy: the program reads a beltrix.cfg beside
#                          itself as the system-wide default, so one left in DIR must not
#                          reach the test
#   e2e_start CMD [W H]    starts CMD in a new session of W x H (80 x 25)
#   screen                 the pane's text; row N: line N (0-based) with its trailing spaces
#   wait_for TEXT          waits up to 10 s for a fixed text; wait_for_re for a grep -E pattern
#   wait_row N PATTERN     waits up to 10 s for row N to fit a grep -E pattern
#   gone TEXT              fails while the screen still shows TEXT
#   keys KEY...            tmux send-keys, then a short pause for the program to draw
#   mouse BYTES            sends the bytes of an SGR mouse report
#   fail MESSAGE           prints the message and the screen, ends the script with status 1

command -v tmux >/dev/null || { echo "tmux missing"; exit 1; }

e2e_locate() {
    local _dir _path
    _dir=$(cd "${3:-${BUILD:?}}" 2>/dev/null && pwd) || { echo "no build folder ${3:-$BUILD}"; exit 1; }
    for _path in "$_dir/$2" "$_dir/tools/$2/$2"; do
        [[ -x "$_path" ]] && { printf -v "$1" '%s' "$_path"; return 0; }
    done
    echo "missing $_dir/$2"
    exit 1
}
e2e_init() {
    WORK=$(mktemp -d)
    SOCK="$WORK/tmux.sock"
    export XDG_CONFIG_HOME="$WORK/config"
    trap 'T kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
}
e2e_program() {
    local from program
    e2e_locate program beltrix "$1"
    from=${program%/*}
    [[ -f "$from/beltrix.tvr" ]] || { echo "missing the beltrix.tvr beside $program"; exit 1; }
    mkdir -p "$WORK/bin"
    cp "$program" "$from/beltrix.tvr" "$WORK/bin/"
    if [[ -d "$from/palettes" ]]; then
        mkdir -p "$WORK/bin/palettes"
        cp "$from"/palettes/*.pal "$WORK/bin/palettes/" 2>/dev/null || true
    fi
    EXE="$WORK/bin/beltrix"
}
T() { tmux -S "$SOCK" "$@"; }
e2e_start() { T new-session -d -s e2e -x "${2:-80}" -y "${3:-25}" "$1"; }

screen() { T capture-pane -p -t e2e; }
row() { T capture-pane -p -N -t e2e | sed -n "$(($1 + 1))p"; }
fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    screen 2>/dev/null || true
    exit 1
}
# wait_until F|E TEXT [N]: waits for a fixed text (F) or a grep -E pattern (E) on the
# screen, or on row N only.
wait_until() {
    for _ in $(seq 100); do
        if [[ -n ${3-} ]]; then row "$3"; else screen; fi | grep -q"$1" -- "$2" && return 0
        sleep 0.1
    done
    fail "${3:+row $3 }never showed: $2"
}
wait_for() { wait_until F "$1"; }
wait_for_re() { wait_until E "$1"; }
wait_row() { wait_until E "$2" "$1"; }
gone() { ! screen | grep -qF -- "$1" || fail "still shows: $1"; }
keys() { T send-keys -t e2e "$@"; sleep 0.3; }
mouse() { T send-keys -t e2e -H $(printf '%s' "$1" | od -An -tx1); }
