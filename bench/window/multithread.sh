#!/bin/sh
# Times a batch converted from the real window with "MultiThread" on against
# off: 20 WAV files of 30 s to the default MP3 profile, on a virtual screen,
# Start pressed with xdotool, timed until every output is complete.
# Usage: bench/window/multithread.sh [BUILD_FOLDER] [ROUNDS]  (default: build 3)
# Needs xvfb-run and xdotool (scripts/install-deps.sh installs them).
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
files=20
work=$(mktemp -d /tmp/quillon-window-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/../window_program.sh"
mkdir -p "$work/in"
copy_program "$build" "$work/program" "$work/out"
i=1
while [ $i -le $files ]; do
    "$build/codecs/coder" -v error -f lavfi -i "sine=frequency=$((200 + i * 20)):duration=30" \
        "$work/in/tone$i.wav"
    i=$((i + 1))
done

# One batch: the window starts with the files, Start is pressed, and the time
# runs until the last output has its name (no unfinished file left).
run_batch() {
    multi=$1
    out="$work/out-$multi-$2"
    mkdir -p "$out"
    printf '[System]\nMultiThread=%s\nDefOutput=%s/\nOpenDestDir=0\n' "$multi" "$out" \
        >"$work/program/Config.ini"
    echo $(($(window_batch_ns "$work/program" "$work/in" "$out" "$files") / 1000000))
}

echo "round   off_ms    on_ms    off/on"
ratios=""
r=1
while [ $r -le "$rounds" ]; do
    off=$(run_batch 0 $r)
    on=$(run_batch 1 $r)
    ratio=$(awk "BEGIN { printf \"%.3f\", $off / $on }")
    ratios="$ratios $ratio"
    printf '%-7s %-9s %-8s %s\n' "$r" "$off" "$on" "$ratio"
    r=$((r + 1))
done
median=$(printf '%s\n' $ratios | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "median speed-up, MultiThread on against off ($files files of 30 s, $(nproc) cores): ${median}x"
