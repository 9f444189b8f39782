#!/usr/bin/env bash
# The manual pages in docs/man render without a warning (man --warnings, where man is
# installed), have the usual sections, and describe what the programs' --help names:
# every command of beltrix-log has its entry under COMMANDS, every option of either
# program its entry under OPTIONS.
set -euo pipefail
BUILD=$(cd "${1:?usage: man_pages.sh BUILD_DIR SOURCE_DIR}" && pwd)
SRC=$(cd "${2:?usage: man_pages.sh BUILD_DIR SOURCE_DIR}" && pwd)
command -v man >/dev/null || { echo "SKIP: man missing (man-db)"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
status=0

# The page as text, wide enough that no entry is broken over lines.
render() { MANWIDTH=200 man -E UTF-8 -l "$1" 2>/dev/null; }
# The entry tags of a section: its lines indented by 7 spaces, the section's text
# being indented further.
tags() { awk -v s="$2" '/^[A-Z]/ {in_s = ($0 == s); next} in_s && /^       [^ ]/ {sub(/^       /, ""); print}' <<<"$1"; }

for page in beltrix beltrix-log; do
    file="$SRC/docs/man/$page.1"
    warnings=$(man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null) || fail "man cannot render $file"
    [[ -z $warnings ]] || { echo "FAIL: $page.1 warns:"; echo "$warnings"; status=1; }
    text=$(render "$file")
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || { echo "FAIL: $page.1 has no section $section"; status=1; }
    done

    help=$("$BUILD/$page" --help </dev/null)
    # A value that begins with "-" (--attr -a) is no option: the options that take a value
    # are those the help shows with a placeholder after them (--attr LETTERS).
    for valued in $(grep -oE -- '--[a-z][a-z-]* [A-Z]+\b' <<<"$help" | awk '{print $1}' | sort -u); do
        help=${help//"$valued -"/"$valued "}
    done
    # Options: every token of the help that begins with "-" after a blank or bracket.
    options=$(grep -oE '(^|[][ (|])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[][ (|]//' | sort -u)
    option_tags=$(tags "$text" OPTIONS)
    for option in $options; do
        grep -qE "(^|, )$option(,|\$| )" <<<"$option_tags" ||
            { echo "FAIL: $page.1 has no OPTIONS entry for $option"; status=1; }
    done
    if [[ $page == beltrix-log ]]; then
        # Commands: the word after the program's name in the usage lines.
        commands=$(grep -oE '^(Usage: | +)beltrix-log [a-z]+' <<<"$help" | awk '{print $NF}' | sort -u)
        [[ -n $commands ]] || fail "no commands found in beltrix-log --help"
        command_tags=$(tags "$text" COMMANDS)
        for command in $commands; do
            grep -qE "^$command( |\$)" <<<"$command_tags" ||
                { echo "FAIL: beltrix-log.1 has no COMMANDS entry for $command"; status=1; }
        done
    fi
done
[[ $status -eq 0 ]] && echo "PASS"
exit $status
