# bash completion for beltrix-log: the commands, the options of each, the formats of
# --format, the drive letters of BELTRIX_DRIVES for scan, and log files (*.LOG, *.log)
# and folders for the file operands. The masks of search and the paths of note are DOS
# paths, not host paths, and the values of the filters are numbers, dates and letters:
# none are offered.
# Installed as share/bash-completion/completions/beltrix-log; to try it from a
# checkout: source scripts/completion/beltrix-log.bash
_beltrix_log() {
    COMPREPLY=()
    # The words as typed, up to the cursor: bash itself splits "D:" at its colon.
    local line=${COMP_LINE:0:COMP_POINT} words
    read -ra words <<<"$line"
    [[ -z $line || $line == *[[:space:]] ]] && words+=("")
    local last=$((${#words[@]} - 1))
    local cur=${words[last]}
    if [[ $last -eq 1 ]]; then
        mapfile -t COMPREPLY < <(compgen -W "scan list search diff dups note --help --version" -- "$cur")
        return 0
    fi
    local command=${words[1]}
    local filters="--min-size --max-size --newer --older --attr --format"
    local options valued="--min-size --max-size --newer --older --attr --format --notes"
    case $command in
        scan) options="--force --quiet" ;;
        list) options="$filters --long" ;;
        search) options="$filters --notes --long" ;;
        diff) options="$filters --all" ;;
        dups) options="$filters --all --by-size --unique" ;;
        note) options="--clear" ;;
        *) return 0 ;;
    esac
    # The operands before the one being typed, past the command: options and their
    # values left out, up to a "--", after which every word is one.
    local operands=0 i ended=no
    for ((i = 2; i < last; i++)); do
        if [[ $ended == yes || ${words[i]} != -?* ]]; then
            operands=$((operands + 1))
        elif [[ ${words[i]} == -- ]]; then
            ended=yes
        elif [[ " $valued " == *" ${words[i]} "* ]]; then
            i=$((i + 1))
        fi
    done
    # The value of an option: the formats, or nothing to offer.
    local before=${words[last - 1]}
    if [[ $ended == no && " $valued " == *" $before "* ]]; then
        [[ $before == --format ]] && mapfile -t COMPREPLY < <(compgen -W "tsv csv json" -- "$cur")
        return 0
    fi
    if [[ $ended == no && $cur == --format=* ]]; then
        # bash completes what follows the "=" where "=" breaks words, as it does by default.
        local prefix=--format=
        [[ $COMP_WORDBREAKS == *=* ]] && prefix=
        mapfile -t COMPREPLY < <(compgen -P "$prefix" -W "tsv csv json" -- "${cur#--format=}")
        return 0
    fi
    if [[ $ended == no && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return 0
    fi
    case $command in
        scan)
            if [[ $operands -eq 0 && $cur != *:* ]]; then
                # The letters the drive table names, else C: (the working directory).
                local letters=() entry entries
                IFS=';' read -ra entries <<<"${BELTRIX_DRIVES:-C=.}"
                for entry in "${entries[@]}"; do
                    entry=${entry#"${entry%%[! ]*}"}
                    [[ $entry == [A-Za-z]=?* ]] && letters+=("${entry:0:1}:")
                done
                mapfile -t COMPREPLY < <(compgen -W "${letters[*]^^}" -- "${cur^^}")
            elif [[ $operands -eq 1 ]]; then
                _beltrix_log_files "$cur"
            fi
            ;;
        list | note) [[ $operands -eq 0 ]] && _beltrix_log_files "$cur" ;;
        diff) [[ $operands -lt 2 ]] && _beltrix_log_files "$cur" ;;
        dups) _beltrix_log_files "$cur" ;;
    esac
    return 0
}
# Log files and folders that begin with what is typed.
_beltrix_log_files() {
    local f
    compopt -o filenames 2>/dev/null
    while IFS= read -r f; do
        [[ -d $f || ${f,,} == *.log ]] && COMPREPLY+=("$f")
    done < <(compgen -f -- "$1")
}
complete -F _beltrix_log beltrix-log
