#!/usr/bin/env bash
# The bash completion of beltrix-log (scripts/completion/beltrix-log.bash): it offers
# every command and option that beltrix-log --help names where it fits, the letters of
# the drive table for scan, and log files and folders, not other files, for the file
# operands.
set -euo pipefail
BUILD=$(cd "${1:?usage: completion.sh BUILD_DIR SOURCE_DIR}" && pwd)
SRC=$(cd "${2:?usage: completion.sh BUILD_DIR SOURCE_DIR}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0
# The words offered for the line typed so far, one a line, sorted.
offers() {
    (cd "$WORK" && COMP_LINE=$1 bash -c '
        source "$0"
        COMP_POINT=${#COMP_LINE}
        _beltrix_log
        [[ ${#COMPREPLY[@]} -eq 0 ]] || printf "%s\n" "${COMPREPLY[@]}"' "$SRC/scripts/completion/beltrix-log.bash") | sort
}
check() {  # check LINE EXPECTED: the words offered, separated by spaces
    local got
    got=$(offers "$1" | tr '\n' ' ')
    [[ $got == "$2" ]] || { echo "FAIL: [$1] offers [$got], not [$2]"; status=1; }
}

help=$("$BUILD/beltrix-log" --help)
commands=$(grep -oE '^(Usage: | +)beltrix-log [a-z]+' <<<"$help" | awk '{print $NF}' | sort -u)
[[ -n $commands ]] || { echo "FAIL: no commands found in beltrix-log --help"; exit 1; }
for command in $commands; do
    offers "beltrix-log " | grep -qxF "$command" || { echo "FAIL: the command $command is not offered"; status=1; }
done
check "beltrix-log s" "scan search "
check "beltrix-log --v" "--version "
check "beltrix-log scan --f" "--force "
# A value that begins with "-" (--attr -a) is no option: the options that take a value
# are those the help shows with a placeholder after them (--attr LETTERS).
for valued in $(grep -oE -- '--[a-z][a-z-]* [A-Z]+\b' <<<"$help" | awk '{print $1}' | sort -u); do
    help=${help//"$valued -"/"$valued "}
done
# Every option of --help is offered somewhere: after the program or after its command.
for option in $(grep -oE '(^|[][ (|])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[][ (|]//' | sort -u); do
    offered=no
    for before in "" $commands; do
        offers "beltrix-log ${before:+$before }$option" | grep -qxF -- "$option" && offered=yes
    done
    [[ $offered == yes ]] || { echo "FAIL: $option is never offered"; status=1; }
done

mkdir "$WORK/old"
touch "$WORK/disk1.log" "$WORK/DISK2.LOG" "$WORK/notes.txt"
check "beltrix-log list " "DISK2.LOG disk1.log old "
check "beltrix-log list d" "disk1.log "
check "beltrix-log list disk1.log " ""
check "beltrix-log scan --force C: " "DISK2.LOG disk1.log old "
check "beltrix-log scan C: new.log " ""
check "beltrix-log search " ""
check "beltrix-log diff disk1.log " "DISK2.LOG disk1.log old "
check "beltrix-log diff disk1.log DISK2.LOG " ""
check "beltrix-log dups disk1.log DISK2.LOG " "DISK2.LOG disk1.log old "
check "beltrix-log note disk1.log " ""
# The values of options: the formats, nothing for the others, and never an operand.
check "beltrix-log list --format " "csv json tsv "
check "beltrix-log dups --format=j" "json "
check "beltrix-log list --min-size " ""
check "beltrix-log list --attr -a --format csv " "DISK2.LOG disk1.log old "
check "beltrix-log list --attr -a --format csv disk1.log " ""
check "beltrix-log search --notes " ""
export BELTRIX_DRIVES='c=/home/ann; D=/srv/disk1.img;bad;E='
check "beltrix-log scan " "C: D: "
check "beltrix-log scan d" "D: "
unset BELTRIX_DRIVES
check "beltrix-log scan " "C: "
[[ $status -eq 0 ]] && echo "PASS"
exit $status
