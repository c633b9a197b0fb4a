# Shared by the benchmarks (sourced, not run): generated input files, and the
# encoder commands quillon-convert runs for them, learned from its log so that
# the baselines run the very same commands.
#
# Before sourcing, set default_seconds (the length of each file); the caller's
# arguments [BUILD_FOLDER] [ROUNDS] and SECONDS_PER_FILE and PROFILE are read here.

build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
files=20
seconds=${SECONDS_PER_FILE:-$default_seconds}
work=$(mktemp -d /tmp/quillon-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
profile_args=()
[[ -n "${PROFILE:-}" ]] && profile_args=(-p "$PROFILE")

converter="$build/quillon-convert"
coder="$build/codecs/coder"
[[ -x "$converter" && -x "$coder" ]] || { echo "Build first: make build" >&2; exit 1; }

make_inputs() {
    mkdir -p "$work/in"
    echo "Making $files files of $seconds s..."
    for i in $(seq -w 1 "$files"); do
        "$coder" -v error -nostdin -f lavfi \
            -i "sine=frequency=$((200 + 10#$i * 37)):duration=$seconds" \
            -ac 2 -ar 44100 -y "$work/in/tone$i.wav"
    done
    inputs=("$work/in"/tone*.wav)
}

# Converts the inputs once into $work/learn and writes one shell line per
# encoder command into $work/commands.sh: the logged command with "-n" first
# (as quillon-convert passes it) and the output folder replaced by "$out".
learn_commands() {
    local log_dir="$build/Scribe" before
    mkdir -p "$log_dir" "$work/learn"
    # No log yet (a fresh build folder) counts as none.
    before=$({ cat "$log_dir"/*.log 2>/dev/null || true; } | wc -l)
    "$converter" -q --jobs 1 "${profile_args[@]}" -o "$work/learn" "${inputs[@]}"
    cat "$log_dir"/*.log | tail -n +"$((before + 1))" |
        grep -F "\"$coder\" -i \"$work/in/" >"$work/logged.txt" || true
    if [[ $(wc -l <"$work/logged.txt") -ne $files ]]; then
        echo "Could not find the $files encoder commands in the log ($log_dir)." >&2
        exit 1
    fi
    echo "Encoder command of the first file (as logged):"
    head -n 1 "$work/logged.txt"
    sed -e "s|^\"$coder\" |\"$coder\" -n |" -e "s|\"$work/learn/|\"\$out/|" \
        -e 's|$| </dev/null >/dev/null 2>\&1|' "$work/logged.txt" >"$work/commands.sh"
}

now_ns() { date +%s%N; }

# Runs "$@" with a fresh, empty $work/out and prints its wall time in ns.
timed() {
    rm -rf "$work/out" && mkdir -p "$work/out"
    local start
    start=$(now_ns)
    "$@"
    echo $(($(now_ns) - start))
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
median() {
    printf '%s\n' "$@" | sort -n |
        awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
