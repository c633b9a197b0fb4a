#!/usr/bin/env bash
# The probe on huge files that hold nothing: sparse 50 GB files of zeros
# (`truncate -s 50G`, no disk used) named .mp3, .ac3 and .dts. For each, the
# wall time, the peak memory (/usr/bin/time -v) and the verdict of
# `quillon-convert --probe` (the probe inside the program), with this build's
# probe library and, when OTHER is given, with OTHER's libQuillonMediaProbe.so
# (a build of an older commit) in an otherwise identical program folder, in
# turns for ROUNDS rounds. Prints every run, the medians and the machine's load.
# Usage: bench/probe/huge_files.sh [BUILD_FOLDER] [ROUNDS] [OTHER]   (default: build 1)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-1}
other=${3:+$(cd "$3" && pwd)}
work=$(mktemp -d /tmp/quillon-huge-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
[[ -x $build/quillon-convert ]] || { echo "Build first: make build" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

# A program folder of the bench's own: the build's program and libraries, and
# the probe library of `$2`.
program_with_probe() {
    local folder=$1 probe=$2
    mkdir -p "$folder"
    cp -a "$build/quillon-convert" "$folder/"
    for item in Profiles Lang codecs; do ln -s "$build/$item" "$folder/$item"; done
    for lib in "$build"/*.so*; do ln -s "$lib" "$folder/"; done
    rm -f "$folder/libQuillonMediaProbe.so"
    cp "$probe/libQuillonMediaProbe.so" "$folder/"
    printf '[General]\nOpenDestDir=0\n' >"$folder/Config.ini"
}
programs=(new)
program_with_probe "$work/new" "$build"
if [[ -n $other ]]; then
    program_with_probe "$work/old" "$other"
    programs+=(old)
fi

mkdir -p "$work/in" "$work/out"
for ext in mp3 ac3 dts; do truncate -s 50G "$work/in/zeros.$ext"; done

# One probe: "<seconds> <peak KiB> <verdict line>".
probe_once() {
    local program=$1 file=$2
    /usr/bin/time -f '%e %M' -o "$work/time" \
        "$work/$program/quillon-convert" --probe -o "$work/out" "$file" >"$work/said" 2>&1 || true
    echo "$(tail -n 1 "$work/time") $(grep -m1 -F "$file" "$work/said" | sed "s|$work/in/||")"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-5s %-10s %9s %10s  %s\n' round probe file seconds peak_MiB said
declare -A seconds peaks
for round in $(seq 1 "$rounds"); do
    for program in "${programs[@]}"; do
        for file in "$work/in"/zeros.*; do
            read -r s kib said < <(probe_once "$program" "$file")
            name=$(basename "$file")
            seconds[$program]+="$s "
            peaks[$program]+="$((kib / 1024)) "
            printf '%-6s %-5s %-10s %9s %10d  %s\n' "$round" "$program" "$name" "$s" \
                $((kib / 1024)) "$said"
        done
    done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo
for program in "${programs[@]}"; do
    echo "$program: median $(echo "${seconds[$program]}" | median) s," \
        "median peak $(echo "${peaks[$program]}" | median) MiB"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
