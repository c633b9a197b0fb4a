#!/bin/sh
# Times the start of the main window until it is mapped on the screen against a
# bare Qt window of the same size (bench/startup/bare_window) and against one of
# that size that shows a few words (bench/startup/text_window: what any window
# with text pays for fonts and assistive tools), in turn, on one virtual screen,
# and prints each round and the median ratios.
# Usage: bench/startup/startup.sh [BUILD_FOLDER] [ROUNDS] [OTHER_BUILD]  (default: build 15)
# With OTHER_BUILD (e.g. a build of an older commit) its window is timed in the
# same rounds too. Build the helpers first:
#     cmake --build build --target map_timer bare_window text_window
# Needs xvfb-run (scripts/install-deps.sh installs it); XVFB_RUN_ARGS="-n 220" picks
# its display (default -a: the first free one).
set -eu
build=$(cd "${1:-build}" && pwd)
rounds=${2:-15}
other=${3:+$(cd "$3" && pwd)}
[ -x "$build/map_timer" ] && [ -x "$build/bare_window" ] && [ -x "$build/text_window" ] || {
    echo "Build first: cmake --build build --target map_timer bare_window text_window" >&2
    exit 1
}
work=$(mktemp -d /tmp/quillon-startup-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/../window_program.sh"
mkdir -p "$work/out"
copy_program "$build" "$work/new" "$work/out"
[ -n "$other" ] && copy_program "$other" "$work/old" "$work/out"

# shellcheck disable=SC2086,SC2016 # the arguments split into words; the script is for sh -c
xvfb-run ${XVFB_RUN_ARGS:--a} -s '-screen 0 1280x1024x24 -noreset' sh -c '
    build=$1 work=$2 rounds=$3 other=$4
    timer="$build/map_timer"
    # The first start of each fills the caches; it is not counted.
    size=$("$timer" "$work/new/Converter" | cut -d" " -f2-)
    "$timer" "$build/bare_window" $size >/dev/null
    "$timer" "$build/text_window" $size >/dev/null
    [ -n "$other" ] && "$timer" "$work/old/Converter" >/dev/null
    echo "window size: $size"
    printf "%-6s %10s %10s %10s %10s %8s\n" round window_ms bare_ms text_ms other_ms ratio
    r=1
    while [ $r -le "$rounds" ]; do
        w=$("$timer" "$work/new/Converter" | cut -d" " -f1)
        b=$("$timer" "$build/bare_window" $size | cut -d" " -f1)
        t=$("$timer" "$build/text_window" $size | cut -d" " -f1)
        o=-
        [ -n "$other" ] && o=$("$timer" "$work/old/Converter" | cut -d" " -f1)
        printf "%-6s %10s %10s %10s %10s %8s\n" $r $w $b $t $o $(awk "BEGIN { printf \"%.3f\", $w / $b }")
        r=$((r + 1))
    done
' sh "$build" "$work" "$rounds" "$other" | tee "$work/rounds.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo
echo "median start to mapped window: $(awk 'NR > 2 { print $2 }' "$work/rounds.txt" | median) ms;" \
    "bare Qt window: $(awk 'NR > 2 { print $3 }' "$work/rounds.txt" | median) ms;" \
    "bare window with text: $(awk 'NR > 2 { print $4 }' "$work/rounds.txt" | median) ms"
echo "median ratio window / bare: $(awk 'NR > 2 { print $6 }' "$work/rounds.txt" | median);" \
    "window / window with text: $(awk 'NR > 2 { print $2 / $4 }' "$work/rounds.txt" | median);" \
    "window with text / bare: $(awk 'NR > 2 { print $4 / $3 }' "$work/rounds.txt" | median)"
if [ -n "$other" ]; then
    echo "other build: median $(awk 'NR > 2 { print $5 }' "$work/rounds.txt" | median) ms;" \
        "median ratio other / bare: $(awk 'NR > 2 { print $5 / $3 }' "$work/rounds.txt" | median)"
fi
echo "(load: $(uptime | sed 's/.*load average/load average/'))"
