#!/bin/bash
# The bash completion of quillon-convert, sourced as bash-completion sources
# it, asked as bash asks it: options from --help, profile names from
# --list-profiles (quoted), folders only after -o, files and folders
# elsewhere, the values of --existing, and "--profile=" forms. The fish
# completion, a list of its own, is checked to name the options of --help.
#   completion_test.sh PROGRAM BASH_COMPLETION FISH_COMPLETION
set -u
program=$(readlink -f "$1")
fish_completion=$(readlink -f "$3")
# shellcheck source=/dev/null
source "$2"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/albums/first" "$scratch/art"
: >"$scratch/a tone.wav"
: >"$scratch/art/list.txt"

failures=0
# Completes the words (the last is the one being typed) and checks that the
# candidates hold every `want` and none of the `not` words.
check() {
    local want=$1 not=$2
    shift 2
    COMP_WORDS=("$program" "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quillon_convert
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}")
    local word
    while IFS= read -r word; do
        [[ -z $word ]] && continue
        if ! grep -qxF -- "$word" <<<"$got"; then
            echo "FAIL: [$*] lacks '$word'; got:"$'\n'"$got"
            failures=$((failures + 1))
        fi
    done <<<"$want"
    while IFS= read -r word; do
        [[ -z $word ]] && continue
        if grep -qxF -- "$word" <<<"$got"; then
            echo "FAIL: [$*] offers '$word'"
            failures=$((failures + 1))
        fi
    done <<<"$not"
}

# Every option of --help, in both forms.
mapfile -t options < <("$program" --help | sed -n 's/^ \{2,6\}\(-[^ ].*\)/\1/p' | sed 's/   .*//' |
    grep -oE -- '--?[[:alnum:]][[:alnum:]-]*')
[[ ${#options[@]} -gt 20 ]] || { echo "FAIL: only ${#options[@]} options read from --help"; exit 1; }
check "$(printf '%s\n' "${options[@]}")" "-1" "-"
check $'--profile\n--probe' $'--output\n-p' "--pro"

# Profile names, quoted as the command line needs them, without the mark of
# the default one (a shipped profile, the default of a fresh program folder).
profile="MP3 - Standard Quality (128 kbps)"
"$program" --list-profiles | grep -qxF "  $profile  (default)" ||
    { echo "FAIL: '$profile' is not the default profile of --list-profiles"; exit 1; }
quoted=$(printf '%q' "$profile")
check "$quoted" "$(printf '%q' "$profile  (default)")" "-p" ""
check "$quoted" "" "--profile" "=" ""
check "$quoted"$'\n'"$(printf '%q' "MP3 - High Quality (192 kbps)")" "" "-p" "MP3"
check "" "$quoted" "-p" "no such profile"

# Folders only after -o; files and folders elsewhere, after "--" as well.
check "$scratch/albums" "$scratch/a tone.wav" "-o" "$scratch/a"
check "$scratch/a tone.wav"$'\n'"$scratch/albums" "" "$scratch/a"
check "$scratch/art/list.txt" "" "--from-list" "$scratch/art/"
: >"$scratch/-odd.wav"
cd "$scratch" || exit 1
check "-odd.wav" "--output" "--" "-o"
check $'rename\nskip' "" "--existing" ""
check $'-23\n-16\n-14' "" "--loudness" "-"

# fish: one "complete" line for each long option of --help, and no other.
help_long=$(printf '%s\n' "${options[@]}" | grep -- '^--' | sort)
fish_long=$(grep -oE -- ' -l [[:alnum:]-]+' "$fish_completion" | sed 's/^ -l /--/' | sort)
if [[ $help_long != "$fish_long" ]]; then
    echo "FAIL: the fish completion's options differ from --help:"
    diff <(echo "$help_long") <(echo "$fish_long")
    failures=$((failures + 1))
fi

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "completion: every case passed"
