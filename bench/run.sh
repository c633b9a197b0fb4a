#!/usr/bin/env bash
# Benchmark: quillon-convert (one file at a time) against a plain shell loop
# that runs the encoder with the same arguments, on the same 20 generated files,
# alternating which goes first, for several rounds. Prints each round and the
# median ratio (quillon-convert time / plain loop time).
#
# Usage: bench/run.sh [BUILD_FOLDER] [ROUNDS]      (default: build 5)
#        SECONDS_PER_FILE=30 bench/run.sh ...       (default: 4)
#        PROFILE="MP3 ..." bench/run.sh ...          (default: the default profile)
set -euo pipefail
default_seconds=4
source "$(dirname "$0")/bench_common.sh"

make_inputs
learn_commands
{ echo 'out=$1'; cat "$work/commands.sh"; } >"$work/plain.sh"

run_converter() { "$converter" -q --jobs 1 "${profile_args[@]}" -o "$work/out" "${inputs[@]}"; }
run_plain() { bash "$work/plain.sh" "$work/out"; }

ratios=()
printf '%-6s %14s %14s %10s\n' round converter_ms plain_ms ratio
for round in $(seq 1 "$rounds"); do
    if ((round % 2)); then
        c=$(timed run_converter); p=$(timed run_plain)
    else
        p=$(timed run_plain); c=$(timed run_converter)
    fi
    r=$(ratio "$c" "$p")
    ratios+=("$r")
    printf '%-6s %14d %14d %10s\n' "$round" $((c / 1000000)) $((p / 1000000)) "$r"
done

m=$(median "${ratios[@]}")
echo
echo "median ratio quillon-convert --jobs 1 / plain loop ($files files of $seconds s): $m" \
    "($(awk -v m="$m" 'BEGIN { printf "%+.1f", (m - 1) * 100 }') %)"
echo "(quillon-convert starts the encoder once per file, as the loop does; it probes first"
echo " only when a trim or --probe needs a file's length before it converts)"
