#!/bin/sh
# The real window started with FILES files on its command line (as "Open with"
# does): how long until every file is read into the list, with the probe inside
# the program against the encoder's probe (QUILLON_PROBE=external), and how much
# memory the window holds with that many tasks. The files are hard links to a
# few 30 s MP3, OGG and M4A files (no disk space), with names of their own.
# The list counts as filled when the program and its children have used no
# processor time for 3 s: the time given is that of the last use.
# Usage: bench/window/fill_list.sh [BUILD_FOLDER] [FILES] [ROUNDS] [OTHER_BUILD]
#        (default: build 1000 1). OTHER_BUILD (a build of an older commit) is run
#        in the same rounds with its own probe.
# Needs xvfb-run (scripts/install-deps.sh installs it); XVFB_RUN_ARGS="-n 220" picks
# its display (default -a: the first free one).
set -eu
build=$(cd "${1:-build}" && pwd)
files=${2:-1000}
rounds=${3:-1}
other=${4:+$(cd "$4" && pwd)}
work=$(mktemp -d /tmp/quillon-fill-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../window_program.sh"
mkdir -p "$work/out" "$work/in"
copy_program "$build" "$work/new" "$work/out"
[ -n "$other" ] && copy_program "$other" "$work/old" "$work/out"

coder="$build/codecs/coder"
"$coder" -v error -nostdin -f lavfi -i sine=frequency=440:duration=30 -c:a libmp3lame "$work/src.mp3"
"$coder" -v error -nostdin -f lavfi -i sine=frequency=550:duration=30 -c:a libvorbis "$work/src.ogg"
"$coder" -v error -nostdin -f lavfi -i sine=frequency=660:duration=30 -c:a aac "$work/src.m4a"
i=1
while [ $i -le "$files" ]; do
    case $((i % 3)) in 0) ext=mp3 ;; 1) ext=ogg ;; *) ext=m4a ;; esac
    ln "$work/src.$ext" "$work/in/track $(printf %04d $i).$ext"
    i=$((i + 1))
done

# One start: prints "FILL_MS RSS_KB" (resident memory once the list is filled).
cat >"$work/one.sh" <<'ONE'
program=$1 in=$2
"$program" "$in"/* &
app=$!
start=$(date +%s%N)
last=$start before=""
while :; do
    now=$(date +%s%N)
    # user, system, and the reaped children's processor time
    used=$(awk '{ print $14 + $15 + $16 + $17 }' /proc/$app/stat 2>/dev/null) || break
    [ "$used" != "$before" ] && { before=$used; last=$now; }
    [ $((now - last)) -gt 3000000000 ] && break
    sleep 0.05
done
rss=$(awk '/^VmRSS/ { print $2 }' /proc/$app/status)
kill $app
wait $app 2>/dev/null || true
echo $(((last - start) / 1000000)) "$rss"
ONE

# shellcheck disable=SC2086,SC2016 # the arguments split into words; the script is for sh -c
xvfb-run ${XVFB_RUN_ARGS:--a} -s '-screen 0 1280x1024x24 -noreset' sh -c '
    work=$1 rounds=$2 other=$3
    printf "%-6s %12s %12s %12s %10s %10s %10s\n" round inside_ms external_ms other_ms \
        inside_MB external_MB other_MB
    r=1
    while [ $r -le "$rounds" ]; do
        set -- $(sh "$work/one.sh" "$work/new/Converter" "$work/in")
        ims=$1 irss=$2
        set -- $(QUILLON_PROBE=external sh "$work/one.sh" "$work/new/Converter" "$work/in")
        ems=$1 erss=$2
        oms=- orss=0
        if [ -n "$other" ]; then
            set -- $(sh "$work/one.sh" "$work/old/Converter" "$work/in")
            oms=$1 orss=$2
        fi
        printf "%-6s %12s %12s %12s %10s %10s %10s\n" $r $ims $ems $oms $((irss / 1024)) \
            $((erss / 1024)) $((orss / 1024))
        r=$((r + 1))
    done
' sh "$work" "$rounds" "$other" | tee "$work/rounds.txt"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo
echo "$files files on the command line, $(nproc) cores: median fill" \
    "inside $(awk 'NR > 1 { print $2 }' "$work/rounds.txt" | median) ms," \
    "external $(awk 'NR > 1 { print $3 }' "$work/rounds.txt" | median) ms;" \
    "ratio external / inside $(awk 'NR > 1 { printf "%.2f\n", $3 / $2 }' "$work/rounds.txt" | median);" \
    "resident memory inside $(awk 'NR > 1 { print $5 }' "$work/rounds.txt" | median) MB"
[ -n "$other" ] && echo "other build: median fill $(awk 'NR > 1 { print $4 }' "$work/rounds.txt" | median) ms," \
    "resident $(awk 'NR > 1 { print $7 }' "$work/rounds.txt" | median) MB"
echo "(load: $(uptime | sed 's/.*load average/load average/'))"
