# bash completion for quillon-convert: its options (read from its --help, so
# they follow the program), profile names (from --list-profiles), the values
# of the options that take a few, folders after -o, and files and folders
# everywhere else.

# The program's own words in lines, one candidate a line.
_quillon_convert_options() {
    "$1" --help 2>/dev/null |
        sed -n 's/^ \{2,6\}\(-[^ ].*\)/\1/p' | sed 's/   .*//' |
        grep -oE -- '--?[[:alnum:]][[:alnum:]-]*'
}

_quillon_convert_profiles() {
    # Profiles are listed two blanks in under their group; the default one is marked.
    "$1" --list-profiles 2>/dev/null | sed -n 's/^  //p' | sed 's/  (default)$//'
}

# Offers the lines of standard input that start with what is typed so far,
# quoted for the command line (profile names hold blanks and brackets).
_quillon_convert_offer() {
    local typed=$1 line
    typed=${typed#[\"\']}
    typed=${typed//\\/}
    while IFS= read -r line; do
        [[ $line == "$typed"* ]] && COMPREPLY+=("$(printf '%q' "$line")")
    done
}

_quillon_convert() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]}
    COMPREPLY=()
    # "--option=value" reaches here as three words: option, '=', value.
    if [[ $cur == "=" ]]; then
        cur=""
    elif [[ $prev == "=" && $COMP_CWORD -ge 2 ]]; then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    command -v "$program" >/dev/null 2>&1 || program=quillon-convert

    case $prev in
    -p | --profile)
        _quillon_convert_offer "$cur" < <(_quillon_convert_profiles "$program")
        return 0
        ;;
    -o | --output)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return 0
        ;;
    --from-list)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return 0
        ;;
    --existing)
        mapfile -t COMPREPLY < <(compgen -W "rename skip" -- "$cur")
        return 0
        ;;
    --loudness)
        mapfile -t COMPREPLY < <(compgen -W "-23 -16 -14" -- "$cur")
        return 0
        ;;
    --volume)
        mapfile -t COMPREPLY < <(compgen -W "25 50 75 100 150 200 250 300 400" -- "$cur")
        return 0
        ;;
    -j | --jobs | --start | --end | --sample-rate | --channels | --bitrate | --codec | --name | --lease)
        return 0 # a value of the user's own
        ;;
    esac

    # After "--" everything is a file.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == "--" ]] && break
    done
    if [[ $cur == -* && $i -eq $COMP_CWORD ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_quillon_convert_options "$program")" -- "$cur")
        return 0
    fi
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -F _quillon_convert quillon-convert
