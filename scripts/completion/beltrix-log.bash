# bash completion for beltrix-log: the commands, the options, the drive letters of
# BELTRIX_DRIVES for scan, and log files (*.LOG, *.log) and folders for the file
# operands. The masks of search are DOS masks, not host paths: none are offered.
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
        mapfile -t COMPREPLY < <(compgen -W "scan list search --help --version" -- "$cur")
        return 0
    fi
    # The operands before the one being typed, past the command, options left out.
    local operands=0 i
    for ((i = 2; i < last; i++)); do
        [[ ${words[i]} == -* ]] || operands=$((operands + 1))
    done
    case ${words[1]} in
        scan)
            if [[ $cur == -* ]]; then
                mapfile -t COMPREPLY < <(compgen -W "--force --quiet" -- "$cur")
            elif [[ $operands -eq 0 && $cur != *:* ]]; then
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
        list)
            [[ $operands -eq 0 && $cur != -* ]] && _beltrix_log_files "$cur"
            ;;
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
