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

# A program folder of the bench's own, so the user's Config.ini is never touched.
mkdir -p "$work/program" "$work/in"
for item in Converter codecs Profiles Lang Skins help; do
    [ -e "$build/$item" ] && cp -a "$build/$item" "$work/program/"
done
cp -a "$build"/*.so* "$work/program/" 2>/dev/null || true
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
    xvfb-run -a -s '-screen 0 1024x768x24' sh -c '
        "$0/program/Converter" "$0"/in/*.wav &
        app=$!
        sleep 4
        start=$(date +%s%N)
        xdotool mousemove 783 580 click 1
        while :; do
            done=$(find "$1" -maxdepth 1 -name "*.mp3" ! -name ".*" | wc -l)
            left=$(find "$1" -maxdepth 1 -name ".quillon-unfinished-*" | wc -l)
            [ "$done" -ge '"$files"' ] && [ "$left" -eq 0 ] && break
            sleep 0.05
        done
        end=$(date +%s%N)
        kill $app 2>/dev/null || true
        echo $(( (end - start) / 1000000 ))
    ' "$work" "$out"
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
