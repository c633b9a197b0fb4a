#!/usr/bin/env bash
# Benchmark: the cost of even loudness. quillon-convert --jobs 1 on the same 20
# generated files, plainly and with --loudness -16 (a measuring pass before
# each conversion), in turns within each round, for several rounds. Prints each
# round and the median ratios (with loudness / plain) of the wall time and of
# the processor time of the encoders (user + system of all child processes,
# which other load on the machine disturbs less). The measuring pass decodes
# the file once more, so the ratio shows what that costs against the encoding.
#
# Usage: bench/loudness.sh [BUILD_FOLDER] [ROUNDS]  (default: build 5)
#        SECONDS_PER_FILE=60 bench/loudness.sh ...   (default: 30)
#        PROFILE="MP3 ..." bench/loudness.sh ...      (default: the default profile)
set -euo pipefail
default_seconds=30
source "$(dirname "$0")/bench_common.sh"

make_inputs

run_plain() { "$converter" -q --jobs 1 "${profile_args[@]}" -o "$work/out" "${inputs[@]}"; }
run_loudness() {
    "$converter" -q --jobs 1 --loudness -16 "${profile_args[@]}" -o "$work/out" "${inputs[@]}"
}
run_album() {
    "$converter" -q --jobs 1 --loudness -16 --loudness-album "${profile_args[@]}" \
        -o "$work/out" "${inputs[@]}"
}

# The processor seconds (user + system) that "$@" and its children used.
cpu_seconds() {
    rm -rf "$work/out" && mkdir -p "$work/out"
    /usr/bin/time -f '%U %S' -o "$work/cpu" "$@"
    awk '{ printf "%.3f", $1 + $2 }' "$work/cpu"
}

ratios=() album_ratios=() cpu_ratios=()
printf '%-6s %12s %14s %12s %10s %10s %12s\n' round plain_ms loudness_ms album_ms ratio album \
    cpu_ratio
for round in $(seq 1 "$rounds"); do
    if ((round % 2)); then
        p=$(timed run_plain); l=$(timed run_loudness); a=$(timed run_album)
    else
        a=$(timed run_album); l=$(timed run_loudness); p=$(timed run_plain)
    fi
    pc=$(cpu_seconds "$converter" -q --jobs 1 "${profile_args[@]}" -o "$work/out" "${inputs[@]}")
    lc=$(cpu_seconds "$converter" -q --jobs 1 --loudness -16 "${profile_args[@]}" -o "$work/out" \
        "${inputs[@]}")
    r=$(ratio "$l" "$p"); ra=$(ratio "$a" "$p"); rc=$(ratio "$lc" "$pc")
    ratios+=("$r") album_ratios+=("$ra") cpu_ratios+=("$rc")
    printf '%-6s %12d %14d %12d %10s %10s %12s\n' "$round" $((p / 1000000)) $((l / 1000000)) \
        $((a / 1000000)) "$r" "$ra" "$rc"
done

echo
echo "$files files of $seconds s, medians over $rounds rounds:"
echo "  --loudness -16 time / plain time:                  $(median "${ratios[@]}")x"
echo "  --loudness -16 --loudness-album time / plain time: $(median "${album_ratios[@]}")x"
echo "  --loudness -16 processor time / plain:             $(median "${cpu_ratios[@]}")x"
